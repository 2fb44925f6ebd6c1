#pragma once
// The sample value a blanked pixel takes, in the image's own sample space (before its decode
// array and palette), and which images this knows well enough to blank at all.
#include <mupdf/fitz.h>

#include <optional>
#include <vector>

namespace redact {

enum class ImageRole {
  Picture,  // drawn in its colours: blanked pixels show black
  Stencil,  // an /ImageMask drawn on its own: blanked pixels paint nothing
  Mask,     // another image's /SMask or /Mask: blanked pixels let the blanked image show
};

// One value per component, each below 2^bpc; nothing when the image is of a kind that is not
// blanked but removed whole (colour-keyed or matted, JPEG 2000, an unusual colour space or
// bit depth, an indexed image with its own decode array).
std::optional<std::vector<unsigned>> blank_samples(fz_context* ctx, fz_image* image,
                                                   ImageRole role);

}  // namespace redact
