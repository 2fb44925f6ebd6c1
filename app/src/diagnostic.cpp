#include <filesystem>
#include <functional>
#include <new>
#include <system_error>

#include "inkveil/app_info.h"
#include "inkveil/batch.h"

namespace inkveil {

namespace {

std::string kind_of(const std::exception& e) {
  if (const auto* error = dynamic_cast<const redact::Error*>(&e)) return error->kind();
  if (dynamic_cast<const std::system_error*>(&e)) return "OSError";
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "MemoryError";
  if (dynamic_cast<const std::bad_function_call*>(&e)) return "TypeError";
  return "Error";
}

}  // namespace

std::string diagnostic(const std::exception& e, const std::string& where) {
  return "Failure in " + where + ":" + LINE_END + kind_of(e) + ": " + e.what() + LINE_END;
}

}  // namespace inkveil
