#include "source_document.h"

#include <filesystem>

#include "ligature_names.h"
#include "page_tree.h"
#include "platform/paths.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

// MuPDF's words for a file it cannot read name neither the file nor, for an empty one, the
// trouble ("cannot tell in file"): say which file it is, and that it is empty.
mupdf::Document open_source(fz_context* ctx, const std::string& src) {
  std::error_code ec;
  if (std::filesystem::file_size(platform::native_path(src), ec) == 0 && !ec)
    throw PdfError("cannot open " + src + ": the file is empty");
  try {
    return mupdf::Document(
        ctx, mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, src.c_str()); }));
  } catch (const PdfError& e) {
    const std::string message = e.what();
    if (message.find(src) != std::string::npos) throw;
    throw PdfError("cannot open " + src + ": " + message);
  }
}

// A damaged cross-reference table is repaired when MuPDF first meets a broken object. A repair
// in the middle of a page's redaction leaves MuPDF holding objects of the old table, and it
// crashed in pdf_create_annot. Meeting every object once, before any page is loaded, makes the
// repair happen here; an object that cannot be read stays missing, as it would anyway.
// A repair that meets a stray huge object number makes a table of millions of entries, which
// the garbage-collected save compares pair by pair without end. No real file holds more
// objects than it has bytes.
void refuse_absurd_table(fz_context* ctx, pdf_document* doc, const std::string& src) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(platform::native_path(src), ec);
  const int objects = mupdf::guarded(ctx, [&] { return pdf_xref_len(ctx, doc); });
  if (!ec && static_cast<std::uintmax_t>(objects) > bytes)
    throw PdfError("cannot redact " + src +
                   ": the cross-reference table is damaged beyond repair (" +
                   std::to_string(objects) + " objects in " + std::to_string(bytes) + " bytes)");
}

void repair_before_pages(fz_context* ctx, pdf_document* doc, const std::string& src) {
  refuse_absurd_table(ctx, doc, src);
  const auto length = [&] { return mupdf::guarded(ctx, [&] { return pdf_xref_len(ctx, doc); }); };
  for (int num = 1; num < length(); ++num) {
    try {
      mupdf::guarded(ctx, [&] { pdf_drop_obj(ctx, pdf_load_object(ctx, doc, num)); });
    } catch (const PdfError&) {
    }
  }
  refuse_absurd_table(ctx, doc, src);  // the repair may have come only now
}

}  // namespace

void prepare_pages(fz_context* ctx, pdf_document* doc, const std::string& src) {
  repair_before_pages(ctx, doc, src);
  rebuild_page_tree(ctx, doc);
  spell_out_ligature_names(ctx, doc);
}

void require_regular_source(const std::string& src) {
  std::error_code ec;
  const auto status = std::filesystem::status(platform::native_path(src), ec);
  if (ec || status.type() == std::filesystem::file_type::regular) return;  // opening says why not
  if (status.type() == std::filesystem::file_type::directory)
    throw PdfError("cannot open " + src + ": it is a folder, not a PDF file");
  // A pipe or a device would be read until it ends, if ever, and a pipe read is gone.
  throw PdfError("cannot open " + src +
                 ": it is not a regular file (a pipe, socket or device); name the PDF file itself");
}

SourceDocument open_source_document(fz_context* ctx, const std::string& src) {
  require_regular_source(src);
  SourceDocument source{open_source(ctx, src)};
  if (mupdf::guarded(ctx, [&] { return pdf_needs_password(ctx, source.doc.get()); }))
    throw PdfError("cannot open " + src + ": the document needs a password");
  prepare_pages(ctx, source.doc.get(), src);
  source.pages = mupdf::guarded(ctx, [&] { return pdf_count_pages(ctx, source.doc.get()); });
  // An empty copy reported clean would pass for a masked drawing; often the page tree is
  // damaged. Refuse it like any file that cannot be read as a drawing.
  if (source.pages <= 0) throw PdfError("cannot redact " + src + ": the document has no pages");
  return source;
}

}  // namespace redact
