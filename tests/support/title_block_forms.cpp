/*
 * Draws title blocks, tables and bands as they stand on technical drawings. Each form sets up a
 * FormGrid at its lower left corner, places lines, captions and entries in the form's own units
 * with y running up, draws the outline and returns through finish. Forms given x1 hang from their
 * right edge and subtract their scaled width first; those given x0 start at the left. The
 * signature columns are shared helpers, whose row counts must add up to the height of the form
 * that calls them.
 */
#include "title_block_forms.h"

#include <algorithm>
#include <string>

#include "drawing_frame.h"
#include "form_grid.h"

namespace fixture {

namespace {

// Called last, when the form's entries are drawn: it returns the box of the whole form together
// with the words the grid holds.
DrawnForm finish(const FormGrid& g, double w, double h) { return {g.box(0, 0, w, h), g.words()}; }

// Rows of a signature table: a caption and a name in each, the date beside.
void signature_rows(FormGrid& g, double x0, double x_name, double x_date, double x1, double y0,
                    double row, const std::vector<std::pair<std::string, std::string>>& rows) {
  // Rows are laid from the bottom up, so the list is walked backwards to put its first pair on
  // top. Four rows of 9 from y 0 put the last pair at 0 to 9 and the first at 27 to 36.
  double y = y0;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    g.hline(x0, x1, y + row);
    g.caption(x0, y + row, it->first);
    // An empty name leaves its cell blank. The text scales with the row: for a row of 10 it stands
    // 2.5 above the line at size 4.5.
    if (!it->second.empty()) g.entry(x_name + 1, y + row * 0.25, row * 0.45, it->second);
    y += row;
  }
  // Drawn after the loop because y has then reached the top of the last row. Nothing is written
  // right of x_date; a caller that passes x_date equal to x1 has no date column.
  g.vline(x_name, y0, y);
  g.vline(x_date, y0, y);
}

// The signature part of a GOST form, 65 mm wide in 5 mm rows: the change rows and their header
// above, a row for each role below, its name in the third column.
void gost_signatures(FormGrid& g, int change_rows, const std::vector<std::string>& roles,
                     const std::vector<std::string>& names) {
  // The height follows from the lists: 6 roles and 4 change rows give names_top 30 and top 55, 4
  // roles and 3 change rows give 20 and 40. These match h in the two forms, so a role or change
  // row added there needs a new h as well.
  const double row = 5, names_top = row * double(roles.size());
  const double top = names_top + row * (change_rows + 1);
  // The flag is set for the two lines that enclose the header row. The exact comparison works
  // because the values are small multiples of 5. The line at top is left to the form's outline.
  for (double y = row; y < top; y += row) g.hline(0, 65, y, y == names_top || y == names_top + row);
  // This line stops at names_top, so that below it a role has the first two columns, 0 to 17, to
  // itself.
  g.vline(7, names_top, top, true);
  for (const double x : {17.0, 40.0, 55.0}) g.vline(x, 0, top, true);
  const char* head[] = {"Izm.", "List", "N dokum.", "Podp.", "Data"};
  const double head_x[] = {0, 7, 17, 40, 55};
  for (int i = 0; i < 5; ++i) g.caption(head_x[i], names_top + row, head[i]);
  // Counts down from names_top, so the first role is the uppermost. names is read with the same
  // index and must be at least as long as roles; an empty name leaves the cell blank.
  for (size_t i = 0; i < roles.size(); ++i) {
    const double cell_top = names_top - row * double(i);
    g.caption(0, cell_top, roles[i]);
    // 3.8 below the cell's top is 1.2 above its lower line in a row of 5.
    if (!names[i].empty()) g.entry(18, cell_top - 3.8, 2.5, names[i]);
  }
}

}  // namespace

