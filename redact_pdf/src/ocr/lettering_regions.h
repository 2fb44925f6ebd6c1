#pragma once
// Where lettering can stand in a render: shapes of a glyph's size that stand in rows, at any
// angle, found as connected components. Dark on light (on white, grey, a noisy underlay) and
// light on dark (white letters on a band) are both looked for; long straight lines are set
// aside first, so that letters touching a frame or a dimension line stay glyphs.
#include <mupdf/fitz.h>

#include <vector>

#include "grey_image.h"

namespace redact {

struct LetteringRegion {
  fz_irect box;  // pixels of the image, with a margin around the lettering
  // The direction of its longest straight row of glyphs, in degrees from the image's x axis
  // towards its y axis, in (-90, 90]; 0 where no row is long and straight enough to tell.
  float angle = 0;
  int glyphs = 0;  // in that row; 0 where none was measured
  int shapes = 0;  // glyph-sized shapes in the region, a word whose letters touch as one
};

// Regions apart from one another. An image with no such shapes gives none.
std::vector<LetteringRegion> lettering_regions(const GreyImage& image);

}  // namespace redact
