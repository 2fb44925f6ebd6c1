#pragma once
// The stoplists the benchmark runs with: terms that occur in a file, and a long list made of
// those and of made-up names that occur nowhere in it.
#include <mupdf/fitz.h>

#include <string>
#include <vector>

namespace bench {

struct TermLists {
  std::vector<std::string> present;   // up to 20 words of the file, the rarest first
  std::vector<std::string> thousand;  // present spread among made-up terms, 1,000 in all
};

TermLists choose_terms(fz_context* ctx, const std::string& pdf);

// A stoplist file for a child process, one term a line.
void write_term_file(const std::string& path, const std::vector<std::string>& terms);
std::vector<std::string> read_term_file(const std::string& path);

}  // namespace bench
