#pragma once
// Writing 8-bit samples as a baseline JPEG with libjpeg (MuPDF 1.21 has no JPEG writer).
#include <cstddef>
#include <vector>

namespace redact {

struct JpegInput {
  const unsigned char* samples;  // rows of width * components bytes
  size_t stride;
  int width, height;
  int components;     // 1 grey, 3 RGB, 4 CMYK
  bool adobe_marker;  // for CMYK: write Adobe's marker, as the source had it
  int quality;        // 1..100
};

// The JPEG file, with no metadata of any kind. Throws std::runtime_error when libjpeg fails.
std::vector<unsigned char> encode_jpeg(const JpegInput& in);

// Whether JPEG data carries Adobe's APP14 segment (which says how its CMYK is stored).
bool has_adobe_marker(const unsigned char* data, size_t size);

}  // namespace redact
