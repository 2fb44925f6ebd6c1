/*
 * Scans raw content bytes for name tokens and for signs of inline tagged text, without parsing
 * operators. The streams of a contents array all add to one ContentFacts.
 */
#include "content_facts.h"

#include <cctype>
#include <string_view>

#include "pdf_objects.h"
#include "redact_pdf/errors.h"

namespace redact {

namespace {

bool ends_name(char c) {
  return std::isspace(static_cast<unsigned char>(c)) || c == '\0' ||
         std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void add_names(std::string_view content, std::set<std::string>& names) {
  for (size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '/') continue;
    std::string name;
    size_t j = i + 1;
    // /A#42 is stored as AB, since 4 * 16 + 2 is 66; a # without two hex digits after it is kept
    // as it stands.
    for (; j < content.size() && !ends_name(content[j]); ++j) {
      if (content[j] == '#' && j + 2 < content.size() && hex_value(content[j + 1]) >= 0 &&
          hex_value(content[j + 2]) >= 0) {
        name += char(hex_value(content[j + 1]) * 16 + hex_value(content[j + 2]));
        j += 2;
      } else {
        name += content[j];
      }
    }
    names.insert(name);
    // j rests on the delimiter and ++i lands on it, so in /A/B the second slash starts a name of
    // its own.
    i = j - 1;
  }
}

// A # may spell a name any way, so it counts as a hint too.
bool may_hold_inline_text(std::string_view bytes) {
  // Inline properties are written as a dictionary, so without << no hint matters.
  if (bytes.find("<<") == std::string_view::npos) return false;
  for (const char* hint : {"ActualText", "Alt", "/E", "#"})
    if (bytes.find(hint) != std::string_view::npos) return true;
  return false;
}

}  // namespace

ContentFacts read_content_facts(fz_context* ctx, pdf_obj* contents) {
  ContentFacts facts;
  facts.may_hold_inline_text = false;
  try {
    pdfobj::for_each_content_stream(ctx, contents, [&](std::string_view bytes) {
      add_names(bytes, facts.names);
      facts.may_hold_inline_text = facts.may_hold_inline_text || may_hold_inline_text(bytes);
    });
  } catch (const PdfError&) {
    // Names gathered before the failure stay in the set, so it may be partial: check readable
    // before relying on a name's absence.
    facts.readable = false;
    facts.may_hold_inline_text = true;  // left to the interpreter, which reads what it can
  }
  return facts;
}

}  // namespace redact
