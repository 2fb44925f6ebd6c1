#include "binary_layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace redact {

namespace {

using Encoding = BinaryLayout::Encoding;

std::uint32_t be16(std::string_view d, std::size_t at) {
  if (at > d.size() || d.size() - at < 2) return 0;
  return std::uint32_t(std::uint8_t(d[at])) << 8 | std::uint8_t(d[at + 1]);
}
std::uint32_t be32(std::string_view d, std::size_t at) {
  return at > d.size() || d.size() - at < 4 ? 0 : be16(d, at) << 16 | be16(d, at + 2);
}

// What lies between the given ranges, and after the last one: free for anything.
void add_gaps(std::vector<ByteRange> used, std::size_t from, std::size_t size,
              std::vector<ByteRange>& out) {
  std::sort(used.begin(), used.end(), [](auto& a, auto& b) { return a.begin < b.begin; });
  for (const ByteRange& r : used) {
    if (r.begin > from) out.push_back({from, std::min(r.begin, size)});
    from = std::max(from, r.end);
  }
  if (from < size) out.push_back({from, size});
}

// Tag types that hold numbers only: curves, tables, colour values.
bool is_numeric_icc_type(std::string_view type) {
  static const std::array<std::string_view, 22> kTypes = {
      "curv", "para", "mft1", "mft2", "mAB ", "mBA ", "XYZ ", "sf32", "chrm", "clro", "clrt",
      "ncl2", "meas", "sig ", "view", "dtim", "ui08", "ui16", "ui32", "ui64", "uf32", "mpet"};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

void icc_text_fields(std::string_view d, std::size_t at, std::size_t end, std::string_view type,
                     BinaryLayout& out) {
  auto field = [&](std::size_t begin, std::size_t stop, Encoding e) {
    if (begin < stop && stop <= end) out.fields.push_back({{begin, stop}, e});
  };
  if (type == "text") {
    field(at + 8, end, Encoding::Ascii);
  } else if (type == "desc") {
    // ASCII count and text, Unicode language, count and UTF-16BE text, Mac script text.
    const std::size_t ascii = be32(d, at + 8);
    if (ascii > end - at - 12) return;
    field(at + 12, at + 12 + ascii, Encoding::Ascii);
    const std::size_t unicode = at + 12 + ascii;
    if (end - unicode < 8) return;
    const std::size_t units = be32(d, unicode + 4);
    if (units > (end - unicode - 8) / 2) return;
    field(unicode + 8, unicode + 8 + units * 2, Encoding::Utf16BE);
    const std::size_t script = unicode + 8 + units * 2;
    if (end - script < 3) return;
    field(script + 3, std::min(end, script + 3 + std::size_t(std::uint8_t(d[script + 2]))),
          Encoding::Ascii);
  } else if (type == "mluc") {
    const std::size_t records = be32(d, at + 8), record_size = be32(d, at + 12);
    if (end - at < 16 || record_size < 12 || records > (end - at - 16) / record_size) return;
    for (std::size_t r = 0; r < records; ++r) {
      const std::size_t record = at + 16 + r * record_size;
      const std::size_t length = be32(d, record + 4), offset = be32(d, record + 8);
      if (offset >= 16 && offset < end - at && length <= end - at - offset)
        field(at + offset, at + offset + length, Encoding::Utf16BE);
    }
  }
}

// Text tags are read by their fields; tags of other kinds that are not numbers, whatever lies
// between the tags, and the header's device manufacturer, model and creator (informative only)
// as free text.
bool icc_profile(std::string_view d, BinaryLayout& out) {
  if (d.size() < 132 || d.substr(36, 4) != "acsp") return false;
  const std::size_t count = std::min<std::uint32_t>(be32(d, 128), 4096);
  const std::size_t table_end = std::min(d.size(), 132 + count * 12);
  out.free_text.push_back({48, 56});
  out.free_text.push_back({80, 84});
  std::vector<ByteRange> tags = {{0, table_end}};
  for (std::size_t entry = 132; entry + 12 <= table_end; entry += 12) {
    const std::size_t at = be32(d, entry + 4), size = be32(d, entry + 8);
    if (at >= d.size() || size < 12 || size > d.size() - at) continue;
    const std::size_t end = at + size;
    tags.push_back({at, end});
    const std::string_view type = d.substr(at, 4);
    if (type == "text" || type == "desc" || type == "mluc")
      icc_text_fields(d, at, end, type, out);
    else if (!is_numeric_icc_type(type))
      out.free_text.push_back({at + 8, end});
  }
  add_gaps(tags, table_end, d.size(), out.free_text);
  return true;
}

// An ICC profile inside other data, at [begin, end), read by its own layout.
void embedded_profile(std::string_view d, std::size_t begin, std::size_t end, BinaryLayout& out) {
  BinaryLayout profile;
  if (!icc_profile(d.substr(begin, end - begin), profile)) return;  // numbers, most likely
  for (auto field : profile.fields) {
    field.bytes = {field.bytes.begin + begin, field.bytes.end + begin};
    out.fields.push_back(field);
  }
  for (const ByteRange& r : profile.free_text)
    out.free_text.push_back({r.begin + begin, r.end + begin});
}

// Application segments after their identifier (an ICC profile by its own layout), and
// comments; the compressed scans are skipped to their end. What follows the image's end is
// free text.
bool jpeg_image(std::string_view d, BinaryLayout& out) {
  if (d.size() < 4 || std::uint8_t(d[0]) != 0xFF || std::uint8_t(d[1]) != 0xD8) return false;
  std::size_t pos = 2;
  while (pos + 1 < d.size()) {
    if (std::uint8_t(d[pos]) != 0xFF) break;  // damaged: the rest is read below
    const std::uint8_t marker = std::uint8_t(d[pos + 1]);
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    if (marker == 0xD9) {
      pos += 2;
      break;
    }
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      pos += 2;
      continue;
    }
    const std::size_t length = be16(d, pos + 2);
    if (length < 2 || pos + 2 + length > d.size()) break;
    const std::size_t begin = pos + 4, end = pos + 2 + length;
    if (marker >= 0xE0 && marker <= 0xEF) {
      const std::size_t nul = d.substr(begin, std::min<std::size_t>(end - begin, 64)).find('\0');
      const std::size_t text = nul == std::string_view::npos ? begin : begin + nul + 1;
      if (d.substr(begin, text - begin) == std::string_view("ICC_PROFILE\0", 12)) {
        // Its first chunk holds the header and the text tags; the rest is colour tables.
        if (end - text > 2 && d[text] == 1) embedded_profile(d, text + 2, end, out);
      } else {
        out.free_text.push_back({text, end});
      }
    } else if (marker == 0xFE) {
      out.free_text.push_back({begin, end});
    }
    pos = end;
    if (marker == 0xDA) {  // entropy-coded data runs to the next marker that is not a restart
      while (pos + 1 < d.size() &&
             !(std::uint8_t(d[pos]) == 0xFF && d[pos + 1] != '\0' &&
               !(std::uint8_t(d[pos + 1]) >= 0xD0 && std::uint8_t(d[pos + 1]) <= 0xD7)))
        ++pos;
    }
  }
  if (pos < d.size()) out.free_text.push_back({pos, d.size()});
  return true;
}

// A JPEG 2000 codestream's main header: its comments (COM) are free text.
void jpx_codestream(std::string_view d, std::size_t pos, std::size_t end, BinaryLayout& out) {
  if (be16(d, pos) != 0xFF4F) return;
  for (pos += 2; pos + 4 <= end;) {
    const std::uint32_t marker = be16(d, pos);
    if (marker == 0xFF90 || marker == 0xFF93 || (marker >> 8) != 0xFF) return;
    const std::size_t length = be16(d, pos + 2);
    if (length < 2 || pos + 2 + length > end) return;
    if (marker == 0xFF64 && length > 4) out.free_text.push_back({pos + 6, pos + 2 + length});
    pos += 2 + length;
  }
}

// Boxes of numbers only, or of the format's vocabulary.
bool is_numeric_jpx_box(std::string_view type) {
  static const std::array<std::string_view, 10> kTypes = {"jP  ", "ftyp", "ihdr", "bpcc", "pclr",
                                                          "cmap", "cdef", "resc", "resd", "rreq"};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

// The boxes in [pos, end): the codestream's comments, a colour specification's ICC profile, the
// boxes inside superboxes, and every other box that is not numbers whole.
void jpx_boxes(std::string_view d, std::size_t pos, std::size_t end, int depth, BinaryLayout& out) {
  while (pos + 8 <= end) {
    std::size_t length = be32(d, pos), header = 8;
    if (length == 1) {
      if (be32(d, pos + 8) != 0) return;  // beyond 4 GiB
      length = be32(d, pos + 12);
      header = 16;
    } else if (length == 0) {
      length = end - pos;
    }
    if (length < header || length > end - pos) {
      out.free_text.push_back({pos, end});
      return;
    }
    const std::string_view type = d.substr(pos + 4, 4);
    const std::size_t content = pos + header, stop = pos + length;
    if (type == "jp2c") {
      jpx_codestream(d, content, stop, out);
    } else if (type == "jp2h" || type == "res " || type == "uinf" || type == "asoc" ||
               type == "jpch" || type == "jplh" || type == "cgrp") {
      if (depth < 8) jpx_boxes(d, content, stop, depth + 1, out);
    } else if (type == "colr") {
      if (stop - content > 3 && d[content] == 2) embedded_profile(d, content + 3, stop, out);
    } else if (!is_numeric_jpx_box(type)) {
      out.free_text.push_back({content, stop});
    }
    pos = stop;
  }
}

bool jpx_image(std::string_view d, BinaryLayout& out) {
  if (be16(d, 0) == 0xFF4F) {
    jpx_codestream(d, 0, d.size(), out);
    return true;
  }
  if (d.size() < 12 || d.substr(4, 4) != "jP  ") return false;
  jpx_boxes(d, 0, d.size(), 0, out);
  return true;
}

// The data of a CFF INDEX at pos; returns the position after it, or 0 when it does not fit.
std::size_t cff_index(std::string_view d, std::size_t pos, std::size_t end,
                      std::vector<ByteRange>* data) {
  if (pos + 2 > end) return 0;
  const std::size_t count = be16(d, pos);
  if (count == 0) return pos + 2;
  if (pos + 3 > end) return 0;
  const std::size_t size = std::uint8_t(d[pos + 2]);
  if (size < 1 || size > 4 || pos + 3 + (count + 1) * size > end) return 0;
  auto offset = [&](std::size_t i) {
    std::size_t v = 0;
    for (std::size_t k = 0; k < size; ++k) v = v << 8 | std::uint8_t(d[pos + 3 + i * size + k]);
    return v;
  };
  const std::size_t start = pos + 3 + (count + 1) * size - 1;
  const std::size_t first = offset(0), last = offset(count);
  if (first != 1 || last < first || start + last > end) return 0;
  if (data) data->push_back({start + first, start + last});
  return start + last;
}

// A bare CFF font: its names and strings; charstrings are left out.
bool cff_font(std::string_view d, std::size_t begin, std::size_t end, BinaryLayout& out) {
  if (end - begin < 4 || d[begin] != 1 || std::uint8_t(d[begin + 2]) < 4) return false;
  std::vector<ByteRange> texts;
  std::size_t pos = cff_index(d, begin + std::uint8_t(d[begin + 2]), end, &texts);  // names
  if (pos) pos = cff_index(d, pos, end, nullptr);  // top dictionaries
  if (pos) pos = cff_index(d, pos, end, &texts);   // strings
  if (!pos) return false;
  out.free_text.insert(out.free_text.end(), texts.begin(), texts.end());
  return true;
}

// TrueType and OpenType: the name table and the strings of a CFF table; what lies between
// the tables is free text too.
bool sfnt_font(std::string_view d, BinaryLayout& out) {
  const std::uint32_t version = be32(d, 0);
  if (d.size() < 12 || !(version == 0x00010000 || d.substr(0, 4) == "true" ||
                         d.substr(0, 4) == "OTTO" || d.substr(0, 4) == "typ1"))
    return false;
  const std::size_t tables = be16(d, 4);
  const std::size_t directory_end = 12 + tables * 16;
  if (directory_end > d.size()) return false;
  std::vector<ByteRange> used = {{0, directory_end}};
  for (std::size_t entry = 12; entry < directory_end; entry += 16) {
    const std::size_t at = be32(d, entry + 8), length = be32(d, entry + 12);
    if (at > d.size() || length > d.size() - at) continue;
    used.push_back({at, at + length});
    const std::string_view tag = d.substr(entry, 4);
    if (tag == "name") out.free_text.push_back({at, at + length});
    if (tag == "CFF ") cff_font(d, at, at + length, out);
  }
  add_gaps(used, directory_end, d.size(), out.free_text);
  return true;
}

// A Type 1 program: its clear text, up to the encrypted part.
bool type1_font(std::string_view d, BinaryLayout& out) {
  if (d.size() > 6 && std::uint8_t(d[0]) == 0x80 && d[1] == 1) {  // PFB segments
    const std::size_t length =
        std::uint32_t(std::uint8_t(d[2])) | std::uint32_t(std::uint8_t(d[3])) << 8 |
        std::uint32_t(std::uint8_t(d[4])) << 16 | std::uint32_t(std::uint8_t(d[5])) << 24;
    out.free_text.push_back({6, std::min(d.size(), 6 + length)});
    return true;
  }
  if (!d.starts_with("%!")) return false;
  const std::size_t eexec = d.find("eexec");
  out.free_text.push_back({0, eexec == std::string_view::npos ? d.size() : eexec + 5});
  return true;
}

}  // namespace

BinaryLayout binary_layout(std::string_view data) {
  BinaryLayout layout;
  if (icc_profile(data, layout) || jpeg_image(data, layout) || jpx_image(data, layout) ||
      sfnt_font(data, layout) || type1_font(data, layout) || cff_font(data, 0, data.size(), layout))
    return layout;
  layout = BinaryLayout{};
  layout.free_text.push_back({0, data.size()});
  return layout;
}

}  // namespace redact
