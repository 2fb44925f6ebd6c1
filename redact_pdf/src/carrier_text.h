#pragma once
// What a carrier outside the page content stores, turned into text the term rules can read.
#include <string>
#include <string_view>

namespace redact {

// Valid UTF-8: UTF-16 with a byte-order mark is decoded, a UTF-8 byte-order mark dropped, and
// bytes that are not UTF-8 are read as Latin-1, so that no byte escapes the check.
std::string readable_utf8(std::string_view bytes);

// Markup (XMP, rich text) as the reader sees it: the markup as stored, then its character data
// and attribute values with every tag, quote and equals sign turned into a space and the
// entities decoded, so that a short term inside <li>QX7</li> stands as a word of its own.
std::string markup_text(std::string_view markup);

}  // namespace redact
