#include "save_copy.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "duplicate_objects.h"
#include "pdf_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

// The engine's words for a failure of the file layer: "cannot write COPY: reason".
[[noreturn]] void cannot_write(const std::string& dst, const std::filesystem::filesystem_error& e) {
  throw OutputError("cannot write " + dst + ": " + e.code().message());
}

// A process killed while it saved leaves its temporary file behind, hidden beside the output.
// Such files of this output name are removed once they are old enough that no save can still
// be writing them; anything else in the folder is left alone.
void remove_stale_temporaries(const std::string& dst) {
  const auto stale_before = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const std::string& name : temporaries_of(dst)) {
    std::error_code probe;
    const auto written = std::filesystem::last_write_time(platform::native_path(name), probe);
    if (!probe && written < stale_before)
      std::filesystem::remove(platform::native_path(name), probe);
  }
}

// Damaged sources can make MuPDF write a file it cannot read again (an empty cross-reference
// table, a dictionary it cannot parse): such a file must not take the output name, nor replace
// the copy already there.
void require_readable(fz_context* ctx, const platform::TemporaryFile& written,
                      const std::string& dst) {
  std::string failure;
  try {
    mupdf::Document copy(ctx, PdfFile(written).open(ctx));
    mupdf::guarded(ctx, [&] { return pdf_count_pages(ctx, copy.get()); });
    // Every object must parse: MuPDF can write a dictionary it cannot read again.
    const int objects = mupdf::guarded(ctx, [&] { return pdf_xref_len(ctx, copy.get()); });
    for (int num = 1; num < objects; ++num)
      mupdf::guarded(ctx, [&] { pdf_drop_obj(ctx, pdf_load_object(ctx, copy.get(), num)); });
    if (mupdf::guarded(ctx, [&] { return pdf_was_repaired(ctx, copy.get()); }))
      failure = "it needed repair";
  } catch (const PdfError& e) {
    failure = e.what();
  }
  if (!failure.empty())
    throw OutputError("cannot write " + dst + ": the written copy cannot be read back: " + failure);
}

// A copy is a new document, so both halves of its identifier are new: MuPDF would keep the
// source's first half, and an identifier can hold any bytes, a term among them.
void give_fresh_identifier(fz_context* ctx, pdf_document* doc) {
  std::random_device random;
  char halves[2][16];
  for (auto& half : halves)
    for (char& byte : half) byte = static_cast<char>(random() & 0xFF);
  mupdf::guarded(ctx, [&] {
    pdf_obj* id = pdf_new_array(ctx, doc, 2);
    pdf_dict_put_drop(ctx, pdf_trailer(ctx, doc), PDF_NAME(ID), id);
    pdf_array_push_string(ctx, id, halves[0], sizeof halves[0]);
    pdf_array_push_string(ctx, id, halves[1], sizeof halves[1]);
  });
}

}  // namespace

std::vector<std::string> temporaries_of(const std::string& dst) {
  const std::filesystem::path p = platform::native_path(dst);
  const std::filesystem::path folder = p.parent_path().empty() ? "." : p.parent_path();
  const std::string file_name = platform::utf8_path(p.filename());
  std::vector<std::string> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!platform::is_temporary_name_of(platform::utf8_path(it->path().filename()), file_name))
      continue;
    std::error_code probe;
    if (!it->is_regular_file(probe) || it->is_symlink(probe)) continue;
    found.push_back(platform::utf8_path(it->path()));
  }
  return found;
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(platform::native_path(a), platform::native_path(b), ec);
}

void save_file_whole(const std::string& dst, const std::string& bytes) {
  try {
    platform::replace_file_whole(dst, bytes);
  } catch (const std::filesystem::filesystem_error& e) {
    cannot_write(dst, e);
  }
}

std::unique_ptr<platform::TemporaryFile> save_copy(fz_context* ctx, pdf_document* doc,
                                                   const std::string& dst) {
  remove_stale_temporaries(dst);
  std::unique_ptr<platform::TemporaryFile> written;
  try {
    written = std::make_unique<platform::TemporaryFile>(dst);
  } catch (const std::filesystem::filesystem_error& e) {
    cannot_write(dst, e);
  }
  pdf_write_options options = pdf_default_write_options;
  // Level 3's merge of identical objects compares every pair: done beforehand in linear time.
  options.do_garbage = 2;
  options.do_compress = 1;
  options.do_compress_images = 1;
  options.do_compress_fonts = 1;
  options.do_incremental = 0;
  // MuPDF 1.21 keeping a source's encryption while it renumbers objects (garbage >= 2)
  // points /Encrypt at another object once new streams were added: no reader opens the
  // copy. The copy is therefore written without encryption.
  options.do_encrypt = PDF_ENCRYPT_NONE;
  give_fresh_identifier(ctx, doc);
  try {
    merge_duplicate_objects(ctx, doc);
    const mupdf::Output out(
        ctx, mupdf::guarded(ctx, [&] { return new_temporary_output(ctx, *written); }));
    mupdf::guarded(ctx, [&] {
      pdf_write_document(ctx, doc, out.get(), &options);
      fz_close_output(ctx, out.get());
    });
  } catch (const PdfError& e) {
    // MuPDF's words ("cannot fwrite: No space left on device") name no file.
    throw OutputError("cannot write " + dst + ": " + e.what());
  }
  require_readable(ctx, *written, dst);
  return written;
}

void name_copy(platform::TemporaryFile& written) {
  try {
    written.move_into_place();
  } catch (const std::filesystem::filesystem_error& e) {
    cannot_write(written.target(), e);
  }
}

}  // namespace redact
