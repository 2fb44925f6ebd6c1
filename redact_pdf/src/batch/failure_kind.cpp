/*
 * Names an exception for a report: the project's own errors state their kind, any other gives its
 * demangled dynamic type, or the raw type name when demangling fails.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "redact_pdf/errors.h"

namespace redact {

std::string failure_kind(const std::exception& e) {
  if (const auto* error = dynamic_cast<const Error*>(&e)) return error->kind();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? name.get() : typeid(e).name();
}

}  // namespace redact
