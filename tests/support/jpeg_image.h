#pragma once
// Small JPEG images for fixtures, with a comment segment (COM) the test chooses.
#include <string>

namespace fixture {

// A grey square of side pixels, its JPEG bytes.
std::string grey_jpeg(const std::string& comment, int side = 16);

// The bytes deflated (zlib), as a /FlateDecode stream holds them.
std::string deflated(const std::string& bytes);

}  // namespace fixture
