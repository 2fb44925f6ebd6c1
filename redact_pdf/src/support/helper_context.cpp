#include "helper_context.h"

#include "spin_lock.h"

namespace redact {

struct HelperContext::Locks {
  SpinLock allocation;      // this context's alone
  fz_locks_context shared;  // the caller's, for every other lock
  fz_locks_context mine{};

  static void lock(void* user, int n) {
    Locks* locks = static_cast<Locks*>(user);
    if (n == FZ_LOCK_ALLOC)
      locks->allocation.lock();
    else
      locks->shared.lock(locks->shared.user, n);
  }
  static void unlock(void* user, int n) {
    Locks* locks = static_cast<Locks*>(user);
    if (n == FZ_LOCK_ALLOC)
      locks->allocation.unlock();
    else
      locks->shared.unlock(locks->shared.user, n);
  }
};

namespace {

// MuPDF refuses to clone a context whose locks are its do-nothing defaults.
bool has_real_locks(fz_context* ctx) {
  fz_context* clone = fz_clone_context(ctx);
  if (!clone) return false;
  fz_drop_context(clone);
  return true;
}

}  // namespace

HelperContext::HelperContext(fz_context* caller) : locks_(std::make_unique<Locks>()) {
  if (!has_real_locks(caller)) return;
  locks_->shared = caller->locks;
  locks_->mine = {locks_.get(), &Locks::lock, &Locks::unlock};
  ctx_ = fz_new_context(nullptr, &locks_->mine, FZ_STORE_DEFAULT);
  if (!ctx_) return;
  // The caller's sinks for warnings and errors, as a clone would have them.
  void* user = nullptr;
  fz_warning_cb* warning = fz_warning_callback(caller, &user);
  fz_set_warning_callback(ctx_, warning, user);
  fz_error_cb* error = fz_error_callback(caller, &user);
  fz_set_error_callback(ctx_, error, user);
}

HelperContext::~HelperContext() {
  if (ctx_) fz_drop_context(ctx_);
}

}  // namespace redact
