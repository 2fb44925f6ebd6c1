#pragma once
// Tesseract alone on several threads: each thread with an engine of its own takes the next image
// in order, as the engine's readers take them from its queue. What the machine gives four
// readers at once, without anything of the engine around them.
#include <string>
#include <vector>

#include "grey_image.h"

namespace bench {

// Wall seconds to read every image on `threads` threads; engines are started before the clock.
double parallel_reading_seconds(const std::vector<const redact::GreyImage*>& images,
                                const std::string& languages, int threads, int dpi);

}  // namespace bench
