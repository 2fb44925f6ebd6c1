#pragma once
// Where binary data keeps its text, by format: the text tags and free text of an ICC profile,
// the comments and application segments of a JPEG or JPEG 2000 image, the name table and
// strings of a font program. Compressed pixels, glyph programs and colour tables are left out:
// any two bytes of them can read as a short word.
#include <cstddef>
#include <string_view>
#include <vector>

namespace redact {

struct ByteRange {
  std::size_t begin, end;
};

struct BinaryLayout {
  enum class Encoding { Ascii, Utf16BE };
  struct Field {
    ByteRange bytes;
    Encoding encoding;
  };
  std::vector<Field> fields;         // texts whose bounds the format gives (ICC tags)
  std::vector<ByteRange> free_text;  // read for runs of text
};

// Data of no format known here is free text whole. The format's own vocabulary (signatures,
// tag types, a JPEG segment's identifier such as "Adobe" or "Exif") is not text, as PDF's own
// names are not: it says nothing of the drawing and no term could be taken out of it.
BinaryLayout binary_layout(std::string_view data);

}  // namespace redact
