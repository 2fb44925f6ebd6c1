#include "save_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

// The process's file-creation mask. umask() can only be read by setting it, and other threads
// creating files meanwhile would get the mask set for the moment; /proc tells it unchanged.
mode_t creation_mask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(&line[6], nullptr, 8));
  }
  return 022;
}

std::string temporary_name_beside(const std::string& dst) {
  const std::filesystem::path p(dst);
  std::string tmpl = (p.parent_path() / ("." + p.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) throw OutputError("cannot write " + dst + ": " + std::strerror(errno));
  // mkstemp creates the file private; a copy gets the usual permissions.
  fchmod(fd, 0666 & ~creation_mask());
  close(fd);
  return tmpl;
}

void sync_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Damaged sources can make MuPDF write a file it cannot open again (an empty cross-reference
// table): such a file must not take the output name, nor replace the copy already there.
void require_readable(fz_context* ctx, const std::string& written, const std::string& dst) {
  std::string failure;
  try {
    mupdf::Document copy(
        ctx, mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, written.c_str()); }));
    mupdf::guarded(ctx, [&] { return pdf_count_pages(ctx, copy.get()); });
    if (mupdf::guarded(ctx, [&] { return pdf_was_repaired(ctx, copy.get()); }))
      failure = "it needed repair";
  } catch (const PdfError& e) {
    failure = e.what();
  }
  if (!failure.empty())
    throw OutputError("cannot write " + dst + ": the written copy cannot be read back: " + failure);
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

void save_copy(fz_context* ctx, pdf_document* doc, const std::string& dst) {
  const std::string tmp = temporary_name_beside(dst);
  try {
    pdf_write_options options = pdf_default_write_options;
    options.do_garbage = 3;
    options.do_compress = 1;
    options.do_compress_images = 1;
    options.do_compress_fonts = 1;
    options.do_incremental = 0;
    // MuPDF 1.21 keeping a source's encryption while it renumbers objects (garbage >= 2)
    // points /Encrypt at another object once new streams were added: no reader opens the
    // copy. The copy is therefore written without encryption.
    options.do_encrypt = PDF_ENCRYPT_NONE;
    try {
      mupdf::guarded(ctx, [&] { pdf_save_document(ctx, doc, tmp.c_str(), &options); });
    } catch (const PdfError& e) {
      // MuPDF's words ("cannot fwrite: No space left on device") name no file.
      throw OutputError("cannot write " + dst + ": " + e.what());
    }
    sync_file(tmp);
    require_readable(ctx, tmp, dst);
    if (std::rename(tmp.c_str(), dst.c_str()) != 0)
      throw OutputError("cannot write " + dst + ": " + std::strerror(errno));
  } catch (...) {
    std::remove(tmp.c_str());
    throw;
  }
}

}  // namespace redact
