#include "title_block_sheets.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "cad_pen.h"
#include "drawing_frame.h"
#include "drawing_views.h"
#include "form_grid.h"
#include "grey_raster.h"
#include "pdf_builder.h"
#include "title_block_forms.h"

namespace fixture {

namespace {

constexpr double kInch = 72;
constexpr int kScanDpi = 150;

struct Paper {
  double width, height;  // landscape unless named portrait
};
constexpr Paper kA4Portrait{595.28, 841.89}, kA4{841.89, 595.28}, kA3{1190.55, 841.89},
    kA2{1683.78, 1190.55}, kA1{2383.94, 1683.78}, kA0{3370.39, 2383.94};
constexpr Paper kAnsiA{11 * kInch, 8.5 * kInch}, kAnsiB{17 * kInch, 11 * kInch},
    kAnsiD{34 * kInch, 22 * kInch}, kAnsiE{44 * kInch, 34 * kInch};

// A rectangle to be covered, still in points; title_block_sheet turns it into an ExpectedCover in
// page fractions. `ruled` is false where the box merely bounds lettering and no outline is drawn
// round it.
struct Cover {
  DrawnForm form;
  std::string what;
  bool identity = false;
  bool ruled = true;
};

// A sheet as it is displayed, before it is turned, cropped or scanned.
struct Design {
  Paper paper;
  UserBox frame;
  std::vector<Cover> cover;
};

FrameLayout iso_frame(Paper p, int zones_across = 0, int zones_down = 0) {
  FrameLayout f{p.width, p.height, 20 * kMm, 10 * kMm, 10 * kMm, 10 * kMm, 4 * kMm};
  f.zones_across = zones_across, f.zones_down = zones_down;
  return f;
}

FrameLayout gost_frame(Paper p) {
  return {p.width, p.height, 20 * kMm, 5 * kMm, 5 * kMm, 5 * kMm, 2 * kMm};
}

FrameLayout ansi_frame(Paper p, int zones_across = 0, int zones_down = 0) {
  FrameLayout f{p.width,     p.height,    0.5 * kInch, 0.5 * kInch,
                0.5 * kInch, 0.5 * kInch, 0.25 * kInch};
  f.zones_across = zones_across, f.zones_down = zones_down;
  f.zones_from_lower_right = true;
  return f;
}

UserBox inset(const UserBox& b, double by) { return {b.x0 + by, b.y0 + by, b.x1 - by, b.y1 - by}; }

// Views over the frame's area: the forms sit in corners the views leave free.
Design part_sheet(CadPen& pen, const FrameLayout& layout) {
  Design d{{layout.width, layout.height}, draw_frame(pen, layout), {}};
  // The margin is 3% of the frame's height on all four sides: on A3 the frame is 277 mm tall, so
  // the views stay about 8.3 mm inside its lines.
  draw_part_views(pen, inset(d.frame, 0.03 * (d.frame.y1 - d.frame.y0)));
  return d;
}

// A sheet of views with one form hung from the frame's lower right corner.
template <typename Form>
Design corner_block_sheet(CadPen& pen, const FrameLayout& layout, Form form) {
  // The frame comes first, because the corner handed to `form` is taken from the box draw_frame
  // returns. The callers' lambdas bind the pen and any unit, so forms with different parameters
  // fit here.
  Design d = part_sheet(pen, layout);
  d.cover.push_back({form(d.frame.x1, d.frame.y0), "title block"});
  return d;
}

Design iso_a3(CadPen& pen) {
  return corner_block_sheet(pen, iso_frame(kA3),
                            [&](double x, double y) { return iso_7200_block(pen, x, y); });
}

Design iso_a0(CadPen& pen) {
  return corner_block_sheet(pen, iso_frame(kA0, 24, 16),
                            [&](double x, double y) { return iso_7200_block(pen, x, y); });
}

Design asme_b(CadPen& pen) {
  return corner_block_sheet(pen, ansi_frame(kAnsiB, 8, 4),
                            [&](double x, double y) { return asme_block(pen, x, y, kMm); });
}

Design asme_d(CadPen& pen) {
  return corner_block_sheet(pen, ansi_frame(kAnsiD, 8, 4),
                            [&](double x, double y) { return asme_block(pen, x, y, 1.25 * kMm); });
}

Design gost_a1(CadPen& pen) {
  return corner_block_sheet(pen, gost_frame(kA1),
                            [&](double x, double y) { return gost_form_1(pen, x, y); });
}

Design gost_a4(CadPen& pen) {
  const FrameLayout layout = gost_frame(kA4Portrait);
  Design d{kA4Portrait, draw_frame(pen, layout), {}};
  // The sheet is 210 mm wide with margins of 20 and 5 mm, so the 185 mm form fills the frame from
  // side to side. It is drawn before the views because they start 20 points above its top edge.
  const DrawnForm block = gost_form_2(pen, d.frame.x0, d.frame.y0);
  draw_part_views(pen, {d.frame.x0 + 10, block.box.y1 + 20, d.frame.x1 - 10, d.frame.y1 - 10});
  d.cover.push_back({block, "title block"});
  // The 12 mm column starts 8 mm from the sheet's edge and so ends at 20 mm, against the frame's
  // left line: it lies outside the frame.
  d.cover.push_back({gost_stamp_column(pen, 8 * kMm, d.frame.y0), "stamp column", true});
  return d;
}

Design bottom_band_a1(CadPen& pen) {
  const FrameLayout layout = iso_frame(kA1);
  Design d{kA1, draw_frame(pen, layout), {}};
  const DrawnForm band = bottom_band(pen, d.frame.x0, d.frame.y0, d.frame.x1 - d.frame.x0);
  draw_floor_plan(pen, {d.frame.x0 + 0.1 * kA1.width, band.box.y1 + 0.12 * kA1.height,
                        d.frame.x1 - 0.12 * kA1.width, d.frame.y1 - 0.08 * kA1.height});
  d.cover.push_back({band, "title block"});
  return d;
}

Design right_band_b(CadPen& pen) {
  FrameLayout layout = ansi_frame(kAnsiB);
  // Must be set before draw_frame reads the layout, since the band and the plan are placed from
  // the frame it returns.
  layout.left = 1 * kInch;  // the binding edge
  Design d{kAnsiB, draw_frame(pen, layout), {}};
  const DrawnForm band = right_band(pen, d.frame.x1, d.frame.y0, d.frame.y1);
  draw_floor_plan(pen, {d.frame.x0 + 0.06 * kAnsiB.width, d.frame.y0 + 0.12 * kAnsiB.height,
                        band.box.x0 - 0.06 * kAnsiB.width, d.frame.y1 - 0.1 * kAnsiB.height});
  d.cover.push_back({band, "title block"});
  return d;
}

// The frame's right-hand cell, split from the drawing by a long rule, holds the band boxed a
// little inside it: the whole cell is the block, the blank ring round the band included.
Design boxed_band_a4(CadPen& pen) {
  const FrameLayout layout = iso_frame(kA4);
  Design d{kA4, draw_frame(pen, layout), {}};
  const double ring = 3.5 * kMm;  // more than the tolerance on a sheet this small
  // A ring on either side of the 58 mm band makes the cell 58 + 2 x 3.5 = 65 mm wide.
  const double divider = d.frame.x1 - 58 * kMm - 2 * ring;
  pen.line(divider, d.frame.y0, divider, d.frame.y1, layout.frame_width);
  DrawnForm band = right_band(pen, d.frame.x1 - ring, d.frame.y0 + ring, d.frame.y1 - ring);
  // Drawn from the band's own box, so it has to come before band.box is widened to the cell;
  // otherwise the outline would fall on the cell's edges and show no ring.
  pen.rect(band.box.x0, band.box.y0, band.box.x1, band.box.y1, 0.5);
  draw_floor_plan(pen, {d.frame.x0 + 0.06 * kA4.width, d.frame.y0 + 0.1 * kA4.height,
                        divider - 0.06 * kA4.width, d.frame.y1 - 0.1 * kA4.height});
  band.box = {divider, d.frame.y0, d.frame.x1, d.frame.y1};
  d.cover.push_back({band, "title block"});
  return d;
}

// A band that only underlines: two dotted rules along the foot of the frame, from `rules_from`
// of its width, the project's title standing on them in tall capitals (whose stems are ruled
// strokes), and where the rules run the whole width, the firm's name in a row at the left. Only
// what is lettered is the block's; the rules beyond it stay.
Design underlined_band(CadPen& pen, double rules_from, bool firm_logo = false) {
  const FrameLayout layout = ansi_frame(kAnsiD);
  Design d{kAnsiD, draw_frame(pen, layout), {}};
  const double lower = d.frame.y0 + 7 * kMm, upper = d.frame.y0 + 14 * kMm;
  const double rules_x = d.frame.x0 + rules_from * (d.frame.x1 - d.frame.x0);
  for (const double y : {lower, upper}) pen.dashed(rules_x, y, d.frame.x1, y, 0.5, 1.5, 1.5);
  constexpr double kCapHeight = 0.72;  // of the lettering's size
  const std::string title = "FIELD HILL LOFTS - ISSUE 2", street = "1140 ELM STREET";
  const double big = 30, small = 20, number = 44;
  const double title_x = d.frame.x0 + 0.45 * (d.frame.x1 - d.frame.x0);
  const double number_x = title_x + pen.text_width(title, big) + 8 * kMm;
  pen.text(title_x, upper, big, title);
  pen.text(title_x, lower + 1 * kMm, small, street);
  pen.text(number_x, lower, number, "A101");
  const DrawnForm block{
      {title_x, lower, number_x + pen.text_width("A101", number), upper + kCapHeight * big},
      pen.real_text() ? std::vector<std::string>{"FIELD", "STREET", "A101"}
                      : std::vector<std::string>{}};
  draw_floor_plan(pen, {d.frame.x0 + 0.1 * kAnsiD.width, upper + 0.1 * kAnsiD.height,
                        d.frame.x1 - 0.1 * kAnsiD.width, d.frame.y1 - 0.08 * kAnsiD.height});
  d.cover.push_back({block, "title block", false, false});
  if (rules_from > 0) return d;
  const std::string firm = "MERIDIAN ARCHITECTS";
  const double firm_x = d.frame.x0 + 12 * kMm, firm_size = 8;
  const double firm_y = lower + 2 * kMm;
  pen.text(firm_x, firm_y, firm_size, firm);
  DrawnForm firm_box{
      {firm_x, firm_y - 2 * kMm, firm_x + pen.text_width(firm, firm_size),
       firm_y + kCapHeight * firm_size},
      pen.real_text() ? std::vector<std::string>{"MERIDIAN"} : std::vector<std::string>{}};
  if (firm_logo) {
    // The firm's mark over its name and the rule above it, as architects set it: a ring round
    // a disc with a wedge, drawn, so that no text says whose it is. Name and logo are one box.
    const double r = 5 * kMm, cx = firm_x + 12 * kMm, cy = upper + 0.8 * kMm + r;
    pen.circle(cx, cy, r, 0.6);
    pen.circle(cx, cy, 0.55 * r, 0.5 * r);
    pen.fill_polygon({{cx, cy}, {cx + 0.85 * r, cy + 0.35 * r}, {cx + 0.85 * r, cy - 0.35 * r}});
    firm_box.box.y1 = cy + r;
  }
  d.cover.push_back({firm_box, firm_logo ? "firm's name and logo" : "firm's name", true, false});
  return d;
}

Design underlined_band_d(CadPen& pen) { return underlined_band(pen, 0); }
Design underlined_part_d(CadPen& pen) { return underlined_band(pen, 0.38); }
Design logo_over_firm_d(CadPen& pen) { return underlined_band(pen, 0, true); }

Design stepped_a2(CadPen& pen) {
  Design d = part_sheet(pen, iso_frame(kA2));
  // The block is drawn first because its top edge is the table's foot. It is 170 mm wide and the
  // table 110 mm, which makes the step 60 mm.
  const DrawnForm block = asme_block(pen, d.frame.x1, d.frame.y0, kMm);
  d.cover.push_back({block, "title block"});
  // The revision table stands on the block's right end, narrower than it: both are covered, and
  // not the drawing area left of the table, a step far wider than any tolerance.
  d.cover.push_back({revision_table(pen, d.frame.x1, block.box.y1, kMm), "revision table"});
  return d;
}

Design wall_d(CadPen& pen) {
  const FrameLayout layout = ansi_frame(kAnsiD);
  Design d{kAnsiD, draw_frame(pen, layout), {}};
  const DrawnForm block = iso_7200_block(pen, d.frame.x1, d.frame.y0);
  const double w = kAnsiD.width, h = kAnsiD.height;
  // The plan's area reaches 0.9 of the width, 2203 points, while the 180 mm (510 point) block
  // starts no further right than 1938: the plan's right end stands above the block.
  draw_floor_plan(pen, {0.1 * w, block.box.y1 + 0.07 * h, 0.9 * w, d.frame.y1 - 0.06 * h});
  d.cover.push_back({block, "title block"});
  return d;
}

Design schematic_a3(CadPen& pen) {
  Design d{kA3, draw_frame(pen, iso_frame(kA3)), {}};
  const DrawnForm block = iso_7200_block(pen, d.frame.x1, d.frame.y0);
  const double w = kA3.width, h = kA3.height;
  draw_schematic(pen, {0.1 * w, block.box.y1 + 0.05 * h, 0.85 * w, d.frame.y1 - 0.05 * h});
  d.cover.push_back({block, "title block"});
  return d;
}

Design parts_list_e(CadPen& pen) {
  Design d = part_sheet(pen, ansi_frame(kAnsiE, 16, 8));
  const double unit = 1.25 * kMm;
  const DrawnForm block = asme_block(pen, d.frame.x1, d.frame.y0, unit);
  // The parts list stands on the block, as wide as it: drawing content, not identity.
  parts_list(pen, block.box.x0, block.box.y1, block.box.x1 - block.box.x0, unit);
  // What parts_list returned is dropped, so neither its box nor its words enter the expectations.
  d.cover.push_back({block, "title block"});
  return d;
}

Design firm_box_a(CadPen& pen) {
  Design d = part_sheet(pen, ansi_frame(kAnsiA));
  const double unit = 0.8 * kMm;
  d.cover.push_back({asme_block(pen, d.frame.x1, d.frame.y0, unit), "title block"});
  d.cover.push_back({firm_box(pen, d.frame.x0, d.frame.y0, unit), "firm box", true});
  return d;
}

Design no_block_a4(CadPen& pen) { return part_sheet(pen, iso_frame(kA4)); }

// A block whose firm's field is an L round the logo's box, the address lettered in its foot:
// a region that fills too little of its bounding box to be a cell, on the block's outer edge.
Design l_shaped_field_a3(CadPen& pen) {
  Design d = part_sheet(pen, iso_frame(kA3));
  const double w = 180, h = 50;
  FormGrid g(pen, d.frame.x1 - w * kMm, d.frame.y0);
  g.outline(w, h);
  g.hline(0, 50, 10);
  g.vline(50, 10, h);
  g.logo(25, 30, 12);
  g.entry(3, 3, 4, "ORCHARD & VALE ENGINEERS");
  g.vline(60, 0, h, true);
  for (const double y : {12.5, 25.0, 37.5}) g.hline(60, w, y);
  g.vline(120, 0, h);
  g.entry(63, 40, 4, "PUMP HOUSE");
  g.entry(63, 27.5, 3, "Intake valve body");
  g.entry(63, 15, 3, "Client: Hale Water");
  g.entry(63, 2.5, 3, "Scale 1:2");
  g.entry(123, 40, 4, "PH-2207-14");
  g.entry(123, 27.5, 3, "Sheet 1 of 3");
  g.entry(123, 15, 3, "Drawn: KT");
  g.entry(123, 2.5, 3, "Rev C");
  d.cover.push_back({{g.box(0, 0, w, h), g.words()}, "title block"});
  return d;
}

// A surveyor's round seal: two rings, the firm's name lettered round between them, the licence
// number across the middle. Returns the box round its outer ring.
UserBox round_seal(CadPen& pen, double cx, double cy) {
  const double outer = 20 * kMm, inner = 12 * kMm, baseline = 13.8 * kMm, size = 9;
  pen.circle(cx, cy, outer, 1.2);
  pen.circle(cx, cy, inner, 0.6);
  const std::string ring = "NORTHFIELD SURVEYS * LICENSED LAND SURVEYOR * ";
  for (size_t i = 0; i < ring.size(); ++i) {
    if (ring[i] == ' ') continue;
    // Clockwise from the top, each letter upright against the ring.
    const double a = std::numbers::pi / 2 - 2 * std::numbers::pi * double(i) / double(ring.size());
    const double s = std::sin(a), c = std::cos(a);
    pen.raw("BT /F1 " + pdf_number(size) + " Tf " + pdf_number(s) + " " + pdf_number(-c) + " " +
            pdf_number(c) + " " + pdf_number(s) + " " + pdf_number(cx + baseline * c) + " " +
            pdf_number(cy + baseline * s) + " Tm (" + ring.substr(i, 1) + ") Tj ET\n");
  }
  pen.text_centred(cx, cy - 1.5 * kMm, 9, "No. 4471");
  return {cx - outer, cy - outer, cx + outer, cy + outer};
}

// A seal in the drawing field above the title block, clear of the views.
Design seal_above_block_a3(CadPen& pen) {
  const FrameLayout layout = iso_frame(kA3);
  Design d{kA3, draw_frame(pen, layout), {}};
  const DrawnForm block = iso_7200_block(pen, d.frame.x1, d.frame.y0);
  draw_floor_plan(pen, {d.frame.x0 + 0.05 * kA3.width, d.frame.y0 + 0.08 * kA3.height,
                        d.frame.x0 + 0.55 * kA3.width, d.frame.y1 - 0.06 * kA3.height});
  d.cover.push_back({block, "title block"});
  const UserBox seal = round_seal(pen, d.frame.x1 - 45 * kMm, block.box.y1 + 50 * kMm);
  d.cover.push_back({{seal, {}}, "surveyor's seal", true, false});
  return d;
}

// Round things a drawing is full of and no seal: a flange with its bolt holes, a pipe's two
// walls, a hatched shaft section, a detail callout. None is covered.
Design round_traps_a3(CadPen& pen) {
  const FrameLayout layout = iso_frame(kA3);
  Design d{kA3, draw_frame(pen, layout), {}};
  d.cover.push_back({iso_7200_block(pen, d.frame.x1, d.frame.y0), "title block"});
  const double y = d.frame.y1 - 50 * kMm, r = 20 * kMm;
  double x = d.frame.x0 + 40 * kMm;
  pen.circle(x, y, r, 1);
  for (int k = 0; k < 8; ++k)
    pen.circle(x + 0.75 * r * std::cos(k * std::numbers::pi / 4),
               y + 0.75 * r * std::sin(k * std::numbers::pi / 4), 2 * kMm, 0.5);
  pen.circle(x, y, 0.4 * r, 0.5);
  x += 60 * kMm;
  pen.circle(x, y, r, 1);
  pen.circle(x, y, 0.7 * r, 1);
  x += 60 * kMm;
  pen.circle(x, y, r, 1);
  // Hatching at 45 degrees, each line from one side of the circle to the other.
  const double n = std::sqrt(0.5);
  for (double t = -0.9; t <= 0.91; t += 0.12) {
    const double h = r * std::sqrt(1 - t * t), mx = x + t * r * n, my = y + t * r * n;
    pen.line(mx - h * n, my + h * n, mx + h * n, my - h * n, 0.4);
  }
  x += 60 * kMm;
  pen.circle(x, y, 8 * kMm, 0.8);
  pen.line(x - 8 * kMm, y, x + 8 * kMm, y, 0.5);
  pen.text_centred(x, y + 2 * kMm, 9, "3");
  pen.text_centred(x, y - 5 * kMm, 8, "A-501");
  return d;
}

// A plot stamp in the binding margin outside the frame, reading bottom to top: who plotted the
// sheet, when, and the file's path.
Design plot_stamp_a3(CadPen& pen) {
  Design d = iso_a3(pen);
  const std::string stamp = "Plotted by jkessler 2026-03-02 14:07  P:\\4471 Hale Water\\A-101.dwg";
  const double x = 12 * kMm, y = 40 * kMm, size = 7;
  pen.text(x, y, size, stamp, 90);
  const double length = pen.text_width(stamp, size);
  d.cover.push_back(
      {{{x - 0.8 * size, y, x + 0.25 * size, y + length}, {}}, "plot stamp", true, false});
  return d;
}

// A strip down the right edge over only the lower half of the frame; the views run on above it
// to the frame.
Design right_strip_lower_half_d(CadPen& pen) {
  const FrameLayout layout = ansi_frame(kAnsiD);
  Design d{kAnsiD, draw_frame(pen, layout), {}};
  const double middle = (d.frame.y0 + d.frame.y1) / 2;
  const DrawnForm band = right_band(pen, d.frame.x1, d.frame.y0, middle);
  draw_floor_plan(pen, {d.frame.x0 + 0.06 * kAnsiD.width, d.frame.y0 + 0.1 * kAnsiD.height,
                        band.box.x0 - 0.05 * kAnsiD.width, d.frame.y1 - 0.1 * kAnsiD.height});
  draw_part_views(pen, {band.box.x0 - 0.02 * kAnsiD.width, middle + 0.08 * kAnsiD.height,
                        d.frame.x1 - 0.02 * kAnsiD.width, d.frame.y1 - 0.05 * kAnsiD.height});
  d.cover.push_back({band, "title block"});
  return d;
}

// A strip down the right edge that stops short of the frame's top: the drawing closes over it.
Design right_strip_short_of_frame_b(CadPen& pen) {
  const FrameLayout layout = ansi_frame(kAnsiB);
  Design d{kAnsiB, draw_frame(pen, layout), {}};
  const double top = d.frame.y0 + 0.72 * (d.frame.y1 - d.frame.y0);
  const DrawnForm band = right_band(pen, d.frame.x1, d.frame.y0, top);
  draw_floor_plan(pen, {d.frame.x0 + 0.06 * kAnsiB.width, d.frame.y0 + 0.12 * kAnsiB.height,
                        band.box.x0 - 0.06 * kAnsiB.width, d.frame.y1 - 0.1 * kAnsiB.height});
  d.cover.push_back({band, "title block"});
  return d;
}

// A band whose left half is only empty ruled cells (fields never filled in), the lettering all
// in its right half; scanned.
Design band_with_empty_half_a2(CadPen& pen) {
  const FrameLayout layout = iso_frame(kA2);
  Design d{kA2, draw_frame(pen, layout), {}};
  const double x0 = d.frame.x0, x1 = d.frame.x1, y0 = d.frame.y0, h = 30 * kMm;
  const double half = (x0 + x1) / 2;
  pen.line(x0, y0 + h, x1, y0 + h, 1.4);
  for (int i = 1; i < 8; ++i) {
    const double x = x0 + (half - x0) * i / 8;
    pen.line(x, y0, x, y0 + h, 0.5);
  }
  pen.line(x0, y0 + h / 2, half, y0 + h / 2, 0.5);
  pen.line(half, y0, half, y0 + h, 1.4);
  const double title = half + 0.45 * (x1 - half);
  pen.text(half + 4 * kMm, y0 + 18 * kMm, 16, "NORTHFIELD SURVEYS");
  pen.text(half + 4 * kMm, y0 + 8 * kMm, 9, "Licensed land surveyors");
  pen.text(title + 4 * kMm, y0 + 17 * kMm, 14, "BOUNDARY SURVEY LOT 14");
  pen.text(title + 4 * kMm, y0 + 7 * kMm, 12, "SHEET 1 OF 1");
  draw_floor_plan(pen, {x0 + 0.08 * kA2.width, y0 + h + 0.08 * kA2.height, x1 - 0.08 * kA2.width,
                        d.frame.y1 - 0.08 * kA2.height});
  d.cover.push_back({{{x0, y0, x1, y0 + h}, {}}, "title block"});
  return d;
}

// The copy of the drawing number in the frame's upper left corner, one cell, lettered upside
// down so that it reads at the top when the sheet is filed turned.
Design number_box_upside_down_a3(CadPen& pen) {
  Design d = iso_a3(pen);
  const double x0 = d.frame.x0, y1 = d.frame.y1;
  const UserBox box{x0, y1 - 14 * kMm, x0 + 70 * kMm, y1};
  pen.rect(box.x0, box.y0, box.x1, box.y1, 1.4);
  pen.raw("BT /F1 16 Tf -1 0 0 -1 " + pdf_number(box.x1 - 6 * kMm) + " " +
          pdf_number(box.y1 - 4 * kMm) + " Tm (KX-2231-07) Tj ET\n");
  d.cover.push_back({{box, {}}, "drawing number", true});
  return d;
}

// The same box in the frame's upper right corner, lettered the right way up.
Design number_box_top_right_a3(CadPen& pen) {
  Design d = iso_a3(pen);
  const double x1 = d.frame.x1, y1 = d.frame.y1;
  const UserBox box{x1 - 70 * kMm, y1 - 14 * kMm, x1, y1};
  pen.rect(box.x0, box.y0, box.x1, box.y1, 1.4);
  pen.text(box.x0 + 6 * kMm, box.y0 + 4 * kMm, 16, "KX-2231-07");
  d.cover.push_back({{box, {}}, "drawing number", true});
  return d;
}

// How the design reaches the file.
struct Placement {
  int rotate = 0;
  bool cropped = false;
  bool scanned = false;
  // The picture itself turned on an upright page (90: counterclockwise), as a sheet drawn
  // sideways is plotted; the page has no /Rotate.
  int picture_turn = 0;
  // Drawn light on a dark ground, as a board's print or a screen's colours are.
  bool dark_ground = false;
};

struct Entry {
  const char* name;
  Design (*build)(CadPen&);
  LineStyle lines = LineStyle::stroked;
  TextStyle text = TextStyle::real;
  Placement placement;
  // The name of the table entry that displays the same picture, or empty. This, not `placement`,
  // decides what turned_or_cropped_sheet_names lists: the right-band sheet is stored turned, yet
  // is left out.
  const char* upright = "";
};

const std::vector<Entry>& entries() {
  static const std::vector<Entry> all = {
      {"iso_a3", iso_a3, LineStyle::stroked, TextStyle::real, {}, ""},
      {"iso_a0_zoned", iso_a0, LineStyle::stroked, TextStyle::real, {}, ""},
      {"asme_b_zoned", asme_b, LineStyle::stroked, TextStyle::real, {}, ""},
      {"asme_d_zoned_stroked_lettering",
       asme_d,
       LineStyle::stroked,
       TextStyle::stroked_outlines,
       {},
       ""},
      {"gost_a1", gost_a1, LineStyle::stroked, TextStyle::real, {}, ""},
      {"gost_a4_portrait_with_stamp_column", gost_a4, LineStyle::stroked, TextStyle::real, {}, ""},
      {"bottom_band_a1", bottom_band_a1, LineStyle::stroked, TextStyle::real, {}, ""},
      {"right_band_ansi_b_stored_portrait",
       right_band_b,
       LineStyle::stroked,
       TextStyle::real,
       {90, false, false},
       ""},
      {"band_boxed_in_frame_cell_a4", boxed_band_a4, LineStyle::stroked, TextStyle::real, {}, ""},
      {"band_underlining_its_lettering_ansi_d",
       underlined_band_d,
       LineStyle::stroked,
       TextStyle::real,
       {},
       ""},
      {"rules_under_the_title_ansi_d",
       underlined_part_d,
       LineStyle::stroked,
       TextStyle::real,
       {},
       ""},
      {"logo_over_firm_name_ansi_d", logo_over_firm_d, LineStyle::stroked, TextStyle::real, {}, ""},
      {"logo_over_firm_name_ansi_d_scanned",
       logo_over_firm_d,
       LineStyle::stroked,
       TextStyle::real,
       {0, false, true},
       ""},
      {"stepped_revision_table_a2", stepped_a2, LineStyle::stroked, TextStyle::real, {}, ""},
      {"wall_near_right_edge_ansi_d", wall_d, LineStyle::stroked, TextStyle::real, {}, ""},
      {"schematic_columns_a3", schematic_a3, LineStyle::stroked, TextStyle::real, {}, ""},
      {"parts_list_on_block_ansi_e", parts_list_e, LineStyle::stroked, TextStyle::real, {}, ""},
      {"firm_box_bottom_left_ansi_a", firm_box_a, LineStyle::stroked, TextStyle::real, {}, ""},
      {"no_title_block_a4", no_block_a4, LineStyle::stroked, TextStyle::real, {}, ""},
      {"iso_a3_rotate_90",
       iso_a3,
       LineStyle::stroked,
       TextStyle::real,
       {90, false, false},
       "iso_a3"},
      {"iso_a3_rotate_180",
       iso_a3,
       LineStyle::stroked,
       TextStyle::real,
       {180, false, false},
       "iso_a3"},
      {"iso_a3_rotate_270",
       iso_a3,
       LineStyle::stroked,
       TextStyle::real,
       {270, false, false},
       "iso_a3"},
      {"iso_a3_cropped", iso_a3, LineStyle::stroked, TextStyle::real, {0, true, false}, "iso_a3"},
      {"iso_a3_filled_lines", iso_a3, LineStyle::filled, TextStyle::real, {}, ""},
      {"iso_a3_filled_lettering", iso_a3, LineStyle::stroked, TextStyle::filled_outlines, {}, ""},
      {"iso_a3_scanned", iso_a3, LineStyle::stroked, TextStyle::real, {0, false, true}, ""},
      {"iso_a3_on_dark_ground",
       iso_a3,
       LineStyle::stroked,
       TextStyle::real,
       {0, false, false, 0, true},
       ""},
      {"block_with_l_shaped_field_a3",
       l_shaped_field_a3,
       LineStyle::stroked,
       TextStyle::real,
       {},
       ""},
      {"seal_above_block_a3", seal_above_block_a3, LineStyle::stroked, TextStyle::real, {}, ""},
      {"seal_above_block_a3_scanned", seal_above_block_a3, LineStyle::stroked, TextStyle::real,
       {0, false, true}, ""},
      {"round_traps_a3", round_traps_a3, LineStyle::stroked, TextStyle::real, {}, ""},
      {"plot_stamp_in_margin_a3", plot_stamp_a3, LineStyle::stroked, TextStyle::real, {}, ""},
      {"right_strip_lower_half_ansi_d",
       right_strip_lower_half_d,
       LineStyle::stroked,
       TextStyle::real,
       {},
       ""},
      {"right_strip_short_of_frame_ansi_b",
       right_strip_short_of_frame_b,
       LineStyle::stroked,
       TextStyle::real,
       {},
       ""},
      {"iso_a3_picture_turned_90",
       iso_a3,
       LineStyle::stroked,
       TextStyle::real,
       {0, false, false, 90},
       ""},
      {"iso_a3_picture_turned_270",
       iso_a3,
       LineStyle::stroked,
       TextStyle::real,
       {0, false, false, 270},
       ""},
      {"band_with_empty_half_a2_scanned",
       band_with_empty_half_a2,
       LineStyle::stroked,
       TextStyle::real,
       {0, false, true},
       ""},
      {"number_box_upside_down_a3",
       number_box_upside_down_a3,
       LineStyle::stroked,
       TextStyle::real,
       {},
       ""},
      {"number_box_upside_down_a3_rotate_90",
       number_box_upside_down_a3,
       LineStyle::stroked,
       TextStyle::real,
       {90, false, false},
       "number_box_upside_down_a3"},
      {"number_box_upside_down_a3_rotate_180",
       number_box_upside_down_a3,
       LineStyle::stroked,
       TextStyle::real,
       {180, false, false},
       "number_box_upside_down_a3"},
      {"number_box_upside_down_a3_rotate_270",
       number_box_upside_down_a3,
       LineStyle::stroked,
       TextStyle::real,
       {270, false, false},
       "number_box_upside_down_a3"},
      {"number_box_top_right_a3", number_box_top_right_a3, LineStyle::stroked, TextStyle::real,
       {}, ""},
      {"number_box_top_right_a3_rotate_90",
       number_box_top_right_a3,
       LineStyle::stroked,
       TextStyle::real,
       {90, false, false},
       "number_box_top_right_a3"},
  };
  return all;
}

// The crop box's distance from the media box's edges: left, bottom, right, top.
constexpr double kCrop[4] = {31, 22, 47, 26};

// The matrix from the displayed sheet to the user space of a page turned by /Rotate, whose
// media box is the displayed sheet turned back.
std::string turn_matrix(int rotate, const Paper& p) {
  // At 90 a point (x, y) goes to (height - y, x): the displayed lower left corner lands at the
  // stored page's lower right, and the viewer's clockwise quarter turn brings it back.
  switch (rotate) {
    case 90:
      return "0 1 -1 0 " + pdf_number(p.height) + " 0 cm\n";
    case 180:
      return "-1 0 0 -1 " + pdf_number(p.width) + " " + pdf_number(p.height) + " cm\n";
    case 270:
      return "0 -1 1 0 0 " + pdf_number(p.width) + " cm\n";
  }
  return "";
}

// A box of the upright picture where the picture turned by `turn` puts it, on the turned paper.
UserBox turned_box(const UserBox& b, int turn, const Paper& p) {
  switch (turn) {
    case 90:
      return {p.height - b.y1, b.x0, p.height - b.y0, b.x1};
    case 270:
      return {b.y0, p.width - b.x1, b.y1, p.width - b.x0};
  }
  return b;
}

Paper turned_paper(int turn, const Paper& p) {
  return turn == 90 || turn == 270 ? Paper{p.height, p.width} : p;
}

PageFraction fraction(const UserBox& b, const Paper& p) {
  // y is flipped, so the box's top edge y1 gives the smaller fraction: on a sheet 800 points high,
  // a box from 0 to 200 becomes 0.75 to 1.
  return {b.x0 / p.width, (p.height - b.y1) / p.height, b.x1 / p.width,
          (p.height - b.y0) / p.height};
}

// Paper is never white nor toner black on a scan.
void paper_tone(GreyPixels& pixels) {
  // Maps 0 to 14 and 255 to 14 + 224 = 238. The product is computed as int, so it does not wrap
  // before the division.
  for (unsigned char& v : pixels.data) v = static_cast<unsigned char>(14 + v * 224 / 255);
}

}  // namespace

template <typename Pick>
std::vector<std::string> names_of(Pick pick) {
  std::vector<std::string> names;
  for (const Entry& e : entries())
    if (pick(e)) names.push_back(e.name);
  return names;
}

std::vector<std::string> title_block_sheet_names() {
  return names_of([](const Entry&) { return true; });
}

std::vector<std::string> lettered_title_block_sheet_names() {
  return names_of([](const Entry& e) {
    // A sheet without a block has no words to look for and is recognised by its builder. Turned
    // and cropped sheets stay in, as their lettering is still text.
    return e.text == TextStyle::real && !e.placement.scanned && e.build != no_block_a4;
  });
}

std::vector<std::string> turned_or_cropped_sheet_names() {
  return names_of([](const Entry& e) { return *e.upright != 0; });
}

TitleBlockSheet title_block_sheet(fz_context* ctx, const std::string& name) {
  const Entry* entry = nullptr;
  for (const Entry& e : entries())
    if (e.name == name) entry = &e;
  if (!entry) throw std::invalid_argument("no title-block sheet named " + name);

  CadPen pen(ctx, entry->lines, entry->text);
  const Design d = entry->build(pen);
  const Placement& at = entry->placement;
  const Paper p = turned_paper(at.picture_turn, d.paper);
  const auto shown_box = [&](const UserBox& b) {
    return fraction(turned_box(b, at.picture_turn, d.paper), p);
  };

  TitleBlockSheet sheet;
  sheet.name = name;
  sheet.width = p.width, sheet.height = p.height;
  sheet.shown = {0, 0, p.width, p.height};
  sheet.frame = shown_box(d.frame);
  sheet.same_picture_as = entry->upright;
  for (const Cover& c : d.cover) {
    sheet.cover.push_back({shown_box(c.form.box), c.what, c.identity, c.ruled});
    if (!at.scanned)
      sheet.block_words.insert(sheet.block_words.end(), c.form.words.begin(), c.form.words.end());
  }

  PdfBuilder pdf;
  const bool sideways = at.rotate == 90 || at.rotate == 270;
  Page& page =
      pdf.add_page(sideways ? p.height : p.width, sideways ? p.width : p.height, at.rotate);
  std::string content = pen.content();
  if (at.picture_turn != 0)
    content = "q\n" + turn_matrix(at.picture_turn, d.paper) + content + "Q\n";
  if (at.dark_ground)
    content = "q 0.04 0.07 0.16 rg 0 0 " + pdf_number(p.width) + " " + pdf_number(p.height) +
              " re f Q\n0.95 0.55 0.75 RG 0.95 0.55 0.75 rg\n" + content;
  if (at.scanned) {
    const UserBox whole{0, 0, p.width, p.height};
    GreyPixels scan = render_grey(ctx, content, whole, kScanDpi);
    paper_tone(scan);
    pdf.objects.push_back(grey_image_object(scan, ImageCoding::flate));
    page.xobject_entries += " /Scan {obj:" + std::to_string(pdf.objects.size()) + "}";
    content = draw_image("Scan", whole);
  }
  if (at.cropped) {
    page.x1 = kCrop[0] + p.width + kCrop[2], page.y1 = kCrop[1] + p.height + kCrop[3];
    page.crop_box = pdf_number(kCrop[0]) + " " + pdf_number(kCrop[1]) + " " +
                    pdf_number(kCrop[0] + p.width) + " " + pdf_number(kCrop[1] + p.height);
    sheet.shown = {kCrop[0], kCrop[3], kCrop[0] + p.width, kCrop[3] + p.height};
    // Outside the crop box, what a viewer never shows: a plotter's registration marks.
    content = "1 0 0 1 " + pdf_number(kCrop[0]) + " " + pdf_number(kCrop[1]) + " cm\n" + content;
    content = line(2, 2, 20, 2) + line(2, 2, 2, 20) + content;
  }
  page.content = "q\n" + turn_matrix(at.rotate, p) + content + "Q\n";
  sheet.pdf = pdf.bytes();
  return sheet;
}

}  // namespace fixture