DrawnForm iso_7200_block(CadPen& pen, double x1, double y0) {
  const double w = 180, h = 36;
  // x1 is in page units and w in millimetres, so w is scaled before it is subtracted; the right
  // side then falls on x1.
  FormGrid g(pen, x1 - w * kMm, y0);
  // Three parts side by side: signatures from 0 to 60, owner and title to 130, document data to
  // 180.
  g.vline(60, 0, h, true);
  g.vline(130, 0, h, true);
  // Four rows of 9 fill the height of 36. x_date and x1 are both 60, so the date line falls on the
  // border of the part and no date column appears.
  signature_rows(g, 0, 30, 60, 60, 0, 9,
                 {{"Technical reference", "K. Brandt"},
                  {"Created by", "L. Okafor"},
                  {"Approved by", "M. Sauer"},
                  {"Document type", "Part drawing"}});
  g.hline(60, 130, 18);
  // A caption is given the top of its cell, here h, while an entry is given its own height above
  // the form's lower edge.
  g.caption(60, h, "Legal owner");
  g.logo(68, 27, 5.5);
  g.entry(76, 24, 4.2, "NORTHWIND Engineering");
  g.caption(60, 18, "Title, supplementary title");
  g.entry(63, 8, 5, "PUMP HOUSING");
  g.entry(63, 2.5, 3, "machined, with bores");
  // Lines at 27, 18 and 9 make four rows, each with its caption at the top and its entry about 2
  // above the lower line.
  g.hline(130, 180, 27);
  g.hline(130, 180, 18);
  g.hline(130, 180, 9);
  g.caption(130, h, "Document status");
  g.entry(132, 29, 3.2, "Released");
  g.caption(130, 27, "Identification number");
  g.entry(132, 19.8, 4.2, "NW-4410-07");
  g.caption(130, 18, "Date of issue");
  g.entry(132, 10.8, 3.2, "2026-03-14");
  // Splits the lowest row into four cells; the last, 170 to 180, holds the sheet size and has no
  // caption.
  for (const double x : {145.0, 160.0, 170.0}) g.vline(x, 0, 9);
  g.caption(130, 9, "Rev.");
  g.entry(135, 1.5, 3.2, "A");
  g.caption(145, 9, "Lang.");
  g.entry(149, 1.5, 3.2, "en");
  g.caption(160, 9, "Sheet");
  g.entry(163, 1.5, 3.2, "1/3");
  g.entry(172, 1.5, 3.2, "A3");
  g.outline(w, h);
  return finish(g, w, h);
}

DrawnForm asme_block(CadPen& pen, double x1, double y0, double unit) {
  const double w = 170, h = 50;
  // The layout is fixed at 170 x 50 units, and unit alone sets its size on the page, so the
  // position must be scaled by the same unit.
  FormGrid g(pen, x1 - w * unit, y0, unit);
  g.vline(40, 0, h, true);
  g.vline(80, 0, h, true);
  g.caption(0, h, "UNLESS OTHERWISE SPECIFIED:");
  g.entry(2, 38, 2.2, "DIMENSIONS ARE IN INCHES");
  g.entry(2, 33, 2.2, "TOLERANCES:");
  g.entry(2, 29, 2.2, "FRACTIONAL +-1/64");
  g.entry(2, 25, 2.2, "TWO PLACE DECIMAL +-.01");
  g.entry(2, 21, 2.2, "THREE PLACE DECIMAL +-.005");
  g.hline(0, 40, 15);
  g.caption(0, 15, "INTERPRET PER ASME Y14.5");
  g.entry(2, 5, 3, "DO NOT SCALE");
  // Five rows of 10 fill the height of 50. The date column, 70 to 80, stays blank.
  signature_rows(g, 40, 58, 70, 80, 0, 10,
                 {{"DRAWN", "RJH"},
                  {"CHECKED", "TPW"},
                  {"ENG APPR", "DLM"},
                  {"MFG APPR", "AKS"},
                  {"Q.A.", "JCB"}});
  // The right part is cut at 35, 15 and 6: company on top, then title, then the number row and the
  // sheet row.
  g.hline(80, 170, 35, true);
  g.logo(88, 42.5, 5.5);
  g.entry(96, 40, 4.6, "HALVERSEN DYNAMICS");
  g.hline(80, 170, 15);
  g.caption(80, 35, "TITLE:");
  g.entry(84, 25, 4.2, "BRACKET, MOTOR MOUNT");
  g.entry(84, 19, 3.2, "WELDMENT ASSY");
  g.hline(80, 170, 6);
  // Four cells between 6 and 15. Their edges, 80, 90, 110, 155 and 170, are also where the
  // captions below start.
  for (const double x : {90.0, 110.0, 155.0}) g.vline(x, 6, 15);
  g.caption(80, 15, "SIZE");
  // A unit larger than a millimetre stands for the larger sheet, so the size letter follows the
  // scale. 85 is the middle of the cell from 80 to 90.
  g.entry_centred(85, 7.5, 3.6, unit > kMm ? "D" : "B");
  g.caption(90, 15, "CAGE CODE");
  g.entry(92, 7.5, 3.2, "4J7K2");
  g.caption(110, 15, "DWG NO");
  g.entry(113, 7.5, 3.8, "HD-20931-A");
  g.caption(155, 15, "REV");
  g.entry(160, 7.5, 3.6, "C");
  for (const double x : {115.0, 145.0}) g.vline(x, 0, 6);
  g.entry(82, 1.5, 2.6, "SCALE 1:2");
  g.entry(117, 1.5, 2.6, "WEIGHT 4.2 LB");
  g.entry(147, 1.5, 2.6, "SHEET 1 OF 2");
  g.outline(w, h);
  return finish(g, w, h);
}

