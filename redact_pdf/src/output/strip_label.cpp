#include "strip_label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "fixed_number.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

constexpr float kLabelMinSize = 10, kLabelMaxSize = 42, kLabelWidthFactor = 0.55f;

std::u32string decode(const std::string& utf8) {
  std::u32string out;
  const char* p = utf8.c_str();
  while (*p) {
    int c = 0;
    p += fz_chartorune(&c, p);
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

struct Layout {
  std::vector<std::u32string> lines;
  std::vector<float> widths;  // at size 1
};

// Greedy filling by words; a word longer than a line is broken between characters.
template <typename Advance>
bool lay_out(const std::u32string& text, float size, float line_length, Advance advance,
             Layout& out) {
  const float space = advance(U' ');
  std::u32string line;
  float width = 0;
  auto push_line = [&] {
    out.lines.push_back(line);
    out.widths.push_back(width);
    line.clear();
    width = 0;
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == U' ') {
      ++i;
      continue;
    }
    size_t end = text.find(U' ', i);
    if (end == std::u32string::npos) end = text.size();
    std::u32string word = text.substr(i, end - i);
    i = end;
    float word_width = 0;
    for (char32_t c : word) word_width += advance(c);
    const float needed = line.empty() ? word_width : width + space + word_width;
    if (needed * size <= line_length) {
      if (!line.empty()) line += U' ';
      line += word;
      width = needed;
      continue;
    }
    if (!line.empty()) push_line();
    if (word_width * size <= line_length) {
      line = word;
      width = word_width;
      continue;
    }
    for (char32_t c : word) {
      const float w = advance(c);
      if (w * size > line_length) return false;
      if ((width + w) * size > line_length) push_line();
      line += c;
      width += w;
    }
  }
  if (!line.empty()) push_line();
  return !out.lines.empty();
}

std::string pdf_string(const std::u32string& line) {
  std::string out = "(";
  for (char32_t c : line) {
    int b = fz_windows_1252_from_unicode(static_cast<int>(c));
    if (b < 0) b = '?';
    if (b == '(' || b == ')' || b == '\\') out += '\\';
    if (b < 32 || b > 126) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\%03o", b & 0xff);
      out += buf;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out + ")";
}

// The line as a text reader gets it from the font's encoding.
std::u32string read_back(const std::u32string& line) {
  std::u32string out;
  for (char32_t c : line) {
    const int b = fz_windows_1252_from_unicode(static_cast<int>(c));
    out += b < 0 ? U'?' : static_cast<char32_t>(fz_unicode_from_windows_1252[b]);
  }
  return out;
}

std::string number(double v) { return fixed_number(std::fabs(v) < 1e-9 ? 0.0 : v, 4); }

std::string unused_font_name(fz_context* ctx, pdf_obj* fonts) {
  for (int i = 1;; ++i) {
    const std::string name = "FInk" + std::to_string(i);
    if (!mupdf::guarded(ctx, [&] { return pdf_dict_gets(ctx, fonts, name.c_str()); })) return name;
  }
}

}  // namespace

float label_font_size(double strip_width) {
  return static_cast<float>(
      std::max<double>(kLabelMinSize, std::min<double>(kLabelWidthFactor * strip_width, kLabelMaxSize)));
}

bool write_label(fz_context* ctx, pdf_document* doc, pdf_page* page, const PageGeometry& geometry,
                 fz_rect box, float size, int turn, const std::string& text,
                 WrittenLabel* written) {
  // A private font: MuPDF 1.21's shared base-14 cache is filled without a lock.
  int font_len = 0;
  const unsigned char* font_data =
      mupdf::guarded(ctx, [&] { return fz_lookup_base14_font(ctx, "Helvetica", &font_len); });
  mupdf::Font font(ctx, mupdf::guarded(ctx, [&] {
                     return fz_new_font_from_memory(ctx, "Helvetica", font_data, font_len, 0, 0);
                   }));
  auto advance = [&](char32_t c) {
    return mupdf::guarded(ctx, [&] {
      return fz_advance_glyph(ctx, font.get(), fz_encode_character(ctx, font.get(), int(c)), 0);
    });
  };
  const float ascender = mupdf::guarded(ctx, [&] { return fz_font_ascender(ctx, font.get()); });
  const float descender = mupdf::guarded(ctx, [&] { return fz_font_descender(ctx, font.get()); });

  const bool upright = turn == 0 || turn == 180;
  const float line_length = upright ? box.x1 - box.x0 : box.y1 - box.y0;
  const float room_across = upright ? box.y1 - box.y0 : box.x1 - box.x0;
  const float line_height = size * (ascender - descender);
  Layout layout;
  if (!lay_out(decode(text), size, line_length, advance, layout)) return false;
  const float block_height = line_height * static_cast<float>(layout.lines.size());
  if (block_height > room_across + 1e-5f) return false;

  // Text direction and glyph-up direction in page space (y down, turns counter-clockwise).
  const double angle = turn * std::numbers::pi / 180.0;
  const double ux = std::cos(angle), uy = -std::sin(angle);
  const double vx = -std::sin(angle), vy = -std::cos(angle);
  const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
  const fz_matrix to_pdf = geometry.page_to_pdf();

  std::string content = "q 1 1 1 rg BT\n";
  const std::string font_name_placeholder = "/@F";
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const double up = block_height / 2 - i * line_height - ascender * size;
    const double along = -layout.widths[i] * size / 2;
    const double ox = cx + vx * up + ux * along, oy = cy + vy * up + uy * along;
    const fz_matrix text_to_page =
        fz_make_matrix(float(ux * size), float(uy * size), float(vx * size), float(vy * size),
                       float(ox), float(oy));
    const fz_matrix tm = fz_concat(text_to_page, to_pdf);
    content += font_name_placeholder + " 1 Tf " + number(tm.a) + " " + number(tm.b) + " " +
               number(tm.c) + " " + number(tm.d) + " " + number(tm.e) + " " + number(tm.f) +
               " Tm " + pdf_string(layout.lines[i]) + " Tj\n";
  }
  content += "ET Q\n";

  // The page's own resources (after redaction it has them; otherwise copy the inherited ones).
  pdf_obj* resources = mupdf::guarded(ctx, [&] { return pdf_dict_get(ctx, page->obj, PDF_NAME(Resources)); });
  if (!resources) {
    mupdf::Obj copy(ctx, mupdf::guarded(ctx, [&] {
                      pdf_obj* inherited = pdf_dict_get_inheritable(ctx, page->obj, PDF_NAME(Resources));
                      return inherited ? pdf_copy_dict(ctx, inherited) : pdf_new_dict(ctx, doc, 2);
                    }));
    mupdf::guarded(ctx, [&] { pdf_dict_put(ctx, page->obj, PDF_NAME(Resources), copy.get()); });
    resources = copy.get();
  }
  pdf_obj* fonts = mupdf::guarded(ctx, [&] {
    pdf_obj* f = pdf_dict_get(ctx, resources, PDF_NAME(Font));
    if (!f) f = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 2);
    return f;
  });
  const std::string font_name = unused_font_name(ctx, fonts);
  mupdf::Obj font_obj(ctx, mupdf::guarded(ctx, [&] {
                        return pdf_add_simple_font(ctx, doc, font.get(), PDF_SIMPLE_ENCODING_LATIN);
                      }));
  mupdf::guarded(ctx, [&] { pdf_dict_puts(ctx, fonts, font_name.c_str(), font_obj.get()); });
  for (size_t pos; (pos = content.find(font_name_placeholder)) != std::string::npos;)
    content.replace(pos, font_name_placeholder.size(), "/" + font_name);

  // The old content is wrapped in q ... Q so that a state it leaves set cannot move the label.
  append_content_streams(ctx, doc, page, "q\n", "Q\n" + content);
  if (written) {
    written->box = box;
    for (const std::u32string& line : layout.lines) {
      written->lines.push_back(read_back(line));
      written->strings.push_back(pdf_string(line));
    }
  }
  return true;
}

