#pragma once
#include <mupdf/pdf.h>

#include <string>
#include <vector>

namespace redact {

// Saves doc as a complete new file at dst (unused objects dropped, identical ones merged, Deflate). The file is written
// beside dst under a temporary name and renamed over it, so dst never holds a partial copy.
// Temporary files of dst that a killed process left over an hour ago are removed first.
// The copy gets a new identifier (/ID), nothing of the source's.
void save_copy(fz_context* ctx, pdf_document* doc, const std::string& dst);

// Writes bytes to dst the same way: beside it under a temporary name, then renamed over it.
// Throws OutputError.
void save_file_whole(const std::string& dst, const std::string& bytes);

// The regular files beside dst whose names save_copy makes for its temporary copies of dst.
std::vector<std::string> temporaries_of(const std::string& dst);

// True when both paths name the same existing file.
bool same_file(const std::string& a, const std::string& b);

}  // namespace redact
