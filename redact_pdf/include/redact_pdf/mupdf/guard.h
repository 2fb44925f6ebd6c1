#pragma once
// The one boundary between MuPDF's setjmp/longjmp errors and C++ exceptions.
//
// The callable passed to guarded() must hold no object with a destructor and must not
// throw: a MuPDF error longjmps straight out of it. The catch branch only records the
// message; the C++ exception is thrown after fz_try has been left.
#include <mupdf/fitz.h>

#include <string>
#include <type_traits>

#include "redact_pdf/errors.h"

namespace redact::mupdf {

[[noreturn]] void throw_pdf_error(const char* message);

template <typename Fn>
auto guarded(fz_context* ctx, Fn&& fn) -> decltype(fn()) {
  using R = decltype(fn());
  const char* failure = nullptr;
  fz_var(failure);
  if constexpr (std::is_void_v<R>) {
    fz_try(ctx) { fn(); }
    fz_catch(ctx) { failure = fz_caught_message(ctx); }
    if (failure) throw_pdf_error(failure);
  } else {
    R result{};
    fz_var(result);
    fz_try(ctx) { result = fn(); }
    fz_catch(ctx) { failure = fz_caught_message(ctx); }
    if (failure) throw_pdf_error(failure);
    return result;
  }
}

}  // namespace redact::mupdf
