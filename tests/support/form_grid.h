#pragma once
// A ruled form laid out in millimetres from its lower left corner, as drawing standards give
// their title blocks: thin rules inside, a thick outline, lettering in the cells, a logo.
#include <string>
#include <vector>

#include "cad_pen.h"
#include "drawing_frame.h"
#include "glyph_outlines.h"

namespace fixture {

class FormGrid {
 public:
  // unit: points per millimetre of the form (kMm, or more for a form drawn larger).
  FormGrid(CadPen& pen, double x0, double y0, double unit = kMm)
      : pen_(pen), x0_(x0), y0_(y0), unit_(unit) {}

  void outline(double w, double h);  // the thick outer lines
  void hline(double x0, double x1, double y, bool thick = false);
  void vline(double x, double y0, double y1, bool thick = false);
  // A cell's caption, small, in its upper left corner.
  void caption(double x, double y_top, const std::string& s, int turn = 0);
  // A cell's entry: lettering of that height in mm, left-aligned or centred on cx.
  void entry(double x, double y, double height, const std::string& s, int turn = 0);
  void entry_centred(double cx, double y, double height, const std::string& s);
  // A firm's mark: a black disc with a white wedge cut from it and a ring around.
  void logo(double cx, double cy, double r);

  UserBox box(double x0, double y0, double x1, double y1) const;  // mm of the form to points
  // The words of the entries written as real text, for readers to find.
  const std::vector<std::string>& words() const { return words_; }

 private:
  double x(double mm) const { return x0_ + mm * unit_; }
  double y(double mm) const { return y0_ + mm * unit_; }
  void remember(const std::string& s);

  CadPen& pen_;
  double x0_, y0_, unit_;
  std::vector<std::string> words_;
};

}  // namespace fixture