DrawnForm gost_form_1(CadPen& pen, double x1, double y0) {
  const double w = 185, h = 55;
  FormGrid g(pen, x1 - w * kMm, y0);
  // Six roles and four change rows with their header make 11 rows of 5, the full 55. The fourth
  // role is empty, and both lists keep a place for it so that the later names stay beside their
  // roles.
  gost_signatures(g, 4, {"Razrab.", "Prov.", "T.kontr.", "", "N.kontr.", "Utv."},
                  {"Petrov", "Sidorov", "", "", "Orlova", "Kuznetsov"});
  g.vline(65, 0, h, true);
  g.hline(65, 185, 40, true);
  // 125 is the middle of the part from 65 to 185; the entries at 100 below are centred between 65
  // and 135 in the same way.
  g.entry_centred(125, 45, 6, "ABVG.301415.012");
  g.vline(135, 0, 40, true);
  g.hline(65, 135, 15, true);
  g.entry_centred(100, 28, 5, "KORPUS NASOSA");
  g.entry_centred(100, 5.5, 3.5, "Stal 45 GOST 1050-88");
  g.hline(135, 185, 35, true);
  g.hline(135, 185, 20, true);
  g.hline(135, 185, 15, true);
  // Divides the cell under "Lit." into three narrow ones, 135 to 150, but only below its caption
  // row. The letter at 141 stands in the middle one.
  for (const double x : {140.0, 145.0}) g.vline(x, 20, 35);
  for (const double x : {150.0, 167.0}) g.vline(x, 20, 40, true);
  g.caption(138, 40, "Lit.");
  g.caption(152, 40, "Massa");
  g.caption(168, 40, "Masshtab");
  g.entry(141, 25, 3.5, "O");
  g.entry(154, 25, 3.5, "3.6");
  g.entry(172, 25, 3.5, "1:1");
  // Parts the row from 15 to 20 into the sheet number and the sheet count. Each is written as a
  // single caption with its value.
  g.vline(155, 15, 20, true);
  g.caption(135, 20, "List 1");
  g.caption(155, 20, "Listov 4");
  g.logo(143, 7.5, 5);
  g.entry(150, 6, 4, "NIIMASH");
  g.outline(w, h);
  return finish(g, w, h);
}

