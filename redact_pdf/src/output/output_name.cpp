#include "redact_pdf/redact.h"

namespace redact {

std::string output_path(const std::string& src, const std::string& suffix) {
  const size_t slash = src.find_last_of('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = src.find_last_of('.');
  size_t stem_end = src.size();
  if (dot != std::string::npos && dot > name_start) {
    // An extension needs some character other than a dot before it within the name.
    const std::string_view before(src.data() + name_start, dot - name_start);
    if (before.find_first_not_of('.') != std::string_view::npos) stem_end = dot;
  }
  return src.substr(0, stem_end) + suffix + ".pdf";
}

std::optional<std::string> suffix_refusal(std::string_view suffix) {
  // Joined to the file name, any of these would put the copy in another folder.
  if (suffix.find_first_of("/\\") == std::string_view::npos &&
      suffix.find("..") == std::string_view::npos)
    return std::nullopt;
  return "the suffix '" + std::string(suffix) +
         "' holds a path separator or '..': the copy must stay beside its source; choose a "
         "suffix without /, \\ or ..";
}

std::string copy_path(const std::string& src, const JobOptions& options) {
  return options.output ? *options.output : output_path(src, options.suffix);
}

}  // namespace redact
