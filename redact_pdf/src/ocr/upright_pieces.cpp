#include "upright_pieces.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "ocr_service.h"
#include "redact_pdf/text.h"

namespace redact {

namespace {

// Rows within this many degrees of an axis are read as they stand: Tesseract levels a small skew.
constexpr float kLevel = 8;
// Slanted regions up to this size are turned level (a street name along a line; a region as large
// as a sheet is read as it stands).
constexpr double kMostSlantedPixels = 4e6;
// A word read the right way up is read at 85 to 95, upside down or mirrored at 0 to 50 (some
// letters read either way).
constexpr float kConfident = 60;
// Readings that hold fewer confident characters than this share of the region's shapes leave
// lettering unread.
constexpr double kExplained = 0.7;
// A sheet read whole holds shapes that are no lettering (hatching, symbols, a scan's specks) in
// rows: there only readings that hold almost nothing count so, as of a sheet scanned upside
// down. Each region of a scan read anew costs more than the whole sheet read once.
constexpr double kWholeExplained = 0.25;

double pixels(const fz_irect& r) { return double(r.x1 - r.x0) * double(r.y1 - r.y0); }

bool slanted(const LetteringRegion& r) {
  const float off = std::fabs(r.angle);
  return r.glyphs > 0 && std::min(off, 90 - off) > kLevel && pixels(r.box) <= kMostSlantedPixels;
}

// The axes along which the region's rows may run, as LetteringRegion::angle: its longest row's
// (the nearer of x and y where it is read as it stands), or where none was measured the longer
// side of its box, or both sides of a square one.
std::vector<float> row_axes(const LetteringRegion& r) {
  if (r.glyphs > 0) return {slanted(r) ? r.angle : std::fabs(r.angle) <= 45 ? 0.f : 90.f};
  const int w = r.box.x1 - r.box.x0, h = r.box.y1 - r.box.y0;
  if (2 * w >= 3 * h) return {0};
  if (2 * h >= 3 * w) return {90};
  return {0, 90};
}

// The image turned so that rows along the axis run across it, one way up or the other.
GreyImage levelled(const GreyImage& image, float axis, fz_matrix* to_source) {
  if (axis == 0) {
    *to_source = fz_identity;
    return image;
  }
  if (axis == 90) {
    *to_source = turned_clockwise_to_source(image.height);
    return turned_clockwise(image);
  }
  return rotated(image, -axis, to_source);
}

// The ways a levelled image is read: as it is, turned half round, mirrored, mirrored and
// turned half round.
enum Way { kAsLevelled, kHalfTurn, kMirrored, kMirroredHalfTurn };

void add_ways(std::vector<Piece>& pieces, const GreyImage& region, float axis,
              const std::vector<Way>& ways, fz_matrix region_to_visible) {
  fz_matrix level_to_region;
  const GreyImage level = levelled(region, axis, &level_to_region);
  const fz_matrix level_to_visible = fz_concat(level_to_region, region_to_visible);
  // Both mirrored ways start from one mirrored image.
  std::optional<GreyImage> plain;
  fz_matrix unmirror = fz_identity;
  for (const Way w : ways) {
    fz_matrix to_level = fz_identity;
    GreyImage image;
    if (w == kAsLevelled) {
      image = level;
    } else if (w == kHalfTurn) {
      image = turned_half(level, &to_level);
    } else {
      if (!plain) plain = mirrored(level, &unmirror);
      to_level = unmirror;
      if (w == kMirrored) {
        image = *plain;
      } else {
        fz_matrix unturn;
        image = turned_half(*plain, &unturn);
        to_level = fz_concat(unturn, unmirror);
      }
    }
    pieces.push_back({std::move(image), fz_concat(to_level, level_to_visible), std::nullopt});
  }
}

// Reads the pieces from `first` on with the first model, keeping the words with them.
void read_first_model(std::vector<Piece>& pieces, size_t first, OcrService& service) {
  std::vector<const GreyImage*> images;
  for (size_t i = first; i < pieces.size(); ++i) images.push_back(&pieces[i].image);
  std::vector<std::vector<OcrWord>> read = service.read(images, 0);
  for (size_t i = first; i < pieces.size(); ++i)
    pieces[i].first_model_words = std::move(read[i - first]);
}

}  // namespace

double confident_characters(const std::vector<OcrWord>& words) {
  double sum = 0;
  for (const OcrWord& word : words)
    if (word.confidence >= kConfident)
      for (const char32_t c : text::code_points(word.text)) sum += u_isalnum(UChar32(c)) ? 1 : 0;
  return sum;
}

namespace {

// What the pieces from `from` to `to` read with confidence.
double confident_in(const std::vector<Piece>& pieces, size_t from, size_t to) {
  double confident = 0;
  for (size_t p = from; p < to; ++p)
    confident += confident_characters(*pieces[p].first_model_words);
  return confident;
}

// The ways of the region along its rows' axes that a reading may still lack: along a level
// axis `level`, along a slanted one `slanted`.
void add_other_ways(std::vector<Piece>& pieces, const GreyImage& image, const LetteringRegion& r,
                    fz_matrix to_visible, const std::vector<Way>& level,
                    const std::vector<Way>& slanted) {
  for (const float axis : row_axes(r))
    add_ways(pieces, image, axis, axis == 0 || axis == 90 ? level : slanted, to_visible);
}

}  // namespace

void add_upright_pieces(std::vector<Piece>& pieces, const GreyImage& tile,
                        const std::vector<LetteringRegion>& regions, fz_matrix tile_to_visible,
                        OcrService& service) {
  const size_t first = pieces.size();
  std::vector<GreyImage> images;
  std::vector<fz_matrix> to_visible;
  std::vector<size_t> first_piece;
  for (const LetteringRegion& r : regions) {
    images.push_back(cropped(tile, r.box));
    to_visible.push_back(
        fz_concat(fz_translate(float(r.box.x0), float(r.box.y0)), tile_to_visible));
    first_piece.push_back(pieces.size());
    add_ways(pieces, images.back(), 0, {kAsLevelled}, to_visible.back());
    add_ways(pieces, images.back(), 90, {kAsLevelled}, to_visible.back());
    if (slanted(r))
      add_ways(pieces, images.back(), r.angle, {kAsLevelled, kHalfTurn}, to_visible.back());
  }
  first_piece.push_back(pieces.size());
  read_first_model(pieces, first, service);
  // Where the readings explain too little, the other ways along the rows' axis.
  const size_t others = pieces.size();
  for (size_t i = 0; i < regions.size(); ++i) {
    if (confident_in(pieces, first_piece[i], first_piece[i + 1]) >= kExplained * regions[i].shapes)
      continue;
    // The ways not read yet: a slanted axis was read both ways up.
    add_other_ways(pieces, images[i], regions[i], to_visible[i],
                   {kHalfTurn, kMirrored, kMirroredHalfTurn}, {kMirrored, kMirroredHalfTurn});
  }
  read_first_model(pieces, others, service);
}

void add_whole_tile(std::vector<Piece>& pieces, const GreyImage& tile,
                    const std::vector<LetteringRegion>& regions, fz_matrix tile_to_visible,
                    OcrService& service) {
  const size_t first = pieces.size();
  add_ways(pieces, tile, 0, {kAsLevelled}, tile_to_visible);
  add_ways(pieces, tile, 90, {kAsLevelled}, tile_to_visible);
  read_first_model(pieces, first, service);
  int shapes = 0;
  for (const LetteringRegion& r : regions) shapes += r.shapes;
  if (confident_in(pieces, first, pieces.size()) >= kWholeExplained * shapes) return;
  // Scanned upside down: read turned half round too. Paper is never scanned mirrored.
  const size_t others = pieces.size();
  add_ways(pieces, tile, 0, {kHalfTurn}, tile_to_visible);
  add_ways(pieces, tile, 90, {kHalfTurn}, tile_to_visible);
  read_first_model(pieces, others, service);
}

}  // namespace redact
