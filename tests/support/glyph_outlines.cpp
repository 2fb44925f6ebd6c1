#include "glyph_outlines.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace fixture {

namespace {

using redact::mupdf::guarded;

// Helvetica's reach above and below the baseline, in ems, with room for accents.
constexpr double kAscent = 0.95, kDescent = 0.25;

struct Glyph {
  fz_font* font;  // borrowed: the base font or one of MuPDF's cached fallbacks
  int gid;
  float advance;  // ems
};

// The glyphs that draw the text, each from the first font that has it.
std::vector<Glyph> glyphs_of(fz_context* ctx, fz_font* base, const std::string& utf8) {
  std::vector<Glyph> glyphs;
  bool right_to_left = false;
  for (size_t i = 0; i < utf8.size();) {
    int rune = 0;
    i += size_t(fz_chartorune(&rune, utf8.c_str() + i));
    Glyph g{base, 0, 0};
    g.gid = guarded(
        ctx, [&] { return fz_encode_character_with_fallback(ctx, base, rune, 0, 0, &g.font); });
    g.advance = guarded(ctx, [&] { return fz_advance_glyph(ctx, g.font, g.gid, 0); });
    glyphs.push_back(g);
    right_to_left |= rune >= 0x590 && rune <= 0x5FF;
  }
  // A Hebrew word is laid out from its right end: the pen meets its last letter first.
  if (right_to_left) std::reverse(glyphs.begin(), glyphs.end());
  return glyphs;
}

redact::mupdf::Font helvetica(fz_context* ctx) {
  return {ctx, guarded(ctx, [&] { return fz_new_base14_font(ctx, "Helvetica"); })};
}

// Glyph space (one em) to user space for a glyph whose origin lies `pen` ems along the baseline.
fz_matrix glyph_matrix(const Lettering& at, double pen) {
  const float s = float(at.size);
  fz_matrix m = at.turn == 90 ? fz_make_matrix(0, s, -s, 0, 0, 0) : fz_scale(s, s);
  const fz_point origin = fz_transform_vector(fz_make_point(float(pen), 0), m);
  m.e = float(at.x) + origin.x;
  m.f = float(at.y) + origin.y;
  return m;
}

// Path walker callbacks: each writes its content operator into the fz_buffer it is handed.
void move_to(fz_context* ctx, void* out, float x, float y) {
  fz_append_printf(ctx, static_cast<fz_buffer*>(out), "%g %g m\n", x, y);
}
void line_to(fz_context* ctx, void* out, float x, float y) {
  fz_append_printf(ctx, static_cast<fz_buffer*>(out), "%g %g l\n", x, y);
}
void curve_to(fz_context* ctx, void* out, float x1, float y1, float x2, float y2, float x3,
              float y3) {
  fz_append_printf(ctx, static_cast<fz_buffer*>(out), "%g %g %g %g %g %g c\n", x1, y1, x2, y2, x3,
                   y3);
}
void close_path(fz_context* ctx, void* out) {
  fz_append_string(ctx, static_cast<fz_buffer*>(out), "h\n");
}

// Every glyph's outline, each painted with `paint` ("f" or "S").
std::string lettering(fz_context* ctx, const std::string& utf8, const Lettering& at,
                      const std::string& setup, const char* paint) {
  if (at.turn != 0 && at.turn != 90) throw std::invalid_argument("lettering turns 0 or 90 degrees");
  static const fz_path_walker walker = {move_to, line_to, curve_to, close_path,
                                        nullptr, nullptr, nullptr,  nullptr};
  const redact::mupdf::Font font = helvetica(ctx);
  const redact::mupdf::Buffer out(ctx, guarded(ctx, [&] { return fz_new_buffer(ctx, 4096); }));
  guarded(ctx, [&] { fz_append_string(ctx, out.get(), setup.c_str()); });
  double pen = 0;
  for (const Glyph& g : glyphs_of(ctx, font.get(), utf8)) {
    const fz_matrix m = glyph_matrix(at, pen);
    pen += g.advance;
    const redact::mupdf::Path path(
        ctx, guarded(ctx, [&] { return fz_outline_glyph(ctx, g.font, g.gid, m); }));
    if (!path) continue;  // a space draws nothing
    guarded(ctx, [&] {
      fz_walk_path(ctx, path.get(), &walker, out.get());
      fz_append_printf(ctx, out.get(), "%s\n", paint);
    });
  }
  guarded(ctx, [&] { fz_append_string(ctx, out.get(), "Q\n"); });
  unsigned char* data = nullptr;
  const size_t size = fz_buffer_storage(ctx, out.get(), &data);
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace

std::string filled_lettering(fz_context* ctx, const std::string& utf8, const Lettering& at) {
  return lettering(ctx, utf8, at, "q 0 g\n", "f");
}

std::string stroked_lettering(fz_context* ctx, const std::string& utf8, const Lettering& at,
                              double line_width) {
  return lettering(ctx, utf8, at, "q 0 G 1 j 1 J " + pdf_number(line_width) + " w\n", "S");
}

double lettering_width(fz_context* ctx, const std::string& utf8, double size) {
  const redact::mupdf::Font font = helvetica(ctx);
  double ems = 0;
  for (const Glyph& g : glyphs_of(ctx, font.get(), utf8)) ems += g.advance;
  return ems * size;
}

UserBox lettering_box(fz_context* ctx, const std::string& utf8, const Lettering& at) {
  const double along = lettering_width(ctx, utf8, at.size);
  const double up = kAscent * at.size, down = kDescent * at.size;
  if (at.turn == 90) return {at.x - up, at.y, at.x + down, at.y + along};
  return {at.x, at.y - down, at.x + along, at.y + up};
}

}  // namespace fixture
