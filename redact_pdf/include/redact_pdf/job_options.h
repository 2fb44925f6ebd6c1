#pragma once
// The options of one job, as both the application and the command line deliver them.
#include <optional>
#include <string>
#include <vector>

namespace redact {

// What becomes of an image that a mark touches.
enum class ImageHandling {
  Remove,  // the whole image goes
  Pixels,  // only the covered pixels are blanked; the rest of the image stays
};

struct JobOptions {
  std::optional<std::string> strip;       // "auto", "none", a decimal fraction; absent = "none"
  std::string suffix = "_CONFIDENTIAL";   // appended to the source name
  std::optional<std::string> label;       // absent = "CONFIDENTIAL"; empty = no label
  std::optional<std::string> terms;       // inline terms separated by ";"
  std::optional<std::string> terms_file;  // absent = legacy stoplist; empty = no file
  int threads = 1;                        // threads the one file may use; 1 = all on the caller's
  bool ocr = true;                        // read what is drawn (outlines, scans) as well
  ImageHandling images = ImageHandling::Remove;
  // Pattern terms (ICU regular expressions) as load_patterns gives them, searched like terms.
  std::vector<std::string> patterns;
  // Where this file's copy goes; absent = beside the source, named by output_path.
  std::optional<std::string> output;

  bool operator==(const JobOptions&) const = default;
};

}  // namespace redact
