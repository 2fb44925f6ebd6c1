#pragma once
// What a stream holds, for the readers of its bytes: the leak check and the scrubbing.
#include <mupdf/pdf.h>

#include <string>
#include <string_view>

#include "redact_pdf/mupdf/owned.h"

namespace redact {

enum class StreamKind {
  Skip,     // cross-reference and object streams, pixel data
  Binary,   // font programs and colour profiles: text only in runs inside their data
  Coded,    // images in a codec that carries comments and metadata (DCT, JPX)
  Text,     // embedded files
  Markup,   // XMP and other XML
  Content,  // content streams, and any other stream
};

// From the stream's dictionary. Calls MuPDF: run it inside mupdf::guarded.
StreamKind stream_kind(fz_context* ctx, pdf_obj* dict);

// Sampled functions (type 0) and halftone thresholds: numbers, as pixels are, in which any
// short word can be read. Calls MuPDF: run it inside mupdf::guarded.
bool holds_samples(fz_context* ctx, pdf_obj* dict);

// The data as a byte reader shows it: a Coded image's codec data with the filters before the
// codec undone, anything else decoded, or as stored where it cannot be decoded (then
// *as_stored, when given, is set).
std::string reader_stream_bytes(fz_context* ctx, pdf_document* doc, int num, StreamKind kind,
                                bool* as_stored = nullptr);

// The same data, left in MuPDF's buffer: a dense sheet's content runs to tens of megabytes.
struct StreamData {
  mupdf::Buffer buffer;  // empty when there is nothing to read
  std::string_view view() const;
};
StreamData reader_stream_data(fz_context* ctx, pdf_document* doc, int num, StreamKind kind,
                              bool* as_stored = nullptr);

// The filter a Coded image keeps: its last one, with its parameters.
void keep_only_codec_filter(fz_context* ctx, pdf_obj* dict);

}  // namespace redact
