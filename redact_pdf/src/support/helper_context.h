#pragma once
// A context for a thread that works on documents of its own, made from the caller's. A clone
// would share the caller's allocation lock, which MuPDF takes around every allocation and every
// reference count: with a few threads reading pages, half their time went into waiting for it.
// This context has its own store, caches and allocation lock, and shares only the locks that
// guard MuPDF's process-wide state (the FreeType lock, which also guards the allocators MuPDF
// hands to OpenJPEG and HarfBuzz). Nothing made in one may be used in the other.
#include <mupdf/fitz.h>

#include <memory>

namespace redact {

class HelperContext {
 public:
  // get() is null when the caller's context has no locks to share.
  explicit HelperContext(fz_context* caller);
  ~HelperContext();
  HelperContext(const HelperContext&) = delete;
  HelperContext& operator=(const HelperContext&) = delete;

  fz_context* get() const noexcept { return ctx_; }

 private:
  struct Locks;
  std::unique_ptr<Locks> locks_;  // outlives ctx_, whose locks call into it
  fz_context* ctx_ = nullptr;
};

}  // namespace redact
