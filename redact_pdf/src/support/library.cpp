#include "redact_pdf/library.h"

#include <mupdf/fitz.h>

#include <array>
#include <mutex>
#include <new>

#include "redact_pdf/errors.h"
#include "spin_lock.h"

namespace redact {

struct Library::Impl {
  SpinLock allocation;  // FZ_LOCK_ALLOC, taken around every allocation
  std::array<std::mutex, FZ_LOCK_MAX> mutexes;  // the others
  fz_locks_context locks{};
  fz_context* base = nullptr;

  static void lock(void* user, int n) {
    Impl* impl = static_cast<Impl*>(user);
    if (n == FZ_LOCK_ALLOC) impl->allocation.lock();
    else impl->mutexes[n].lock();
  }
  static void unlock(void* user, int n) {
    Impl* impl = static_cast<Impl*>(user);
    if (n == FZ_LOCK_ALLOC) impl->allocation.unlock();
    else impl->mutexes[n].unlock();
  }
  static void lock_all_but_allocation(void* user, int n) {
    if (n != FZ_LOCK_ALLOC) static_cast<Impl*>(user)->mutexes[n].lock();
  }
  static void unlock_all_but_allocation(void* user, int n) {
    if (n != FZ_LOCK_ALLOC) static_cast<Impl*>(user)->mutexes[n].unlock();
  }
};

namespace {
void ignore_message(void*, const char*) {}
}  // namespace

Library::Library(Users users) : impl_(std::make_unique<Impl>()) {
  impl_->locks = users == Users::OneThread
                     ? fz_locks_context{impl_.get(), &Impl::lock_all_but_allocation,
                                        &Impl::unlock_all_but_allocation}
                     : fz_locks_context{impl_.get(), &Impl::lock, &Impl::unlock};
  impl_->base = fz_new_context(nullptr, &impl_->locks, FZ_STORE_DEFAULT);
  if (!impl_->base) throw PdfError("cannot create MuPDF context");
  // The engine prints nothing; clones inherit these sinks.
  fz_set_warning_callback(impl_->base, ignore_message, nullptr);
  fz_set_error_callback(impl_->base, ignore_message, nullptr);
}

Library::~Library() { fz_drop_context(impl_->base); }

fz_context* Library::base() const noexcept { return impl_->base; }

Context::Context(const Library& library) : ctx_(fz_clone_context(library.base())) {
  if (!ctx_) throw PdfError("cannot clone MuPDF context");
}

Context::~Context() { fz_drop_context(ctx_); }

}  // namespace redact
