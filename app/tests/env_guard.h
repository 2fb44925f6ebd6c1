#pragma once
// Test helpers for the process environment: a variable set (or unset) for one scope, and the
// application folder that the in-process tests share.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "inkveil/app_info.h"
#include "test_dir.h"

namespace apptest {

class EnvVar {
 public:
  // value nullopt unsets the variable.
  EnvVar(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class WorkingDir {
 public:
  explicit WorkingDir(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDir() { std::filesystem::current_path(old_); }
  WorkingDir(const WorkingDir&) = delete;
  WorkingDir& operator=(const WorkingDir&) = delete;

 private:
  std::filesystem::path old_;
};

// The folder that APPDATA names for this test process; the application's paths are fixed
// under it at the first call.
inline const fixture::TempDir& appdata() {
  static const fixture::TempDir dir;
  static const bool fixed = [] {
    setenv("APPDATA", dir.path().c_str(), 1);
    inkveil::init_paths();
    return true;
  }();
  (void)fixed;
  return dir;
}

}  // namespace apptest
