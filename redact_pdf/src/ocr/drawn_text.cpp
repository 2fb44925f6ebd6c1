#include "drawn_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "all_layers_shown.h"
#include "font_truth.h"
#include "lettering_regions.h"
#include "ocr_service.h"
#include "page_images.h"
#include "page_text.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/text.h"
#include "text_filter_device.h"
#include "upright_pieces.h"

namespace redact {

namespace {

// Renders larger than this on a side are read in overlapping tiles; the overlap is longer than
// a long name in drawing lettering, so that each word stands whole in some tile.
constexpr int kMaxTileSide = 10000;
constexpr int kTileOverlap = 800;
// Beyond this a page would take many minutes and gigabytes to read; it is refused instead.
constexpr double kMaxMegapixels = 300;

// Beyond this share of a tile in regions, the tile is read whole. Tesseract's layout analysis
// of a whole dense sheet costs many times that of its regions together, so only a tile that is
// nearly all lettering is.
constexpr double kWholeTileShare = 0.9;
// A page most of which one image covers is a scan: its lettering is read in the page's own
// layout, whole, since Tesseract reads a scan's small lettering less well out of its context.
constexpr double kScanShare = 0.5;

bool is_scan(fz_context* ctx, fz_display_list* list, fz_rect bounds) {
  const double page_area = double(bounds.x1 - bounds.x0) * double(bounds.y1 - bounds.y0);
  for (const fz_rect& box : display_list_image_boxes(ctx, list)) {
    const fz_rect shown = fz_intersect_rect(box, bounds);
    if (fz_is_empty_rect(shown)) continue;
    if (double(shown.x1 - shown.x0) * double(shown.y1 - shown.y0) >= kScanShare * page_area)
      return true;
  }
  return false;
}

std::vector<int> tile_starts(int from, int to) {
  std::vector<int> starts{from};
  while (starts.back() + kMaxTileSide < to)
    starts.push_back(starts.back() + kMaxTileSide - kTileOverlap);
  return starts;
}

void whiten(GreyImage& image, fz_irect tile, const std::vector<fz_rect>& blank, float scale) {
  for (const fz_rect& r : blank) {
    const fz_irect px = fz_round_rect(fz_transform_rect(r, fz_scale(scale, scale)));
    const int x0 = std::max(px.x0, tile.x0) - tile.x0, x1 = std::min(px.x1, tile.x1) - tile.x0;
    const int y0 = std::max(px.y0, tile.y0) - tile.y0, y1 = std::min(px.y1, tile.y1) - tile.y0;
    for (int y = y0; y < y1; ++y)
      std::fill_n(image.pixels.begin() + static_cast<long>(y) * image.width + x0, x1 - x0, 255);
  }
}

GreyImage render_tile(fz_context* ctx, fz_display_list* list, fz_irect box, float scale,
                      const std::set<fz_font*>& left_out) {
  return render_grey(ctx, box, [&](fz_device* dev) {
    if (left_out.empty()) {  // nothing to leave out: drawn as it stands
      fz_run_display_list(ctx, list, dev, fz_scale(scale, scale), fz_infinite_rect, nullptr);
      return;
    }
    fz_device* filter = new_text_filter_device(ctx, dev, left_out);
    fz_try(ctx) {
      fz_run_display_list(ctx, list, filter, fz_scale(scale, scale), fz_infinite_rect, nullptr);
      fz_close_device(ctx, filter);
    }
    fz_always(ctx) fz_drop_device(ctx, filter);
    fz_catch(ctx) fz_rethrow(ctx);
  });
}

// A tile read whole (a scan, or a tile nearly all lettering), or each of its regions turned
// upright.
void add_pieces(std::vector<Piece>& pieces, const GreyImage& tile, fz_matrix tile_to_visible,
                bool whole, OcrService& service) {
  const std::vector<LetteringRegion> regions = lettering_regions(tile);
  double area = 0;
  for (const LetteringRegion& r : regions)
    area += double(r.box.x1 - r.box.x0) * double(r.box.y1 - r.box.y0);
  if (whole || area > kWholeTileShare * double(tile.width) * double(tile.height))
    add_whole_tile(pieces, tile, regions, tile_to_visible, service);
  else
    add_upright_pieces(pieces, tile, regions, tile_to_visible, service);
}

void add_word(DrawnReading& text, std::map<std::tuple<int, int, bool>, size_t>& line_of,
              int image_index, const OcrWord& word, bool on_end, fz_matrix to_visible) {
  const std::u32string chars = text::code_points(word.text);
  if (chars.empty()) return;
  float x0 = float(word.x0), x1 = float(word.x1), y0 = float(word.y0), y1 = float(word.y1);
  const auto key = std::make_tuple(image_index, word.line, on_end);
  auto [it, fresh] = line_of.try_emplace(key, text.lines.size());
  if (fresh) {
    text.lines.emplace_back();
    const fz_point dir = fz_transform_vector(fz_make_point(1, 0), to_visible);
    const float length = std::hypot(dir.x, dir.y);
    text.lines.back().dir = fz_make_point(dir.x / length, dir.y / length);
  }
  ReadLine& line = text.lines[it->second];
  const auto point = [&](float x, float y) {
    return fz_transform_point(fz_make_point(x, y), to_visible);
  };
  const float size =
      std::hypot(point(x0, y1).x - point(x0, y0).x, point(x0, y1).y - point(x0, y0).y);
  const auto glyph = [&](char32_t c, float a, float b) {
    fz_quad q;
    q.ul = point(a, y0), q.ur = point(b, y0), q.ll = point(a, y1), q.lr = point(b, y1);
    line.glyphs.push_back({c, q, q.ll, size});
  };
  if (!line.glyphs.empty()) {
    // The gap between two words of a line, as a blank of its own.
    const fz_point before =
        fz_transform_point(line.glyphs.back().quad.lr, fz_invert_matrix(to_visible));
    glyph(U' ', std::min(before.x, x0), x0);
  }
  DrawnWord drawn{fz_transform_rect(fz_make_rect(x0, y0, x1, y1), to_visible), {}};
  const float step = (x1 - x0) / float(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) {
    glyph(chars[i], x0 + step * float(i), x0 + step * float(i + 1));
    drawn.letters.push_back(point(x0 + step * (float(i) + 0.5f), (y0 + y1) / 2));
  }
  text.words.push_back(std::move(drawn));
}

// The words read on the pieces as lines in visible space.
DrawnReading lay_out(const std::vector<std::vector<OcrWord>>& read,
                     const std::vector<Piece>& pieces) {
  DrawnReading text;
  std::map<std::tuple<int, int, bool>, size_t> line_of;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const int height = pieces[i].image.height;
    for (const OcrWord& word : read[i]) {
      if (!word.vertical) {
        add_word(text, line_of, int(i), word, false, pieces[i].to_visible);
        continue;
      }
      // A word the reader found standing on end is laid out as the image turned would show it.
      OcrWord turned_word = word;
      turned_word.x0 = height - word.y1, turned_word.x1 = height - word.y0;
      turned_word.y0 = word.x0, turned_word.y1 = word.x1;
      add_word(text, line_of, int(i), turned_word, true,
               fz_concat(turned_clockwise_to_source(height), pieces[i].to_visible));
    }
  }
  return text;
}

}  // namespace

