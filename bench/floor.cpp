/*
 * Runs the reference work for one file, to be timed or measured for memory by the caller. The
 * first half extracts the source's pages and saves the copy; the second opens that copy and turns
 * its text into plain strings too. Nothing extracted is kept: only the cost of producing it
 * counts.
 */
#include "floor.h"

#include "page_text.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace bench {

namespace {

using redact::mupdf::guarded;

// Every page loaded and its text extracted once, with the flags the engine uses for that pass.
void extract_every_page(fz_context* ctx, pdf_document* doc, int flags, bool plain) {
  const int pages = guarded(ctx, [&] { return pdf_count_pages(ctx, doc); });
  for (int i = 0; i < pages; ++i) {
    redact::mupdf::FzPage page(ctx,
                               guarded(ctx, [&] { return fz_load_page(ctx, &doc->super, i); }));
    fz_stext_options options{};
    options.flags = flags;
    redact::mupdf::StextPage text(
        ctx, guarded(ctx, [&] { return fz_new_stext_page_from_page(ctx, page.get(), &options); }));
    if (plain) redact::plain_text(ctx, text.get());
  }
}

}  // namespace

void run_floor(fz_context* ctx, const std::string& src, const std::string& copy) {
  {
    // The block ends the source document's life before the copy is opened, so the two do not add
    // up in the peak memory.
    redact::mupdf::Document doc(ctx,
                                guarded(ctx, [&] { return pdf_open_document(ctx, src.c_str()); }));
    extract_every_page(ctx, doc.get(), FZ_STEXT_DEHYPHENATE, false);
    pdf_write_options options = pdf_default_write_options;
    options.do_garbage = 3;
    options.do_compress = 1;
    options.do_compress_images = 1;
    options.do_compress_fonts = 1;
    guarded(ctx, [&] { pdf_save_document(ctx, doc.get(), copy.c_str(), &options); });
  }
  redact::mupdf::Document back(ctx,
                               guarded(ctx, [&] { return pdf_open_document(ctx, copy.c_str()); }));
  extract_every_page(ctx, back.get(), 0, true);
}

}  // namespace bench
