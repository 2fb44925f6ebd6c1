#pragma once
// The corpus drawings the corpus tests run over, and their names as test names.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace corpus {

inline std::string drawings_folder() { return std::string(INKVEIL_CORPUS_DIR) + "/drawings"; }

// The file names of the PDFs in the corpus's drawings folder, sorted; none when it is absent.
inline std::vector<std::string> drawings() {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  const fs::path dir = drawings_folder();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".pdf") files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

// A file name as a test name: every character but letters and digits becomes '_'.
struct TestName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string n = info.param;
    for (char& c : n)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
  }
};

}  // namespace corpus
