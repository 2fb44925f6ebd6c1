#pragma once
// The files a run writes besides its copies (the audit report, the plan document), checked
// before any file is touched: writing one must never destroy a drawing or a device.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace redact {

// Throws OutputError, naming `option` and what to change, when `path` is one of `inputs` (the
// sources and documents the run reads) or `copies` (what it writes), or is an entry other than a
// regular file (a folder, a device, a FIFO). A path that names nothing yet is fine.
void check_run_output(std::string_view option, const std::string& path,
                      const std::vector<std::string>& inputs,
                      const std::vector<std::string>& copies);

// Throws OutputError when two of the run's own outputs, each an option and its path, name one
// file: the second written would replace the first.
void check_outputs_apart(const std::vector<std::pair<std::string, std::string>>& outputs);

}  // namespace redact