DrawnForm gost_form_2(CadPen& pen, double x0, double y0) {
  const double w = 185, h = 40;
  // Placed by its left edge, so no width is subtracted as in gost_form_1.
  FormGrid g(pen, x0, y0);
  // Four roles and three change rows with their header make 8 rows of 5, the full 40.
  gost_signatures(g, 3, {"Razrab.", "Prov.", "N.kontr.", "Utv."},
                  {"Volkova", "Lebedev", "Orlova", "Kuznetsov"});
  g.vline(65, 0, h, true);
  g.hline(65, 185, 25, true);
  g.entry_centred(125, 29, 6, "ABVG.468332.004 PZ");
  g.vline(135, 0, 25, true);
  g.entry_centred(100, 14, 4, "Blok upravleniya");
  g.entry_centred(100, 7, 3.5, "Poyasnitelnaya zapiska");
  g.hline(135, 185, 20, true);
  g.hline(135, 185, 15, true);
  // Three cells of two rows each, captions from 20 to 25 and values from 15 to 20. The first has
  // no value.
  for (const double x : {150.0, 165.0}) g.vline(x, 15, 25, true);
  g.caption(135, 25, "Lit.");
  g.caption(150, 25, "List");
  g.caption(165, 25, "Listov");
  g.entry(155, 16, 3, "2");
  g.entry(171, 16, 3, "18");
  g.logo(142, 7.5, 5);
  g.entry(149, 6, 4, "NIIMASH");
  g.outline(w, h);
  return finish(g, w, h);
}

DrawnForm gost_stamp_column(CadPen& pen, double x0, double y0) {
  const double w = 12, h = 145;
  FormGrid g(pen, x0, y0);
  // Captions keep to the strip from 0 to 5, values to the wider one from 5 to 12.
  g.vline(5, 0, h, true);
  const char* captions[] = {"Inv. N podl.", "Podp. i data", "Vzam. inv. N", "Inv. N dubl.",
                            "Podp. i data"};
  // Cell heights from the bottom up. They add up to 145, which is h, so a change to one needs a
  // change to another or to h.
  const double heights[] = {25, 35, 25, 25, 35};
  double y = 0;
  for (int i = 0; i < 5; ++i) {
    // Turned by 90 degrees, the text runs along the column; the caption is given the upper end of
    // its cell.
    g.caption(0, y + heights[i], captions[i], 90);
    if (i == 0) g.entry(10, y + 3, 3, "10342", 90);
    y += heights[i];
    // The fifth cell ends at h, where the outline draws the line.
    if (i < 4) g.hline(0, w, y, true);
  }
  g.outline(w, h);
  return finish(g, w, h);
}

DrawnForm revision_table(CadPen& pen, double x1, double y0, double unit) {
  const double w = 110, h = 30;
  FormGrid g(pen, x1 - w * unit, y0, unit);
  g.entry_centred(55, 25.5, 3, "REVISIONS");
  g.hline(0, w, 24);
  g.hline(0, w, 18);
  for (const double x : {12.0, 70.0, 90.0}) g.vline(x, 0, 24);
  g.entry(2, 19.5, 2.4, "REV");
  g.entry(14, 19.5, 2.4, "DESCRIPTION");
  g.entry(72, 19.5, 2.4, "DATE");
  g.entry(92, 19.5, 2.4, "APPROVED");
  const char* rows[][3] = {{"A", "INITIAL RELEASE", "2025-11-02"},
                           {"B", "BORE TOLERANCE REVISED", "2026-01-20"},
                           {"C", "ADDED MOUNTING SLOT", "2026-03-09"}};
  for (int i = 0; i < 3; ++i) {
    // Rows of 6 going down from the heading at 18: y is 12, 6 and 0. The line above the first row
    // is already there, hence the test for i > 0.
    const double y = 12 - i * 6;
    if (i > 0) g.hline(0, w, y + 6);
    g.entry(4, y + 1.8, 2.4, rows[i][0]);
    g.entry(14, y + 1.8, 2.4, rows[i][1]);
    g.entry(72, y + 1.8, 2.4, rows[i][2]);
    g.entry(94, y + 1.8, 2.4, "DLM");
  }
  g.outline(w, h);
  return finish(g, w, h);
}

