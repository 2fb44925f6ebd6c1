/*
 * Turns a form's millimetres into points and hands each rule, caption, entry and logo to the pen.
 * Positions go through x() and y(), while heights and line widths are only multiplied by the unit.
 * Entries are also remembered as words for readers to find; captions are not.
 */
#include "form_grid.h"

#include <cmath>
#include <sstream>

#include "pdf_builder.h"

namespace fixture {

namespace {

constexpr double kThick = 0.7, kThin = 0.25;  // mm, as ISO 128 pairs them
constexpr double kCaption = 1.8;              // mm

}  // namespace

void FormGrid::outline(double w, double h) { pen_.rect(x(0), y(0), x(w), y(h), kThick * unit_); }

void FormGrid::hline(double x0, double x1, double yy, bool thick) {
  pen_.line(x(x0), y(yy), x(x1), y(yy), (thick ? kThick : kThin) * unit_);
}

void FormGrid::vline(double xx, double y0, double y1, bool thick) {
  pen_.line(x(xx), y(y0), x(xx), y(y1), (thick ? kThick : kThin) * unit_);
}

void FormGrid::caption(double xx, double y_top, const std::string& s, int turn) {
  // The turned baseline sits 2.4 mm right of the cell's edge. The text starts its own width plus
  // 0.8 mm below the top, so it ends 0.8 mm short of it.
  if (turn == 90)
    pen_.text(x(xx + kCaption + 0.6), y(y_top - 0.8 - pen_.text_width(s, kCaption)),
              kCaption * unit_, s, 90);
  else
    pen_.text(x(xx + 0.8), y(y_top - kCaption - 0.6), kCaption * unit_, s);
}

void FormGrid::entry(double xx, double yy, double height, const std::string& s, int turn) {
  pen_.text(x(xx), y(yy), height * unit_, s, turn);
  remember(s);
}

void FormGrid::entry_centred(double cx, double yy, double height, const std::string& s) {
  pen_.text_centred(x(cx), y(yy), height * unit_, s);
  remember(s);
}

void FormGrid::logo(double cx, double cy, double r) {
  const double px = x(cx), py = y(cy), pr = r * unit_;
  pen_.circle(px, py, pr, 0.4 * unit_);
  pen_.circle(px, py, pr * 0.55, pr * 0.5);  // a thick ring reads as a disc with a hole
  pen_.fill_polygon({{px, py}, {px + pr * 0.85, py + pr * 0.35}, {px + pr * 0.85, py - pr * 0.35}});
}

UserBox FormGrid::box(double x0, double y0, double x1, double y1) const {
  return {x(x0), y(y0), x(x1), y(y1)};
}

void FormGrid::remember(const std::string& s) {
  // Splits at white space and keeps words of three bytes or more: "Part 12 of 340" leaves "Part"
  // and "340".
  if (!pen_.real_text()) return;
  std::istringstream words(s);
  for (std::string w; words >> w;)
    if (w.size() >= 3) words_.push_back(w);
}

}  // namespace fixture
