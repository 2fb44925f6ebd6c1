#include "inkveil/app_info.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "path_text.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace inkveil {

namespace {

// The user's home folder; empty when the platform reports none, which puts the application
// folder in the working directory, as an empty APPDATA does.
std::string home_dir() {
#ifdef _WIN32
  if (const char* profile = std::getenv("USERPROFILE"); profile && *profile) return profile;
  const char* drive = std::getenv("HOMEDRIVE");
  const char* path = std::getenv("HOMEPATH");
  if (drive && path) return std::string(drive) + path;
  return {};
#else
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
#endif
}

struct Paths {
  std::string config;
  std::string stoplist;
  std::string patterns;
};

std::once_flag paths_fixed;
Paths paths;

}  // namespace

std::string appdata_dir() {
  const char* appdata = std::getenv("APPDATA");
  const std::string dir = join_path(appdata ? std::string(appdata) : home_dir(), APP);
  std::error_code ignored;
  std::filesystem::create_directories(fs_path(dir), ignored);
  return dir;
}

void init_paths() {
  std::call_once(paths_fixed, [] {
    const std::string dir = appdata_dir();
    paths.config = join_path(dir, "config.json");
    paths.stoplist = join_path(dir, "stoplist.txt");
    paths.patterns = join_path(dir, "patterns.txt");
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
