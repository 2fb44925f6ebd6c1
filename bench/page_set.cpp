/*
 * Grafts pages from each source in turn into a new, empty document until the requested number is
 * reached, then saves it to the path and returns the number grafted.
 */
#include "page_set.h"

#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace bench {

int write_page_set(fz_context* ctx, const std::vector<std::string>& sources, int pages,
                   const std::string& path) {
  using redact::mupdf::guarded;
  redact::mupdf::Document set(ctx, guarded(ctx, [&] { return pdf_create_document(ctx); }));
  int written = 0;
  for (const std::string& source : sources) {
    if (written >= pages) break;
    redact::mupdf::Document from(
        ctx, guarded(ctx, [&] { return pdf_open_document(ctx, source.c_str()); }));
    const int count = guarded(ctx, [&] { return pdf_count_pages(ctx, from.get()); });
    guarded(ctx, [&] {
      // One map per source, so that resources its pages share are copied once.
      pdf_graft_map* map = pdf_new_graft_map(ctx, set.get());
      fz_try(ctx) {
        // The count carries over between sources: with pages = 5 and sources of 3 and 4 pages, the
        // second gives only its first 2.
        for (int i = 0; i < count && written < pages; ++i, ++written)
          pdf_graft_mapped_page(ctx, map, -1, from.get(), i);
      }
      fz_always(ctx) pdf_drop_graft_map(ctx, map);
      fz_catch(ctx) fz_rethrow(ctx);
    });
  }
  pdf_write_options options = pdf_default_write_options;
  // Leaves out objects that nothing in the set refers to.
  options.do_garbage = 1;
  options.do_compress = 1;
  guarded(ctx, [&] { pdf_save_document(ctx, set.get(), path.c_str(), &options); });
  return written;
}

}  // namespace bench