DrawnText read_drawn_text(fz_context* ctx, fz_page* page, const std::vector<fz_rect>& blank,
                          OcrService& service) {
  const float scale = float(service.dpi()) / 72.0f;
  const fz_rect bounds = mupdf::guarded(ctx, [&] { return fz_bound_page(ctx, page); });
  const fz_irect whole = fz_round_rect(fz_transform_rect(bounds, fz_scale(scale, scale)));
  const double megapixels = double(whole.x1 - whole.x0) * double(whole.y1 - whole.y0) / 1e6;
  if (megapixels > kMaxMegapixels)
    throw OcrError("a page of " +
                   std::to_string(int(std::lround((bounds.x1 - bounds.x0) / 72 * 25.4))) + " x " +
                   std::to_string(int(std::lround((bounds.y1 - bounds.y0) / 72 * 25.4))) +
                   " mm is too large to read drawn text on at " + std::to_string(service.dpi()) +
                   " dpi (" + std::to_string(int(megapixels)) + " megapixels, the most is " +
                   std::to_string(int(kMaxMegapixels)) + "); turn OCR off for this file");
  DrawnText text;
  if (fz_is_empty_irect(whole)) return text;
  pdf_page* pdf = mupdf::guarded(ctx, [&] { return pdf_page_from_fz_page(ctx, page); });
  const AllLayersShown layers(ctx, pdf ? pdf->doc : nullptr);
  mupdf::DisplayList list(
      ctx, mupdf::guarded(ctx, [&] { return fz_new_display_list_from_page(ctx, page); }));
  // Text in a layer that is off is not in the text layer's reading: then all text is read here.
  const std::set<fz_font*> left_out =
      layers.any_was_off() ? std::set<fz_font*>{} : truthful_fonts(ctx, list.get(), service);

  const bool scan = is_scan(ctx, list.get(), bounds);
  std::vector<Piece> pieces;
  for (const int y : tile_starts(whole.y0, whole.y1))
    for (const int x : tile_starts(whole.x0, whole.x1)) {
      const fz_irect box{x, y, std::min(x + kMaxTileSide, whole.x1),
                         std::min(y + kMaxTileSide, whole.y1)};
      GreyImage tile = render_tile(ctx, list.get(), box, scale, left_out);
      whiten(tile, box, blank, scale);
      const fz_matrix tile_to_visible =
          fz_concat(fz_translate(float(box.x0), float(box.y0)), fz_scale(1 / scale, 1 / scale));
      add_pieces(pieces, tile, tile_to_visible, scan, service);
    }
  text.model_of_term = service.model_of_term();
  for (size_t model = 0; model < service.models(); ++model) {
    // What the first model read while each region's way up was found is not read again.
    std::vector<const GreyImage*> images;
    for (const Piece& piece : pieces)
      if (model > 0 || !piece.first_model_words) images.push_back(&piece.image);
    std::vector<std::vector<OcrWord>> read = service.read(images, model);
    std::vector<std::vector<OcrWord>> all;
    size_t next = 0;
    for (const Piece& piece : pieces)
      all.push_back(model == 0 && piece.first_model_words ? *piece.first_model_words
                                                          : std::move(read[next++]));
    text.readings.push_back(lay_out(all, pieces));
  }
  return text;
}

