#pragma once
#include <mupdf/pdf.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace redact {

// Saves doc as a complete new file beside dst under a temporary name (unused objects dropped,
// identical ones merged, Deflate), read back whole once; name_copy then gives it dst's name, so
// that dst never holds a partial copy, nor one that was not checked. Until then the file goes
// with the object.
// Temporary files of dst that a killed process left over an hour ago are removed first.
// The copy gets a new identifier (/ID), nothing of the source's. Throws OutputError.
std::unique_ptr<platform::TemporaryFile> save_copy(fz_context* ctx, pdf_document* doc,
                                                   const std::string& dst);

// Renames the written copy over its output path in one step. Throws OutputError.
void name_copy(platform::TemporaryFile& written);

// Writes bytes to dst the same way: beside it under a temporary name, then renamed over it.
// Throws OutputError.
void save_file_whole(const std::string& dst, const std::string& bytes);

// The regular files beside dst whose names save_copy makes for its temporary copies of dst.
std::vector<std::string> temporaries_of(const std::string& dst);

// True when both paths name the same existing file.
bool same_file(const std::string& a, const std::string& b);

}  // namespace redact
