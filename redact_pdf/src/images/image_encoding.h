#pragma once
// Blanked samples stored again, in the kind of coding their source had: a JPEG stays a JPEG, a
// fax or JBIG2 scan becomes a Group 4 fax, anything else is deflated; the bit depth is kept.
#include <mupdf/fitz.h>

#include "image_samples.h"

namespace redact {

// A new image of the samples with the source's colour space, decode array, resolution and
// interpolation, masked by mask (nullptr for none; a reference of its own is taken). The
// source's metadata does not come along. Returns a new reference; throws PdfError or
// std::runtime_error.
fz_image* image_from_samples(fz_context* ctx, fz_image* source, const SampleGrid& samples,
                             fz_image* mask);

}  // namespace redact
