#include "font_truth.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "grey_image.h"
#include "ocr_service.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/text.h"

namespace redact {

namespace {

// The glyphs a font shows on the page with what its mapping says each one is.
struct UsedGlyphs {
  std::map<int, std::u32string> spelled;  // by glyph id
  bool unusable = false;                  // Type 3, no usable mapping, or one glyph mapped two ways
};

using UsedFonts = std::map<fz_font*, UsedGlyphs>;

struct CollectDevice {
  fz_device super;
  UsedFonts* fonts;
};

bool usable(int ucs) {
  return ucs >= 0x20 && ucs != 0xFFFD && !(ucs >= 0xE000 && ucs <= 0xF8FF) && ucs < 0xF0000;
}

void collect(fz_context* ctx, fz_device* dev, const fz_text* text) {
  UsedFonts& fonts = *reinterpret_cast<CollectDevice*>(dev)->fonts;
  try {
    for (const fz_text_span* span = text->head; span; span = span->next) {
      UsedGlyphs& used = fonts[span->font];
      if (fz_font_t3_procs(ctx, span->font)) used.unusable = true;
      if (used.unusable) continue;
      for (int i = 0; i < span->len; ++i) {
        const int gid = span->items[i].gid;
        if (gid < 0) continue;
        std::u32string spelled;
        for (int j = i; j < span->len && (j == i || span->items[j].gid < 0); ++j) {
          if (!usable(span->items[j].ucs)) used.unusable = true;
          spelled += char32_t(span->items[j].ucs);
        }
        auto [at, fresh] = used.spelled.try_emplace(gid, spelled);
        if (!fresh && at->second != spelled) used.unusable = true;
      }
    }
  } catch (...) {
    fz_throw(ctx, FZ_ERROR_GENERIC, "out of memory collecting fonts");
  }
}

UsedFonts fonts_shown(fz_context* ctx, fz_display_list* list) {
  UsedFonts fonts;
  mupdf::guarded(ctx, [&] {
    auto* dev = reinterpret_cast<CollectDevice*>(fz_new_device_of_size(ctx, sizeof(CollectDevice)));
    dev->fonts = &fonts;
    dev->super.fill_text = [](fz_context* c, fz_device* d, const fz_text* t, fz_matrix,
                              fz_colorspace*, const float*, float,
                              fz_color_params) { collect(c, d, t); };
    dev->super.stroke_text = [](fz_context* c, fz_device* d, const fz_text* t,
                                const fz_stroke_state*, fz_matrix, fz_colorspace*, const float*,
                                float, fz_color_params) { collect(c, d, t); };
    fz_try(ctx) {
      fz_run_display_list(ctx, list, &dev->super, fz_identity, fz_infinite_rect, nullptr);
      fz_close_device(ctx, &dev->super);
    }
    fz_always(ctx) fz_drop_device(ctx, &dev->super);
    fz_catch(ctx) fz_rethrow(ctx);
  });
  return fonts;
}

// Letters and digits only, in one case, with the shapes a reader cannot tell apart alone made
// one: what a drawn glyph and its mapping must agree on.
std::u32string comparable(const std::u32string& s) {
  std::u32string out;
  for (char32_t c : s) {
    if (!u_isalnum(UChar32(c))) continue;
    c = char32_t(u_tolower(UChar32(c)));
    if (c == U'0') c = U'o';
    if (c == U'1' || c == U'i' || c == U'|') c = U'l';
    out += c;
  }
  return out;
}

// Every glyph read as its mapping says, in order. The reader may see a stray mark between two
// glyphs; a glyph that shows another letter than it claims leaves its claim unread.
bool reads_as(const std::u32string& seen, const std::u32string& claimed) {
  size_t at = 0;
  for (const char32_t c : seen)
    if (at < claimed.size() && c == claimed[at]) ++at;
  return at == claimed.size() && seen.size() <= claimed.size() + claimed.size() / 10 + 1;
}

// The probe: the font's glyphs drawn large in words of a few, lines of a few words.
constexpr float kEm = 40;  // pixels
constexpr int kGlyphsPerWord = 5, kWordsPerLine = 8;
constexpr size_t kMostGlyphs = 400;  // a font showing more is left in the render

struct Placed {
  int gid;
  float x, y;
};

struct Probe {
  std::vector<Placed> glyphs;
  fz_irect box;
  std::u32string expected;
};

Probe lay_out(fz_context* ctx, fz_font* font, const UsedGlyphs& used) {
  std::vector<std::pair<std::u32string, int>> order;
  for (const auto& [gid, spelled] : used.spelled)
    if (!std::all_of(spelled.begin(), spelled.end(),
                     [](char32_t c) { return text::is_whitespace(c); }))
      order.emplace_back(spelled, gid);
  std::sort(order.begin(), order.end());
  Probe probe;
  float x = kEm, y = 1.5f * kEm, widest = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && i % (kGlyphsPerWord * kWordsPerLine) == 0) {
      x = kEm, y += 1.8f * kEm;
    } else if (i > 0 && i % kGlyphsPerWord == 0) {
      x += kEm;
    }
    probe.glyphs.push_back({order[i].second, x, y});
    probe.expected += order[i].first;
    const float advance =
        mupdf::guarded(ctx, [&] { return fz_advance_glyph(ctx, font, order[i].second, 0); });
    x += std::max(advance, 0.3f) * kEm + 0.08f * kEm;
    widest = std::max(widest, x);
  }
  probe.box = {0, 0, int(std::ceil(widest + kEm)), int(std::ceil(y + kEm))};
  return probe;
}

