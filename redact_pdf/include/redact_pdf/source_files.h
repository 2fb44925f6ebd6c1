#pragma once
// Which named paths are sources to redact: the one rule the command line, the window and the
// self-test share for what counts as a PDF, what counts as a copy, and what a folder holds.
#include <string>
#include <string_view>
#include <vector>

namespace redact {

// The name ends in ".pdf", in any letter case.
bool is_pdf_name(std::string_view path);

// The file name without its extension ends in suffix, in any letter case: a copy this tool
// wrote, which redacting again would only give a copy of a copy. Never true for an empty suffix.
bool is_copy_name(std::string_view path, std::string_view suffix);

// What a named path gave: a source to redact, or why nothing was taken from it.
enum class SourceKind {
  file,           // a PDF to redact
  missing,        // no file system entry of that name
  not_pdf,        // a file whose name does not end in .pdf
  copy,           // a PDF named as a copy (is_copy_name)
  empty_folder,   // a folder without any PDF in it (or below it, when recursive)
  folder_failed,  // a folder that could not be read; `reason` says why
};

struct Source {
  std::string path;  // as named, or the folder as named joined with the names below it
  SourceKind kind = SourceKind::file;
  std::string reason;  // folder_failed only: the system's message

  bool operator==(const Source&) const = default;
};

// A path that was named but gave nothing to redact makes a run's verdict bad: a missing or
// unreadable one, one that is no PDF, a folder without PDFs. A skipped copy does not: rerunning
// over a folder meets the copies of the last run.
bool spoils_verdict(SourceKind kind);

// Each named path in order: a file as it is; a folder replaced by the PDFs directly in it, or
// with `recursive` by every PDF below it (a folder's own PDFs, then its subfolders, each in
// name order; a folder reached a second time, as through a symlinked loop, walked once). Other
// files of a folder are passed over. Copies are kept, with their kind, so that the caller can
// say what it skipped.
std::vector<Source> collect_sources(const std::vector<std::string>& paths,
                                    const std::string& suffix, bool recursive);

}  // namespace redact