std::vector<std::vector<fz_rect>> search_drawn_text(const DrawnText& text,
                                                    const PageGeometry& geometry,
                                                    const std::vector<MatchTerm>& terms) {
  std::vector<std::optional<PageReading>> readings(text.readings.size());
  std::vector<std::vector<fz_rect>> found;
  for (size_t t = 0; t < terms.size(); ++t) {
    std::vector<fz_rect>& hits = found.emplace_back();
    const size_t model = t < text.model_of_term.size() ? text.model_of_term[t] : 0;
    if (model >= text.readings.size()) continue;  // a term no model can read
    const DrawnReading& drawn = text.readings[model];
    if (!readings[model]) readings[model].emplace(drawn.lines);
    for (const fz_rect& page_hit : search_reading(*readings[model], geometry, terms[t])) {
      const fz_rect hit = geometry.page_rect_to_visible(page_hit);
      fz_rect widened = hit;
      for (const DrawnWord& word : drawn.words)
        if (std::any_of(word.letters.begin(), word.letters.end(),
                        [&](fz_point p) { return fz_is_point_inside_rect(p, hit); }))
          widened = fz_union_rect(widened, word.box);
      hits.push_back(geometry.visible_rect_to_page(widened));
    }
  }
  return found;
}

}  // namespace redact
