#pragma once
// The last safety net of the leak check: the texts that the copy holds anywhere, beyond what
// a reader extracts from its pages and its known carriers. Every string object, the string
// operands and comments of every content stream, and the data of text streams (metadata,
// embedded files). Images and font programs are skipped.
#include <mupdf/pdf.h>

#include <string>

namespace redact {

// All those texts as UTF-8, one per line.
std::string collect_file_text(fz_context* ctx, pdf_document* doc);

// The string operands and comments of a content stream, one per line (bytes as Latin-1, or
// UTF-16 where a string starts with its byte-order mark). Inline image data is skipped.
std::string content_stream_strings(std::string_view data);

// The names a content stream uses (resources, marked-content tags, property keys), read as
// the names of objects are: PDF's own left out, each behind the name mark.
std::string content_stream_names(fz_context* ctx, std::string_view data);

}  // namespace redact