DrawnForm bottom_band(CadPen& pen, double x0, double y0, double width) {
  // Here the width comes in page units and is turned into millimetres, so the band can fill any
  // given length. The cells are set from both ends, and the client cell ends left of the data
  // cells only when w is above about 342.
  const double w = width / kMm, h = 34;
  FormGrid g(pen, x0, y0);
  // The firm's box at the left end, the project's cells, the sheet's data at the right.
  g.vline(75, 0, h, true);
  g.logo(14, 17, 9);
  g.entry(27, 19, 5, "ASHGROVE");
  g.entry(27, 12, 3, "Architects + Planners");
  g.entry(27, 7, 2.2, "14 Quay Street, Leith");
  // These are the right edges of the project and client cells, at 30 and 55 percent of what lies
  // beyond the firm's box. For w = 800 they are 292.5 and 473.75. The next cell starts there,
  // which is why the caption "Client" is placed at project.
  const double project = 75 + (w - 75) * 0.3, client = 75 + (w - 75) * 0.55;
  g.vline(project, 0, h, true);
  g.caption(75, h, "Project");
  g.entry(78, 17, 5, "Harbour Library Extension");
  g.entry(78, 9, 3, "Stage 4 technical design");
  g.vline(client, 0, h);
  g.caption(project, h, "Client");
  g.entry(project + 3, 17, 4, "Leith Harbour Trust");
  // The last 120 are kept for fixed cells: two columns of 40 for the sheet's data and one of 40
  // for the drawing number.
  const double data = w - 120;
  g.vline(data, 0, h, true);
  g.caption(client, h, "Drawing title");
  g.entry(client + 3, 17, 4.5, "Ground Floor General Arrangement");
  // Three equal rows of about 11.3, ending at w - 40 so that the number cell stays whole.
  for (const double y : {h / 3, 2 * h / 3}) g.hline(data, w - 40, y);
  g.vline(data + 40, 0, h);
  g.caption(data, h, "Scale");
  g.entry(data + 3, 24.5, 3, "1:100");
  g.caption(data + 40, h, "Date");
  g.entry(data + 43, 24.5, 3, "2026-02-11");
  g.caption(data, 2 * h / 3, "Drawn");
  g.entry(data + 3, 13, 3, "EMcK");
  g.caption(data + 40, 2 * h / 3, "Checked");
  g.entry(data + 43, 13, 3, "RSD");
  g.caption(data, h / 3, "Job no.");
  g.entry(data + 3, 2, 3, "2291");
  g.caption(data + 40, h / 3, "Status");
  g.entry(data + 43, 2, 3, "CONSTRUCTION");
  g.vline(w - 40, 0, h, true);
  g.caption(w - 40, h, "Drawing no.");
  g.entry(w - 37, 16, 6, "A-201");
  g.entry(w - 37, 5, 3.5, "Rev P3");
  g.outline(w, h);
  return finish(g, w, h);
}

DrawnForm parts_list(CadPen& pen, double x0, double y0, double width, double unit) {
  const double w = width / unit, row = 7;
  const char* items[][4] = {{"1", "1", "HD-20931-01", "BASE PLATE"},
                            {"2", "2", "HD-20931-02", "SIDE GUSSET"},
                            {"3", "1", "HD-20931-03", "MOTOR FLANGE"},
                            {"4", "4", "ISO 4762 M8X25", "SOCKET HEAD CAP SCREW"},
                            {"5", "4", "ISO 7089 8", "PLAIN WASHER"},
                            {"6", "1", "HD-20931-06", "NAME PLATE"}};
  // Six items and the header make seven rows; another item needs a larger h and a higher limit in
  // the loop below.
  const double h = row * 7;
  FormGrid g(pen, x0, y0, unit);
  // Item and quantity have fixed widths, and the rest is shared 45 to 55. For w = 174 the
  // description starts at 24 + 150 * 0.45 = 91.5.
  const double cols[] = {0, 12, 24, 24 + (w - 24) * 0.45};
  for (int i = 1; i < 4; ++i) g.vline(cols[i], 0, h);
  // The header sits at the bottom, the items are numbered upwards, as the standard has it.
  const char* header[] = {"ITEM", "QTY", "PART NUMBER", "DESCRIPTION"};
  for (int i = 0; i < 4; ++i) g.entry(cols[i] + 1.5, 2.2, 2.6, header[i]);
  g.hline(0, w, row, true);
  for (int r = 0; r < 6; ++r) {
    // Row 0 is the header, so item r starts at 7 * (r + 1): the first at 7, the sixth at 42. The
    // line under the first item was drawn with the header.
    const double y = row * (r + 1);
    if (r > 0) g.hline(0, w, y);
    for (int i = 0; i < 4; ++i) g.entry(cols[i] + 1.5, y + 2.2, 2.6, items[r][i]);
  }
  g.outline(w, h);
  return finish(g, w, h);
}

