#pragma once
// The copy's check reads everything but the labels this engine wrote on the strips: a term that
// is a word of the label would otherwise leak from every copy. Only the label itself is left
// out, at its place and as often as it was written; any other text, there or elsewhere, is read.
#include <mupdf/fitz.h>

#include <set>
#include <string>
#include <vector>

#include "page_geometry.h"
#include "strip_label.h"

namespace redact {

// The glyphs (numbered in drawing order, as PageReading numbers them) that are the page's labels.
std::set<int> label_glyphs(fz_stext_page* page, const PageGeometry& geometry,
                           const std::vector<WrittenLabel>& labels, int page_index);

// Takes the labels' strings out of the text of the whole file, once for each line written.
void remove_label_strings(std::string& file_text, const std::vector<WrittenLabel>& labels);

}  // namespace redact
