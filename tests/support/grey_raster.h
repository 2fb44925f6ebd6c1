#pragma once
// Content drawn into grey pixels by MuPDF, and those pixels as an image XObject: text that a
// person reads on the page while no text extractor finds it.
#include <mupdf/fitz.h>

#include <string>
#include <vector>

#include "glyph_outlines.h"

namespace fixture {

// Grey 8-bit pixels, rows top to bottom without padding; 255 is white.
struct GreyPixels {
  int width = 0, height = 0;
  std::vector<unsigned char> data;
};

// The content (PDF operators; /F1 is Helvetica) drawn on white over the area of user space,
// at that resolution.
GreyPixels render_grey(fz_context* ctx, const std::string& content, const UserBox& area, int dpi);

// How an image's pixels are stored: deflated, or JPEG (lossy, as scanners write).
enum class ImageCoding { flate, jpeg };

// An image XObject of the pixels: the body of its object, dictionary and stream.
std::string grey_image_object(const GreyPixels& pixels, ImageCoding coding, int jpeg_quality = 90);

// Content that draws the image XObject of that name over the area.
std::string draw_image(const std::string& name, const UserBox& area);

}  // namespace fixture
