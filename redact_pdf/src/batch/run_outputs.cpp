/*
 * Refuses output names that would collide with other files of a run. check_run_output holds one
 * output against the inputs, the copies and the kind of file already there; check_outputs_apart
 * holds the outputs against each other. Both compare through same_place and throw an OutputError
 * that names the option to change.
 */
#include "redact_pdf/run_outputs.h"

#include <filesystem>

#include "platform/paths.h"
#include "redact_pdf/errors.h"

namespace redact {

namespace {

// The same entry, or the same place for one not written yet (a copy still to come).
bool same_place(const std::string& a, const std::string& b) {
  const std::filesystem::path pa = platform::native_path(a), pb = platform::native_path(b);
  std::error_code ec;
  // Finds links to one existing file too. An error, as for a file not there yet, is not final: the
  // names are compared next.
  if (std::filesystem::equivalent(pa, pb, ec)) return true;
  std::error_code ea, eb;
  // Resolves the part that exists and tidies the rest, so with plain folders /w/out/../a.pdf and
  // /w/a.pdf agree before a.pdf is written. If either path cannot be resolved, the two count as
  // different.
  const auto ca = std::filesystem::weakly_canonical(pa, ea);
  const auto cb = std::filesystem::weakly_canonical(pb, eb);
  return !ea && !eb && ca == cb;
}

bool any_same(const std::string& path, const std::vector<std::string>& others) {
  for (const std::string& other : others)
    if (same_place(path, other)) return true;
  return false;
}

}  // namespace

void check_run_output(std::string_view option, const std::string& path,
                      const std::vector<std::string>& inputs,
                      const std::vector<std::string>& copies) {
  const std::string named = std::string(option) + " " + path;
  const std::string change = ": name a new file for " + std::string(option);
  if (any_same(path, inputs)) throw OutputError(named + " is a file this run reads" + change);
  if (any_same(path, copies)) throw OutputError(named + " is a copy this run writes" + change);
  std::error_code ec;
  const auto status = std::filesystem::status(platform::native_path(path), ec);
  // Tested before ec, which status may set for a missing file as well; a missing file is fine
  // here.
  if (status.type() == std::filesystem::file_type::not_found) return;
  if (ec || status.type() != std::filesystem::file_type::regular)
    throw OutputError(named + " is not a regular file" + change);
}

// Each pair holds the option and its path. Comparing only with earlier entries meets every pair
// once, and the later option is the one to be renamed.
void check_outputs_apart(const std::vector<std::pair<std::string, std::string>>& outputs) {
  for (size_t i = 0; i < outputs.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (same_place(outputs[i].second, outputs[j].second))
        throw OutputError(outputs[i].first + " " + outputs[i].second + " is also written by " +
                          outputs[j].first + ": name a new file for " + outputs[i].first);
}

}  // namespace redact
