#pragma once
// Content as CAD programs write it, in one of their ways: lines stroked or filled as thin
// polygons, lettering as text or as glyph outlines. Coordinates are PDF user space of the sheet
// as it is displayed (y up).
#include <mupdf/fitz.h>

#include <string>
#include <utility>
#include <vector>

namespace fixture {

enum class LineStyle { stroked, filled };
enum class TextStyle { real, filled_outlines, stroked_outlines };

class CadPen {
 public:
  CadPen(fz_context* ctx, LineStyle lines, TextStyle text)
      : ctx_(ctx), lines_(lines), text_(text) {}

  void line(double x0, double y0, double x1, double y1, double width);
  // A chain of dashes, as centre lines and hidden edges are drawn.
  void dashed(double x0, double y0, double x1, double y1, double width, double dash, double gap);
  void rect(double x0, double y0, double x1, double y1, double width);  // by opposite corners
  void circle(double cx, double cy, double r, double width);
  void fill_rect(double x0, double y0, double x1, double y1);
  void fill_polygon(const std::vector<std::pair<double, double>>& corners);
  // Lettering with its baseline from (x, y); turned 90 degrees it reads bottom to top.
  void text(double x, double y, double size, const std::string& s, int turn = 0);
  // Lettering centred on (cx, baseline y).
  void text_centred(double cx, double y, double size, const std::string& s);
  double text_width(const std::string& s, double size) const;
  // Content written by hand, drawn as it is (an image, a clip).
  void raw(const std::string& content) { content_ += content; }

  bool real_text() const { return text_ == TextStyle::real; }
  const std::string& content() const { return content_; }

 private:
  fz_context* ctx_;
  LineStyle lines_;
  TextStyle text_;
  std::string content_;
};

}  // namespace fixture
