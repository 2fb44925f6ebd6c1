#pragma once
// What a carrier outside the page content stores, turned into text the term rules can read.
#include <string>
#include <string_view>

namespace redact {

// Valid UTF-8: UTF-16 with a byte-order mark is decoded, a UTF-8 byte-order mark dropped, and
// bytes that are not UTF-8 are read as Latin-1, so that no byte escapes the check.
std::string readable_utf8(std::string_view bytes);

// A PDF string as text, by the rules of PDF: UTF-16BE after its byte-order mark (UTF-16LE too,
// which readers accept), UTF-8 after its mark, PDFDocEncoding otherwise. Language escapes in
// UTF-16 and bytes that PDFDocEncoding leaves undefined are dropped, so that they cannot split
// a term. A string without a mark that is also valid UTF-8 beyond ASCII gets that reading on a
// second line: a byte reader shows it so.
std::string pdf_string_text(std::string_view bytes);

// A string operand of the page content: codes of a font, not a text string. Where it holds
// NULs and no byte-order mark (two-byte codes) it is read one character a byte, NULs kept so
// that no letters join across them: two-byte codes are mostly glyph numbers, and read as
// UTF-16 they spell chance words; the page's text reading reads what they show. Otherwise it
// is read as pdf_string_text reads it.
std::string content_string_text(std::string_view bytes);

// One code point as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
void append_utf8(std::string& out, char32_t c);

// Markup (XMP, rich text) as the reader sees it: the markup as stored, then its character data
// and attribute values with every tag, quote and equals sign turned into a space and the
// entities decoded, so that a short term inside <li>QX7</li> stands as a word of its own.
std::string markup_text(std::string_view markup);

}  // namespace redact
