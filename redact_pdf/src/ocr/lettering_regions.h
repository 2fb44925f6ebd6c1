#pragma once
// Where lettering can stand in a render: shapes of a glyph's size that stand in rows, at any
// angle, found as connected components. Dark on light (on white, grey, a noisy underlay) and
// light on dark (white letters on a band) are both looked for; long straight lines are set
// aside first, so that letters touching a frame or a dimension line stay glyphs.
#include <mupdf/fitz.h>

#include <vector>

#include "grey_image.h"

namespace redact {

// Boxes in the image's pixels, apart from one another, each with a margin around its lettering.
// An image with no such shapes gives none.
std::vector<fz_irect> lettering_regions(const GreyImage& image);

}  // namespace redact
