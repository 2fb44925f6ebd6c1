/*
 * Ties a MuPDF pointer to the context that releases it, with the drop function as a template
 * parameter, so each alias below fixes its type's drop at compile time. A move empties the source,
 * and reset() and the destructor pass over null, so one reference is dropped once. The context is
 * borrowed and must outlive the owner.
 */
#pragma once
// Move-only owners for MuPDF references: new/open/load/keep give one, drop releases it.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <utility>

namespace redact::mupdf {

template <typename T, void (*Drop)(fz_context*, T*)>
class Owned {
 public:
  Owned() = default;
  // Takes over the caller's reference without adding one; a borrowed pointer must be kept first.
  Owned(fz_context* ctx, T* ptr) : ctx_(ctx), ptr_(ptr) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept
      : ctx_(other.ctx_), ptr_(std::exchange(other.ptr_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    // Without this test a self-move would drop the reference and end up empty.
    if (this != &other) {
      reset();
      ctx_ = other.ctx_;
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }
  ~Owned() { reset(); }

  void reset() noexcept {
    // ptr_ is null before Drop runs, so a second reset() does nothing.
    if (ptr_) Drop(ctx_, std::exchange(ptr_, nullptr));  // drop never throws
  }
  T* get() const noexcept { return ptr_; }
  T* operator->() const noexcept { return ptr_; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }

 private:
  fz_context* ctx_ = nullptr;
  T* ptr_ = nullptr;
};

// A pdf_page is released through the fz_page embedded in it as super.
inline void drop_pdf_page(fz_context* ctx, pdf_page* page) { fz_drop_page(ctx, &page->super); }
// fz_drop_path takes a const pointer, which does not match the template's Drop signature.
inline void drop_path(fz_context* ctx, fz_path* path) { fz_drop_path(ctx, path); }

using Document = Owned<pdf_document, pdf_drop_document>;
using Page = Owned<pdf_page, drop_pdf_page>;
using FzPage = Owned<fz_page, fz_drop_page>;
using StextPage = Owned<fz_stext_page, fz_drop_stext_page>;
using Buffer = Owned<fz_buffer, fz_drop_buffer>;
using CompressedBuffer = Owned<fz_compressed_buffer, fz_drop_compressed_buffer>;
using Pixmap = Owned<fz_pixmap, fz_drop_pixmap>;
using Device = Owned<fz_device, fz_drop_device>;
using Font = Owned<fz_font, fz_drop_font>;
using Annot = Owned<pdf_annot, pdf_drop_annot>;
using Path = Owned<fz_path, drop_path>;
using Obj = Owned<pdf_obj, pdf_drop_obj>;
using Output = Owned<fz_output, fz_drop_output>;
using Processor = Owned<pdf_processor, pdf_drop_processor>;
using DisplayList = Owned<fz_display_list, fz_drop_display_list>;
using Stream = Owned<fz_stream, fz_drop_stream>;
using Image = Owned<fz_image, fz_drop_image>;

}  // namespace redact::mupdf
