#pragma once
// A PDF file as the engine opens it: by its path, or through the descriptor of a temporary file
// it wrote itself, which is never opened again by its name.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <string>

namespace redact::platform {
class TemporaryFile;
}

namespace redact {

class PdfFile {
 public:
  PdfFile(const std::string& path) : path_(path) {}  // NOLINT: a path is the usual file
  PdfFile(const char* path) : path_(path) {}         // NOLINT
  explicit PdfFile(const platform::TemporaryFile& file) : temporary_(&file) {}

  // A new document of the file in ctx; throws PdfError. A temporary file must outlive it.
  pdf_document* open(fz_context* ctx) const;

 private:
  std::string path_;
  const platform::TemporaryFile* temporary_ = nullptr;
};

// MuPDF's reading and writing of a temporary file through its descriptor; called inside
// mupdf::guarded, they throw MuPDF errors. The file must outlive what they return.
fz_stream* open_temporary_stream(fz_context* ctx, const platform::TemporaryFile& file);
fz_output* new_temporary_output(fz_context* ctx, platform::TemporaryFile& file);

}  // namespace redact
