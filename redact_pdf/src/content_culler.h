#pragma once
// A pdf_processor placed in front of MuPDF's buffer processor that drops the line art a set of
// marks covers and prepares text and forms for MuPDF 1.21's redaction.
//
// This is MuPDF-style code: it reports failures with fz_throw, so drive it inside fz_try (or
// redact::mupdf::guarded) only, and keep C++ objects with destructors out of those frames.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace redact {

// Shared by the culler of a page stream and those of the forms it draws.
struct CullSession {
  pdf_document* doc;
  const fz_rect* marks;   // PDF user space of the page, normalised
  int mark_count;         // 0: nothing is culled, only reordering and form copies
  int reset_text_matrix;  // write an identity Tm after each BT
  int next_name;          // counter for the resource names of form copies
};

// Reads page contents (a stream or an array of them) with their resources and returns a new
// stream object holding what survives. xobjects is the private /XObject dictionary of the
// resources the new stream will use: copies of the forms it draws are registered there.
pdf_obj* cull_to_new_stream(fz_context* ctx, CullSession* session, pdf_obj* contents,
                            pdf_obj* resources, pdf_obj* xobjects);

// A deep copy of resources (an empty dictionary for NULL) with an /XObject dictionary of its
// own, so that names can be added without touching what other pages or forms share.
// Returns a new reference; *xobjects is borrowed from it.
pdf_obj* new_private_resources(fz_context* ctx, pdf_document* doc, pdf_obj* resources,
                               pdf_obj** xobjects);

}  // namespace redact
