#pragma once
// Small JPEG images for fixtures, with a comment segment (COM) the test chooses.
#include <string>

namespace fixture {

// A grey square of side pixels, its JPEG bytes.
std::string grey_jpeg(const std::string& comment, int side = 16);

// Grey 8-bit pixels, rows top to bottom without padding, as JPEG bytes of that quality (1-100).
std::string grey_jpeg_of(const unsigned char* pixels, int width, int height, int quality,
                         const std::string& comment = "");

// The bytes deflated (zlib), as a /FlateDecode stream holds them.
std::string deflated(const std::string& bytes);

}  // namespace fixture
