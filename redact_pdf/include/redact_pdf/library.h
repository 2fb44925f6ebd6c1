#pragma once
// MuPDF for several threads: one base context with real locks per process, and a
// cloned context for each thread that works on documents.
#include <memory>

struct fz_context;

namespace redact {

class Library {
 public:
  // Who takes MuPDF's allocation lock, around every allocation and reference count of the base
  // context and its clones. OneThread: every context cloned from this library is used on one
  // and the same thread, so that lock is none at all; a helper context has its own.
  enum class Users { SeveralThreads, OneThread };

  explicit Library(Users users = Users::SeveralThreads);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  fz_context* base() const noexcept;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A thread's own context, cloned from the base. Use it on one thread only.
class Context {
 public:
  explicit Context(const Library& library);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  fz_context* get() const noexcept { return ctx_; }

 private:
  fz_context* ctx_;
};

}  // namespace redact
