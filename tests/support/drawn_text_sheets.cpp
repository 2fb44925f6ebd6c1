/*
 * Builds a one-page A4 landscape PDF whose name and neighbour word are drawn in the chosen way,
 * and reports where both lie. The boxes handed back and the drawing start from the same fixed
 * places, so they agree. Every way but the scan yields a content string for the two words, which
 * the same line art and title text then follow. The scan renders all of it into one page-size
 * image and returns early.
 */
#include "drawn_text_sheets.h"

#include <algorithm>
#include <stdexcept>

#include "glyph_outlines.h"
#include "grey_raster.h"
#include "lying_font.h"
#include "pdf_builder.h"

namespace fixture {

namespace {

constexpr double kWidth = 842, kHeight = 595;  // A4 landscape
constexpr int kLabelDpi = 200, kScanDpi = 150;

// The frame, a title block of boxes along the lower right corner, and a room with a dimension
// line: what surrounds the name.
std::string line_art() {
  std::string c = rect_stroke(20, 20, 802, 555, 1.2);
  c += rect_stroke(622, 20, 200, 150, 1) + line(622, 70, 822, 70) + line(622, 120, 822, 120) +
       line(722, 20, 722, 70);
  c += rect_stroke(120, 160, 360, 300, 1.5) + line(300, 160, 300, 330, 0.8) +
       line(300, 330, 480, 330, 0.8);
  c +=
      line(120, 120, 480, 120, 0.5) + line(120, 114, 120, 126, 0.5) + line(480, 114, 480, 126, 0.5);
  return c;
}

// Must stay in step with title_text: each word here stands there as a whole word. The "4" and
// "1:50" are left out.
const std::vector<std::string>& title_words() {
  static const std::vector<std::string> words = {"Section", "Sheet", "Scale"};
  return words;
}

std::string title_text() {
  return text(632, 138, 12, "Section") + text(632, 88, 12, "Sheet 4") + text(632, 38, 12, "Scale") +
         text(732, 38, 12, "1:50");
}

// At size 12 the turned name covers x 88.6 to 103, clear of the room's wall at 120. Any other turn
// throws here, before anything is drawn.
Lettering name_place(const DrawnWords& w) {
  if (w.turn == 90) return {100, 200, w.size, 90};  // left of the room's wall, reading up
  if (w.turn != 0) throw std::invalid_argument("a drawn name turns 0 or 90 degrees");
  return {160, 400, w.size, 0};
}
// The baseline lies 25 points under the upright name's. Each box is 1.2 times the size high, so
// the two stay apart up to a size of about 20.
Lettering neighbour_place(const DrawnWords& w) { return {160, 375, w.size, 0}; }

// PDF counts y up from the bottom, displayed boxes count down from the top, so the top edge comes
// from y1. The upright name at size 12 spans 397 to 411.4 and becomes 183.6 to 198.
Box displayed(const UserBox& b) { return {b.x0, kHeight - b.y1, b.x1, kHeight - b.y0}; }

UserBox around(const UserBox& a, const UserBox& b, double margin) {
  return {std::min(a.x0, b.x0) - margin, std::min(a.y0, b.y0) - margin,
          std::max(a.x1, b.x1) + margin, std::max(a.y1, b.y1) + margin};
}

std::string filled_words(fz_context* ctx, const DrawnWords& w) {
  return filled_lettering(ctx, w.name, name_place(w)) +
         filled_lettering(ctx, w.neighbour, neighbour_place(w));
}

// Paper is never white nor toner black on a scan.
void paper_tone(GreyPixels& pixels) {
  // Maps 0 to 10 and 255 to 238. The product is computed as an int, so it does not wrap at a byte.
  for (unsigned char& v : pixels.data) v = static_cast<unsigned char>(10 + v * 228 / 255);
}

// Adds the image as an extra object named `name` in the page's XObject resources.
void add_image(PdfBuilder& pdf, Page& page, const std::string& name, const std::string& object) {
  // The number written into the resources is the object count after the push, so the push must
  // come first.
  pdf.objects.push_back(object);
  page.xobject_entries += " /" + name + " {obj:" + std::to_string(pdf.objects.size()) + "}";
}

}  // namespace

DrawnTextSheet drawn_text_sheet(fz_context* ctx, DrawnAs how, const DrawnWords& words) {
  const UserBox name_box = lettering_box(ctx, words.name, name_place(words));
  const UserBox neighbour_box = lettering_box(ctx, words.neighbour, neighbour_place(words));
  DrawnTextSheet sheet{"", displayed(name_box), displayed(neighbour_box), title_words()};

  PdfBuilder pdf;
  Page& page = pdf.add_page(kWidth, kHeight);
  std::string drawn;  // the name and its neighbour
  switch (how) {
    case DrawnAs::filled_outlines:
      drawn = filled_words(ctx, words);
      break;
    case DrawnAs::stroked_outlines: {
      const double width = 0.07 * words.size;  // close to Helvetica's stems: letters stay open
      drawn = stroked_lettering(ctx, words.name, name_place(words), width) +
              stroked_lettering(ctx, words.neighbour, neighbour_place(words), width);
      break;
    }
    case DrawnAs::flate_image:
    case DrawnAs::jpeg_image: {
      // With a turned name the two words lie on either side of the wall at x 120, and this area
      // spans it.
      const UserBox area = around(name_box, neighbour_box, 6);
      const GreyPixels label = render_grey(ctx, filled_words(ctx, words), area, kLabelDpi);
      add_image(pdf, page, "Label",
                grey_image_object(
                    label, how == DrawnAs::jpeg_image ? ImageCoding::jpeg : ImageCoding::flate));
      drawn = draw_image("Label", area);  // drawn first: the room's wall lies over its white
      break;
    }
    case DrawnAs::lying_font:
      add_lying_font(pdf, page, "FL");
      drawn = shown_text("FL", words.name, name_place(words)) +
              shown_text("FL", words.neighbour, neighbour_place(words));
      break;
    case DrawnAs::scanned_page: {
      const UserBox whole{0, 0, kWidth, kHeight};
      GreyPixels scan =
          render_grey(ctx, line_art() + title_text() + filled_words(ctx, words), whole, kScanDpi);
      paper_tone(scan);
      add_image(pdf, page, "Scan", grey_image_object(scan, ImageCoding::jpeg, 75));
      page.content = draw_image("Scan", whole);
      // The title block is only pixels here, so no word is left for a text extractor to find.
      sheet.text_words.clear();
      sheet.pdf = pdf.bytes();
      return sheet;
    }
  }
  page.content = drawn + line_art() + title_text();
  sheet.pdf = pdf.bytes();
  return sheet;
}

std::string drawn_as_name(DrawnAs how) {
  switch (how) {
    case DrawnAs::filled_outlines:
      return "filled_outlines";
    case DrawnAs::stroked_outlines:
      return "stroked_outlines";
    case DrawnAs::flate_image:
      return "flate_image";
    case DrawnAs::jpeg_image:
      return "jpeg_image";
    case DrawnAs::lying_font:
      return "lying_font";
    case DrawnAs::scanned_page:
      return "scanned_page";
  }
  return "unknown";
}

}  // namespace fixture
