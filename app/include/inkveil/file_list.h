#pragma once
#include <string>
#include <vector>

#include "redact_pdf/source_files.h"

namespace inkveil {

// Removes every "{" and "}" at either end, as some drop sources wrap paths with blanks.
std::string strip_braces(const std::string& path);

// Appends to files the PDFs the offered paths name (a folder gives those in it, or below it
// with `recursive`) that are no copy (the job's suffix, or the "_mask.pdf" of older copies)
// and not listed yet: a file reached by two spellings, or twice, is listed once, by its own name
// rather than a link's when this offer brings both. Returns what the paths gave besides files,
// for a note; `repeats`, when given, receives the paths not added because their file is listed
// already. Copies of the old kind go silently.
std::vector<redact::Source> offer_paths(std::vector<std::string>& files,
                                        const std::vector<std::string>& paths,
                                        const std::string& suffix, bool recursive,
                                        std::vector<std::string>* repeats = nullptr);

// The note on what adding left out, counted by kind ("Not added - copies (...): 2; ...; already
// listed: 1 (...)"); empty when nothing was.
std::string not_added_note(const std::vector<redact::Source>& skipped, const std::string& suffix,
                           const std::vector<std::string>& repeats = {});

}  // namespace inkveil
