#pragma once
// A fresh temporary folder for one test, removed with it.
#include <filesystem>
#include <string>

namespace fixture {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// Runs a shell command, returns its standard output; exit status in *status when given.
std::string run_command(const std::string& command, int* status = nullptr);

// Quotes a text for a POSIX shell.
std::string shell_quote(const std::string& s);

// True when a program of that name is on PATH.
bool have_program(const std::string& name);

}  // namespace fixture
