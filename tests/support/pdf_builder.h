#pragma once
// A small writer of uncompressed PDFs for test fixtures: pages of any box and rotation,
// Helvetica text, line art, images and form XObjects, all in PDF user space (y up).
#include <string>
#include <vector>

namespace fixture {

struct Form {
  std::string name;     // resource name, used as "/name Do"
  std::string content;  // the form's content stream
  std::string matrix = "1 0 0 1 0 0";
  std::string bbox = "0 0 10000 10000";
  std::vector<std::string> forms;  // names of other forms this form draws
};

struct Page {
  double x0 = 0, y0 = 0, x1 = 612, y1 = 792;  // MediaBox
  std::string crop_box;                       // "x0 y0 x1 y1", empty for none
  int rotate = 0;
  std::string content;
  bool with_image = false;  // /Im1: a 2x2 RGB image, drawn with "... cm /Im1 Do"
  std::vector<Form> forms;
  std::string extra;  // extra entries for the page dictionary, raw (see PdfBuilder::objects)
  std::string resources_extra;  // extra entries for the page's /Resources, raw
  std::string xobjects_extra;   // extra entries for the page's /XObject dictionary, raw ({obj:N})
  // No /MediaBox, /CropBox, /Rotate nor /Resources of its own: the page inherits them from a
  // node above it (see PdfBuilder::pages_node).
  bool inherits = false;
};

class PdfBuilder {
 public:
  Page& add_page(double width = 612, double height = 792, int rotate = 0);
  std::string bytes() const;
  void save(const std::string& path) const;
  std::string info;           // extra entries for the document information dictionary, raw
  std::string catalog_extra;  // extra entries for the catalog, raw
  std::string trailer_extra;  // extra entries for the trailer (an /ID, say), raw
  // Extra objects, raw. In them, in info, catalog_extra and Page::extra, "{obj:N}" stands for a
  // reference to the N-th extra object (from 1), "{page:N}" for page N (from 1), "{font}" for
  // Helvetica.
  std::vector<std::string> objects;
  // The root /Pages dictionary, raw, instead of one node listing every page; "{pages}" stands
  // for a reference to it (pages name it as their /Parent).
  std::string pages_node;

 private:
  std::vector<Page> pages_;
};

// Content helpers; coordinates are PDF user space.
std::string text(double x, double y, double size, const std::string& s);
// Text in /F2, a font that takes any character of the basic plane (one glyph width 0.6 em).
std::string utext(double x, double y, double size, const std::string& utf8);
std::string utf16_hex(const std::string& utf8);
std::string line(double x0, double y0, double x1, double y1, double width = 1);
std::string rect_stroke(double x, double y, double w, double h, double width = 1);
std::string rect_fill(double x, double y, double w, double h);
std::string image(double x, double y, double w, double h);  // draws /Im1

// The body of a stream object: the dictionary entries, /Length, and the data.
std::string stream(const std::string& dict_extra, const std::string& data);

// A tiling pattern whose 10 x 10 cell holds `cell_content` and a small square, and content that
// fills a rectangle with it as the page's pattern /P1.
std::string pattern_cell(const std::string& cell_content);
std::string pattern_fill(double x, double y, double w, double h);

// A whole file of the objects given, raw, numbered from 1, with a true cross-reference table;
// root and info are the numbers of the catalog and the information dictionary (0 for none).
std::string objects_file(const std::vector<std::string>& objects, int root = 1, int info = 0,
                         const std::string& trailer_extra = "");

// Escapes ( ) \ for a PDF string.
std::string escape(const std::string& s);

}  // namespace fixture
