#pragma once
// The steps files.cpp builds with, shared by the system-specific halves of the layer.
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace redact::platform {

inline constexpr std::size_t kTemporaryTagLength = 6;

// "." + target's file name + "." + tag, beside target.
std::string temporary_name_beside(const std::string& target, std::string_view tag);
std::string random_tag();

[[noreturn]] void fail(const char* what, const std::string& path, std::error_code error);

}  // namespace redact::platform
