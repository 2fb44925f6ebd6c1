#pragma once
// The content pass of one page: a pdf_processor in front of MuPDF's filter and printer that
// drops the line art the marks cover, gives each form a private copy judged where it is drawn,
// and mends MuPDF 1.21's known defects on the way.
//
// This is MuPDF-style code: it reports failures with fz_throw, so drive it inside fz_try (or
// redact::mupdf::guarded) only, and keep C++ objects with destructors out of those frames.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace redact {

struct LineState;
class MarkIndex;
class ImageBlanker;
class TouchedImages;

// A stream the pass wrote, still plain; the caller deflates it. Both are kept references.
struct WrittenStream {
  pdf_obj* ref;
  fz_buffer* plain;
};

// Shared by the processors of a page stream and of the forms it draws.
struct CullSession {
  pdf_document* doc;
  const MarkIndex* marks;  // PDF user space of the page; nullptr or empty: nothing is culled
  int remove_under_marks;  // glyphs and images under the marks go too, and the result is tidied
  int reorder_only;        // a tidier: paths are written again whole, forms pass through
  int reset_text_matrix;   // write an identity Tm after each BT
  int next_name;           // counter for the resource names of form copies
  // Every stream written, in order (fz_malloc'ed; release with release_session).
  WrittenStream* written;
  int written_count, written_capacity;
  // The cells of removed glyphs that stick out of their marks, painted black with the marks.
  fz_quad* overpaint;
  int overpaint_count, overpaint_capacity;
  // Images a mark touches: nullptr removes them whole, else it blanks the pixels under the marks.
  const ImageBlanker* blanker = nullptr;
  fz_rect page_box = fz_empty_rect;  // the page's visible area, PDF user space
  // The visible area of the images removed whole for touching a mark (not of those lying wholly
  // inside one while pixels are blanked), counted once per drawing.
  double removed_image_area = 0;
  int removed_images = 0;  // drawings of images removed whole, for whatever reason
  int blanked_images = 0;  // drawings whose pixels under the marks were blanked
  // Where the images the marks touch are noted, by object, and the object of the image being
  // drawn (0 for an inline one).
  TouchedImages* touched = nullptr;
  int drawn_image = 0;
};

// Reads contents (a stream or an array of them) with their resources and returns a new stream
// object holding what survives; *new_resources gets the resources it uses (a new reference).
// struct_parents is the page's /StructParents, or -1.
pdf_obj* rewrite_content_stream(fz_context* ctx, CullSession* session, pdf_obj* contents,
                                pdf_obj* resources, int struct_parents, pdf_obj** new_resources);

// Drops what the session holds. Never throws.
void release_session(fz_context* ctx, CullSession* session);

}  // namespace redact
