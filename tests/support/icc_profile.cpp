/*
 * Builds the bytes of a small ICC profile in memory from the texts a test gives. icc_profile makes
 * the data of the tags with the helpers, lays them out one after another while it fills the table
 * with their offsets and sizes, and writes the header last, since the total size is known only
 * then. Numbers go out high byte first through put32 and put16.
 */
#include "icc_profile.h"

#include <cstdint>
#include <vector>

namespace fixture {

namespace {

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}
void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xFF);
}
void pad4(std::string& out) {
  while (out.size() % 4) out += '\0';
}

struct Tag {
  std::string signature, data;
};

std::string text_description(const IccTexts& t) {
  std::string d = "desc";
  put32(d, 0);
  put32(d, std::uint32_t(t.description_ascii.size() + 1));
  d += t.description_ascii;
  d += '\0';
  const std::string unicode = utf16be(t.description_unicode);
  put32(d, 0);  // language
  // Counted in 16-bit units with the closing NUL: two characters take 4 bytes and give a count of
  // 3, while no text gives 0 and no NUL.
  put32(d, unicode.empty() ? 0 : std::uint32_t(unicode.size() / 2 + 1));
  if (!unicode.empty()) d += unicode + std::string(2, '\0');
  put16(d, 0);  // ScriptCode code
  d += '\0';    // ScriptCode count
  d += std::string(67, '\0');
  return d;
}

std::string text_type(const std::string& text) {
  std::string d = "text";
  put32(d, 0);
  return d + text + '\0';
}

std::string multi_localized(const std::string& utf8) {
  const std::string text = utf16be(utf8);
  std::string d = "mluc";
  put32(d, 0);
  put32(d, 1);   // records
  put32(d, 12);  // record size
  d += "enUS";
  put32(d, std::uint32_t(text.size()));
  put32(d, 28);  // from the tag's start: 16 bytes of head, one record
  return d + text;
}

std::string white_point() {
  std::string d = "XYZ ";
  put32(d, 0);
  for (std::uint32_t v : {0xF351u, 0x10000u, 0x116CCu}) put32(d, v);  // D50, s15Fixed16
  return d;
}

}  // namespace

std::string utf16be(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    // The mask keeps the payload bits of the lead byte. For C3 A9, size is 2, C3 & 1F is 3, and 3
    // << 6 | 29 gives E9, written as 00 E9.
    unsigned cp = size == 1 ? lead : lead & (0x7F >> size);
    for (int k = 1; k < size; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += size;
    out += static_cast<char>(cp >> 8);
    out += static_cast<char>(cp & 0xFF);
  }
  return out;
}

std::string icc_profile(const IccTexts& texts) {
  std::vector<Tag> tags = {{"desc", text_description(texts)},
                           {"cprt", text_type(texts.copyright)},
                           {"wtpt", white_point()}};
  if (!texts.manufacturer.empty()) tags.push_back({"dmnd", multi_localized(texts.manufacturer)});
  for (const auto& [signature, data] : texts.more_tags) tags.push_back({signature, data});

  std::string body;
  std::string table;
  put32(table, std::uint32_t(tags.size()));
  // A table entry takes 12 bytes, so signatures must be four characters long; with three tags the
  // data starts at 128 + 4 + 36 = 168.
  const size_t data_start = 128 + 4 + tags.size() * 12;
  for (const Tag& tag : tags) {
    table += tag.signature;
    put32(table, std::uint32_t(data_start + body.size()));
    // The size is taken before padding: 13 bytes are listed as 13 though the next tag starts 16
    // further on.
    put32(table, std::uint32_t(tag.data.size()));
    body += tag.data;
    pad4(body);
  }
  std::string header;
  put32(header, std::uint32_t(128 + table.size() + body.size()));
  header += "none";
  put32(header, 0x02100000);  // version 2.1
  header += "mntrRGB XYZ ";
  header += std::string(12, '\0');  // date
  header += "acsp";
  // 40 bytes are written by now, so 88 zeros fill the header to the 128 that data_start counts on.
  header += std::string(128 - header.size(), '\0');
  return header + table + body;
}

}  // namespace fixture