void append_content_streams(fz_context* ctx, pdf_document* doc, pdf_page* page,
                            const std::string& before, const std::string& after) {
  auto make_stream = [&](const std::string& data) {
    mupdf::Buffer buf(ctx, mupdf::guarded(ctx, [&] {
                        return fz_new_buffer_from_copied_data(
                            ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size());
                      }));
    return mupdf::Obj(ctx, mupdf::guarded(ctx, [&] { return pdf_add_stream(ctx, doc, buf.get(), nullptr, 0); }));
  };
  mupdf::Obj first = make_stream(before);
  mupdf::Obj last = make_stream(after);
  mupdf::Obj array(ctx, mupdf::guarded(ctx, [&] { return pdf_new_array(ctx, doc, 4); }));
  mupdf::guarded(ctx, [&] {
    pdf_obj* old = pdf_dict_get(ctx, page->obj, PDF_NAME(Contents));
    pdf_array_push(ctx, array.get(), first.get());
    if (pdf_is_array(ctx, old)) {
      for (int i = 0, n = pdf_array_len(ctx, old); i < n; ++i)
        pdf_array_push(ctx, array.get(), pdf_array_get(ctx, old, i));
    } else if (old) {
      pdf_array_push(ctx, array.get(), old);
    }
    pdf_array_push(ctx, array.get(), last.get());
    pdf_dict_put(ctx, page->obj, PDF_NAME(Contents), array.get());
  });
}

}  // namespace redact
