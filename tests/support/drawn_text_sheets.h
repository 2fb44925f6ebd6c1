#pragma once
// A4 drawings that show a name a person reads but no text extractor finds: drawn as glyph
// outlines (filled, or stroked as CAD lettering is), painted into an image (deflated or JPEG),
// shown through a font whose /ToUnicode lies, or scanned with the whole page. Around the name
// each keeps a frame, a title block of real text, the walls of a room and a neighbouring word
// drawn the same way as the name, so that tests can check that what is around the name stays.
#include <mupdf/fitz.h>

#include <string>
#include <vector>

#include "second_reader.h"

namespace fixture {

enum class DrawnAs {
  filled_outlines,
  stroked_outlines,
  flate_image,
  jpeg_image,
  lying_font,    // text extractors read every letter 13 places on (lying_reading)
  scanned_page,  // one page-size grey JPEG at 150 dpi, title block and all
};

struct DrawnWords {
  std::string name = "Hargreaves";      // what the stoplist holds
  std::string neighbour = "Elevation";  // no term; drawn the same way, upright, below the name
  double size = 12;                     // points
  int turn = 0;  // of the name: 0, or 90 to read bottom to top left of the room
};

struct DrawnTextSheet {
  std::string pdf;  // the file's bytes
  // Where the name and its neighbour are drawn: the page as displayed, in points from its
  // top-left corner, as pdftotext_words and tesseract_placed_words give boxes.
  Box name, neighbour;
  // The title block's words written as real text, which extractors read (none on the scan).
  std::vector<std::string> text_words;
};

DrawnTextSheet drawn_text_sheet(fz_context* ctx, DrawnAs how, const DrawnWords& words = {});

// The name of the way of drawing, for test names and messages.
std::string drawn_as_name(DrawnAs how);

}  // namespace fixture