GreyImage render_probe(fz_context* ctx, fz_font* font, const Probe& probe) {
  return render_grey(ctx, probe.box, [&](fz_device* dev) {
    fz_text* text = fz_new_text(ctx);
    fz_try(ctx) {
      for (const Placed& g : probe.glyphs)
        fz_show_glyph(ctx, text, font, fz_make_matrix(kEm, 0, 0, -kEm, g.x, g.y), g.gid, 0, 0, 0,
                      FZ_BIDI_LTR, FZ_LANG_UNSET);
      const float black = 0;
      fz_fill_text(ctx, dev, text, fz_identity, fz_device_gray(ctx), &black, 1,
                   fz_default_color_params);
    }
    fz_always(ctx) fz_drop_text(ctx, text);
    fz_catch(ctx) fz_rethrow(ctx);
  });
}

std::string verdict_key(fz_context* ctx, fz_font* font, const UsedGlyphs& used) {
  unsigned char digest[16];
  mupdf::guarded(ctx, [&] { fz_font_digest(ctx, font, digest); });
  std::string key(reinterpret_cast<const char*>(digest), sizeof digest);
  key += fz_font_name(ctx, font);
  for (const auto& [gid, spelled] : used.spelled) {
    key += '\0' + std::to_string(gid) + ':';
    for (const char32_t c : spelled) key += std::to_string(unsigned(c)) + ',';
  }
  return key;
}

}  // namespace

std::set<fz_font*> truthful_fonts(fz_context* ctx, fz_display_list* list, OcrService& service) {
  const UsedFonts fonts = fonts_shown(ctx, list);
  std::set<fz_font*> truthful;
  std::vector<fz_font*> asked;
  std::vector<std::string> keys;
  std::vector<Probe> probes;
  std::vector<GreyImage> images;
  for (const auto& [font, used] : fonts) {
    if (used.unusable || used.spelled.empty() || used.spelled.size() > kMostGlyphs) continue;
    std::string key = verdict_key(ctx, font, used);
    if (const std::optional<bool> known = service.font_verdict(key)) {
      if (*known) truthful.insert(font);
      continue;
    }
    Probe probe = lay_out(ctx, font, used);
    images.push_back(render_probe(ctx, font, probe));
    asked.push_back(font);
    keys.push_back(std::move(key));
    probes.push_back(std::move(probe));
  }
  std::vector<const GreyImage*> pointers;
  for (const GreyImage& image : images) pointers.push_back(&image);
  const std::vector<std::vector<OcrWord>> read = service.read(pointers);
  for (size_t i = 0; i < asked.size(); ++i) {
    std::u32string seen;
    for (const OcrWord& word : read[i]) seen += text::code_points(word.text);
    const bool tells_truth = reads_as(comparable(seen), comparable(probes[i].expected));
    service.keep_font_verdict(keys[i], tells_truth);
    if (tells_truth) truthful.insert(asked[i]);
  }
  return truthful;
}

}  // namespace redact
