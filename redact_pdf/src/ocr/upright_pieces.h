#pragma once
// Each region of lettering read as it stands and turned a quarter, and where its rows are
// slanted also turned level either way up. Where those readings hold too few of the region's
// glyphs with confidence, its lettering lies some other way: upside down, or mirrored as a
// board's bottom side is printed. Then the other ways along its rows' axis (from the region's
// shape) are read too, so that lettering every way stands upright in some reading while a
// region read well upright costs no more.
#include <mupdf/fitz.h>

#include <optional>
#include <vector>

#include "grey_image.h"
#include "lettering_regions.h"
#include "tesseract_reader.h"

namespace redact {

class OcrService;

// What the reader reads, and where its pixels lie in visible space.
struct Piece {
  GreyImage image;
  fz_matrix to_visible;
  // What the service's first model read on it already, while its way up was found.
  std::optional<std::vector<OcrWord>> first_model_words;
};

// Adds the pieces of the tile's regions, each read (with the service's first model) as far as
// needed to find its way up. Throws OcrError.
void add_upright_pieces(std::vector<Piece>& pieces, const GreyImage& tile,
                        const std::vector<LetteringRegion>& regions, fz_matrix tile_to_visible,
                        OcrService& service);

// Adds a tile read whole (a scan, or a tile nearly all lettering), as it stands and turned a
// quarter, and where those readings hold almost nothing of its regions' shapes with confidence
// (a sheet scanned upside down) also turned half round both ways. Throws OcrError.
void add_whole_tile(std::vector<Piece>& pieces, const GreyImage& tile,
                    const std::vector<LetteringRegion>& regions, fz_matrix tile_to_visible,
                    OcrService& service);

// How much of a reading was read with confidence: the letters and digits of its words read so
// (blanks and strokes of a frame are read confidently as spaces and bars).
double confident_characters(const std::vector<OcrWord>& words);

}  // namespace redact
