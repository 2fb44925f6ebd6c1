#pragma once
// A fresh folder for one test, removed with everything in it afterwards; the tests of the layer
// need nothing of the engine's fixtures, so they build on Windows too.
#include <filesystem>
#include <random>
#include <string>

#include "platform/paths.h"

namespace platform_test {

class TestFolder {
 public:
  explicit TestFolder(const std::string& name_utf8 = "platform-test") {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    path_ = base / redact::platform::native_path(name_utf8 + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // A path inside the folder, as the UTF-8 text the layer takes.
  std::string file(const std::string& name_utf8) const {
    return redact::platform::join_path(redact::platform::utf8_path(path_), name_utf8);
  }
  std::string text() const { return redact::platform::utf8_path(path_); }

 private:
  std::filesystem::path path_;
};

}  // namespace platform_test
