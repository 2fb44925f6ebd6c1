#include "ligature_names.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // glyph names write their hex digits in capitals
}

// "uni" and groups of four hex digits, or "u" and four to six.
bool append_hex_name(std::string_view part, std::u32string& out) {
  auto read_hex = [](std::string_view digits, char32_t& value) {
    value = 0;
    for (char c : digits) {
      const int d = hex_digit(c);
      if (d < 0) return false;
      value = value * 16 + char32_t(d);
    }
    return true;
  };
  char32_t value = 0;
  if (part.size() > 3 && part.substr(0, 3) == "uni" && (part.size() - 3) % 4 == 0) {
    std::u32string chars;
    for (size_t i = 3; i < part.size(); i += 4) {
      if (!read_hex(part.substr(i, 4), value)) return false;
      chars += value;
    }
    out += chars;
    return true;
  }
  if (part.size() >= 5 && part.size() <= 7 && part[0] == 'u' && read_hex(part.substr(1), value)) {
    out += value;
    return true;
  }
  return false;
}

std::string cmap_for(const std::vector<std::pair<int, std::u32string>>& codes) {
  std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Ligatures def "
      "/CMapType 2 def 1 begincodespacerange <00> <FF> endcodespacerange\n" +
      std::to_string(codes.size()) + " beginbfchar\n";
  for (const auto& [code, text] : codes) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "<%02X> <", code);
    cmap += buf;
    for (char32_t c : text) {
      if (c >= 0x10000) {
        const char32_t v = c - 0x10000;
        std::snprintf(buf, sizeof buf, "%04X%04X", unsigned(0xD800 + (v >> 10)),
                      unsigned(0xDC00 + (v & 0x3FF)));
      } else {
        std::snprintf(buf, sizeof buf, "%04X", unsigned(c));
      }
      cmap += buf;
    }
    cmap += ">\n";
  }
  return cmap + "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

pdf_obj* get(fz_context* ctx, pdf_obj* dict, pdf_obj* key) {
  return mupdf::guarded(ctx, [&] { return pdf_dict_get(ctx, dict, key); });
}

bool is_name(fz_context* ctx, pdf_obj* obj, pdf_obj* name) {
  return mupdf::guarded(ctx, [&] { return pdf_name_eq(ctx, obj, name); }) != 0;
}

// A Type 1, TrueType or Type 3 font that maps its codes by glyph names alone.
bool needs_a_look(fz_context* ctx, pdf_obj* font) {
  if (!mupdf::guarded(ctx, [&] { return pdf_is_dict(ctx, font); })) return false;
  if (!is_name(ctx, get(ctx, font, PDF_NAME(Type)), PDF_NAME(Font))) return false;
  if (get(ctx, font, PDF_NAME(ToUnicode))) return false;
  pdf_obj* subtype = get(ctx, font, PDF_NAME(Subtype));
  return is_name(ctx, subtype, PDF_NAME(Type1)) || is_name(ctx, subtype, PDF_NAME(MMType1)) ||
         is_name(ctx, subtype, PDF_NAME(TrueType)) || is_name(ctx, subtype, PDF_NAME(Type3));
}

// The codes of the font's /Differences whose names stand for more than one character.
std::vector<std::pair<int, std::u32string>> spelled_codes(fz_context* ctx, pdf_obj* font) {
  std::vector<std::pair<int, std::u32string>> codes;
  pdf_obj* differences = get(ctx, get(ctx, font, PDF_NAME(Encoding)), PDF_NAME(Differences));
  const int n = mupdf::guarded(ctx, [&] { return pdf_array_len(ctx, differences); });
  int code = 0;
  for (int i = 0; i < n; ++i) {
    pdf_obj* item = mupdf::guarded(ctx, [&] { return pdf_array_get(ctx, differences, i); });
    if (mupdf::guarded(ctx, [&] { return pdf_is_number(ctx, item); })) {
      code = mupdf::guarded(ctx, [&] { return pdf_to_int(ctx, item); });
    } else if (mupdf::guarded(ctx, [&] { return pdf_is_name(ctx, item); })) {
      if (code >= 0 && code < 256) {
        const std::string name = mupdf::guarded(ctx, [&] { return pdf_to_name(ctx, item); });
        std::u32string text = glyph_name_text(name);
        // A name of one digit ("/0", as Type 3 fonts name their glyphs) is that digit to other
        // readers; MuPDF reads it as a control code, or the code itself.
        if (text.empty() && name.size() == 1 && name[0] >= '0' && name[0] <= '9')
          codes.emplace_back(code, std::u32string(1, char32_t(name[0])));
        else if (text.size() > 1)
          codes.emplace_back(code, std::move(text));
      }
      ++code;
    }
  }
  return codes;
}

}  // namespace

std::u32string glyph_name_text(const std::string& full) {
  const std::string name = full.substr(0, full.find('.'));
  std::u32string out;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('_', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.empty()) return {};
    if (!append_hex_name(part, out)) {
      const int c = fz_unicode_from_glyph_name_strict(part.c_str());
      if (c <= 0) return {};
      out += char32_t(c);
    }
    start = end + 1;
  }
  return out;
}

void spell_out_ligature_names(fz_context* ctx, pdf_document* doc) {
  const int count = mupdf::guarded(ctx, [&] { return pdf_xref_len(ctx, doc); });
  for (int num = 1; num < count; ++num) {
    mupdf::Obj font;
    try {
      font = mupdf::Obj(ctx, mupdf::guarded(ctx, [&] { return pdf_load_object(ctx, doc, num); }));
    } catch (const PdfError&) {
      continue;  // a missing or broken object is no font
    }
    if (!needs_a_look(ctx, font.get())) continue;
    const std::vector<std::pair<int, std::u32string>> codes = spelled_codes(ctx, font.get());
    if (codes.empty()) continue;
    const std::string cmap = cmap_for(codes);
    mupdf::Buffer data(ctx, mupdf::guarded(ctx, [&] {
                         return fz_new_buffer_from_copied_data(
                             ctx, reinterpret_cast<const unsigned char*>(cmap.data()), cmap.size());
                       }));
    mupdf::Obj stream(ctx, mupdf::guarded(ctx, [&] { return pdf_add_stream(ctx, doc, data.get(), nullptr, 0); }));
    mupdf::guarded(ctx, [&] { pdf_dict_put(ctx, font.get(), PDF_NAME(ToUnicode), stream.get()); });
  }
}

}  // namespace redact
