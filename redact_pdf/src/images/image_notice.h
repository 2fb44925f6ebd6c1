#pragma once
// What the result tells of a page that lost an image covering most of it.
#include <string>

#include "redact_pdf/job_options.h"

namespace redact {

// One line, "page N: ..." with N counted from 1, worded so that the blanked page cannot pass
// for a finished drawing.
std::string lost_image_notice(int page_index, ImageHandling images);

}  // namespace redact
