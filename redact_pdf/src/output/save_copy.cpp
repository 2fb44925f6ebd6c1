#include "save_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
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

// True for the names that temporary_name_beside makes for dst: its prefix and mkstemp's six
// letters or digits.
bool is_temporary_name_of(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// A process killed while it saved leaves its temporary file behind, hidden beside the output.
// Such files of this output name are removed once they are old enough that no save can still
// be writing them; anything else in the folder is left alone.
void remove_stale_temporaries(const std::string& dst) {
  const auto stale_before = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const std::string& name : temporaries_of(dst)) {
    std::error_code probe;
    const auto written = std::filesystem::last_write_time(name, probe);
    if (!probe && written < stale_before) std::filesystem::remove(name, probe);
  }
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

// Damaged sources can make MuPDF write a file it cannot read again (an empty cross-reference
// table, a dictionary it cannot parse): such a file must not take the output name, nor replace
// the copy already there.
void require_readable(fz_context* ctx, const std::string& written, const std::string& dst) {
  std::string failure;
  try {
    mupdf::Document copy(
        ctx, mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, written.c_str()); }));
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
  const std::filesystem::path p(dst);
  const std::filesystem::path folder = p.parent_path().empty() ? "." : p.parent_path();
  const std::string prefix = "." + p.filename().string() + ".";
  std::vector<std::string> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!is_temporary_name_of(it->path().filename().string(), prefix)) continue;
    std::error_code probe;
    if (!it->is_regular_file(probe) || it->is_symlink(probe)) continue;
    found.push_back(it->path().string());
  }
  return found;
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

void save_file_whole(const std::string& dst, const std::string& bytes) {
  const std::string tmp = temporary_name_beside(dst);
  try {
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.close();
      if (!out) throw OutputError("cannot write " + dst + ": " + std::strerror(errno));
    }
    sync_file(tmp);
    if (std::rename(tmp.c_str(), dst.c_str()) != 0)
      throw OutputError("cannot write " + dst + ": " + std::strerror(errno));
  } catch (...) {
    std::remove(tmp.c_str());
    throw;
  }
}

void save_copy(fz_context* ctx, pdf_document* doc, const std::string& dst) {
  remove_stale_temporaries(dst);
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
    give_fresh_identifier(ctx, doc);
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
