#include <typeinfo>

#include "redact_pdf/errors.h"

// Only the Itanium ABI (g++, clang, mingw) names a type in mangled form and has the demangler;
// MSVC's typeid names are readable as they are.
#if __has_include(<cxxabi.h>) && !defined(_MSC_VER)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#define REDACT_DEMANGLE 1
#endif

namespace redact {

std::string failure_kind(const std::exception& e) {
  if (const auto* error = dynamic_cast<const Error*>(&e)) return error->kind();
#ifdef REDACT_DEMANGLE
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), &std::free);
  if (status == 0 && name) return name.get();
#endif
  return typeid(e).name();
}

}  // namespace redact