DrawnForm firm_box(CadPen& pen, double x0, double y0, double unit) {
  const double w = 64, h = 30;
  FormGrid g(pen, x0, y0, unit);
  g.logo(11, 15, 7.5);
  g.entry(21, 17, 4.5, "CORVANE");
  g.entry(21, 11, 2.6, "Process Systems Ltd");
  g.entry(21, 6.5, 2.2, "Unit 7, Dockside Road");
  // Cuts off a strip 4 high at the bottom for the line with the telephone number.
  g.hline(0, w, 4);
  g.entry(2, 1, 2, "Tel 0131 555 0192  corvane.example");
  g.outline(w, h);
  return finish(g, w, h);
}

DrawnForm right_band(CadPen& pen, double x1, double y0, double y1) {
  const double w = 58, h = (y1 - y0) / kMm;
  FormGrid g(pen, x1 - w * kMm, y0);
  // From the top: the firm, consultants, project, issues, the sheet's title and its number.
  double y = h;
  // Takes the next height off the top of what is left, draws the cell's lower line and returns its
  // position. It moves y, so the order of the calls is the order of the cells, and each entry is
  // placed from the returned value.
  auto cell = [&](double height) {
    y -= height;
    g.hline(0, w, y, true);
    return y;
  };
  const double firm = cell(34);
  g.logo(12, firm + 20, 8);
  g.entry(23, firm + 20, 4.4, "MERIDIAN");
  g.entry(23, firm + 14, 2.6, "architecture studio");
  g.entry(4, firm + 4, 2.2, "220 Alder Ave, Portland OR");
  const double consultants = cell(30);
  g.caption(0, consultants + 30, "Consultants");
  g.entry(3, consultants + 19, 2.4, "Structural: Kessler Hart");
  g.entry(3, consultants + 13, 2.4, "MEP: Brightline Eng.");
  g.entry(3, consultants + 7, 2.4, "Civil: Oakum Partners");
  const double project = cell(28);
  g.caption(0, project + 28, "Project");
  g.entry(3, project + 16, 3.6, "RIVERBEND LOFTS");
  g.entry(3, project + 9, 2.4, "1140 Water St, Portland");
  // The issues cell takes up the length the other cells leave: they need 140, so h = 500 gives it
  // 360. The last 26 belong to the sheet number at the bottom. Below h = 170 the minimum of 30
  // applies, and the cells under it no longer keep those 26.
  const double issues_height = std::max(30.0, h - 34 - 30 - 28 - 22 - 26);
  const double issues = cell(issues_height);
  g.caption(0, issues + issues_height, "Issues");
  for (int i = 1; i <= 3; ++i) {
    // The three rows stand at the bottom of the cell and are numbered upwards, with number 1
    // lowest. They take 18, which leaves at least 12 for the caption above them.
    const double ry = issues + 6 * i;
    g.hline(0, w, ry);
    g.entry(3, ry - 4.5, 2.2, std::to_string(i));
    g.entry(10, ry - 4.5, 2.2, i == 1 ? "Permit set" : i == 2 ? "Bid set" : "For construction");
  }
  g.vline(8, issues, issues + 18);
  const double title = cell(22);
  g.caption(0, title + 22, "Sheet title");
  g.entry(3, title + 10, 3.4, "FLOOR PLAN LEVEL 2");
  // The lower line of the title cell is the top of the sheet number's cell, which reaches down to
  // the outline and needs no call to cell.
  g.caption(0, title, "Sheet");
  g.entry(6, 8, 9, "A2.02");
  g.outline(w, h);
  return finish(g, w, h);
}

}  // namespace fixture
