#include "inkveil/app_info.h"

#include <filesystem>
#include <mutex>

#include "platform/paths.h"

namespace inkveil {

namespace {

struct Paths {
  std::string config;
  std::string stoplist;
  std::string patterns;
};

std::once_flag paths_fixed;
Paths paths;

}  // namespace

std::string appdata_dir() {
  namespace platform = redact::platform;
  // An empty home folder, when the system reports none, puts the application folder in the
  // working directory, as an empty APPDATA does.
  const std::optional<std::string> appdata = platform::environment_variable("APPDATA");
  const std::string dir = platform::join_path(appdata ? *appdata : platform::home_folder(), APP);
  std::error_code ignored;
  std::filesystem::create_directories(platform::native_path(dir), ignored);
  return dir;
}

void init_paths() {
  std::call_once(paths_fixed, [] {
    const std::string dir = appdata_dir();
    paths.config = redact::platform::join_path(dir, "config.json");
    paths.stoplist = redact::platform::join_path(dir, "stoplist.txt");
    paths.patterns = redact::platform::join_path(dir, "patterns.txt");
  });
}

const std::string& CONFIG_PATH() {
  init_paths();
  return paths.config;
}

const std::string& STOPLIST_PATH() {
  init_paths();
  return paths.stoplist;
}

const std::string& PATTERNS_PATH() {
  init_paths();
  return paths.patterns;
}

}  // namespace inkveil
