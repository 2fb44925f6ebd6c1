#pragma once
// Names that PDF itself defines but MuPDF's table of standard names lacks (viewer preferences,
// page layouts and modes, ...). They are the format's words, not the producer's, so a term
// inside one ("Single" in /SinglePage) is no leak.
#include <string_view>

namespace redact {

bool is_pdf_vocabulary_name(std::string_view name);

}  // namespace redact
