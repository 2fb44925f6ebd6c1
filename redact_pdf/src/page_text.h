#pragma once
// A page's structured text: words with boxes in page space, and term search.
#include <mupdf/fitz.h>

#include <string>
#include <vector>

#include "page_recording.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

struct Word {
  std::string text;
  fz_rect box;  // page space
};

class PageText {
 public:
  PageText(fz_context* ctx, const PageRecording& page);
  // Words in extraction order (block by block, line by line), not sorted.
  std::vector<Word> words() const;
  // Case-insensitive search; one rectangle per line of each occurrence, in page space.
  std::vector<fz_rect> search(const std::string& needle) const;
  fz_stext_page* get() const { return stext_.get(); }

 private:
  fz_context* ctx_;
  const PageGeometry& geometry_;
  mupdf::StextPage stext_;
};

// The page's plain text, as MuPDF writes it: each line and a line break, one more per block.
std::string plain_text(fz_context* ctx, fz_stext_page* stext);

}  // namespace redact
