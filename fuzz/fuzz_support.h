#pragma once
// What the fuzz targets share: a private folder for the files they write, and the check that
// stops the run when an input was changed behind the code's back.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// A folder of this process, made at the first call and kept for the whole run.
const std::string& scratch_dir();

// Writes the bytes as the whole file at path; aborts when that fails.
void write_input(const std::string& path, const uint8_t* data, size_t size);

// Aborts unless the file at path holds exactly these bytes.
void require_unchanged(const std::string& path, const uint8_t* data, size_t size);

// Stops the run with a message: libFuzzer keeps the input that led here.
[[noreturn]] void fail(const std::string& message);

}  // namespace fuzzing
