#pragma once
// Where a leaking copy still shows a term, in the user's language: for the row's tooltip, the
// status line and the preview.
#include <optional>
#include <string>
#include <vector>

#include "redact_pdf/result.h"

namespace inkveil {

// One line a place: the term, its page and where on it (or outside the pages); at most `most`,
// then how many more.
std::vector<std::string> leak_place_lines(const redact::Result& record, std::size_t most = 8);

// The heading and the lines, one a line; empty when the record names no place.
std::string leak_tooltip(const redact::Result& record);

// "<file>: still found in the copy - <places>", the places joined by "; ".
std::string leak_status(const redact::Result& record);

// The first page (from 0) on which a term is still found; none when no page holds one.
std::optional<int> first_leak_page(const redact::Result& record);

}  // namespace inkveil
