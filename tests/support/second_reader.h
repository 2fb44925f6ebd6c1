#pragma once
// Independent readers (poppler, qpdf) used to confirm what the engine wrote.
#include <string>
#include <vector>

namespace fixture {

// pdftotext of the whole file (or one page), UTF-8.
std::string pdftotext(const std::string& pdf, int page = 0);
// The same in content-stream order (-raw), which reads some words whole that the default cuts.
std::string pdftotext_raw(const std::string& pdf);
// Number of images pdfimages -list reports (all pages, or the one page given).
int pdfimages_count(const std::string& pdf, int page = 0);
// One row of pdfimages -list.
struct ListedImage {
  int page = 0;
  std::string type;  // image, mask, smask, stencil
  int width = 0, height = 0;
  std::string color;  // gray, rgb, cmyk, index, -
  int bpc = 0;
  std::string encoding;  // image (Flate or raw), jpeg, ccitt, jbig2, jpx
  int object = 0;        // 0 for an inline image
};
std::vector<ListedImage> pdfimages_list(const std::string& pdf);

// The samples of every image as pdfimages writes them (PNM: grey, RGB, or bilevel with 1 white),
// in list order; CMYK and other spaces come as poppler converts them.
struct ExtractedImage {
  int width = 0, height = 0;
  int channels = 0;                    // 1 grey or bilevel, 3 RGB
  std::vector<unsigned char> samples;  // 0..255 per channel, row by row
  const unsigned char* at(int x, int y) const {
    return &samples[(size_t(y) * width + x) * channels];
  }
};
std::vector<ExtractedImage> pdfimages_extract(const std::string& pdf);

// Every text a byte-level reader (pikepdf) pulls out of the file: the strings of every object
// and of the trailer, decoded by PDF's rules and as bytes, names, and each stream's data as
// Latin-1 and UTF-16BE. One text a line.
std::string pikepdf_texts(const std::string& pdf);
// True when qpdf --check finds no error.
bool qpdf_check(const std::string& pdf, std::string* report = nullptr);

// Everything qpdf shows of the file: every object with its streams decoded (--qdf), then its
// JSON, where strings are decoded to UTF-8, the trailer included.
std::string qpdf_decoded_dump(const std::string& pdf);
// True when the dump holds the UTF-8 text as UTF-8 bytes or as UTF-16 (either byte order).
bool dump_holds(const std::string& dump, const std::string& utf8);

// The area of the page poppler shows: the crop box, as viewers do, or the whole media box, the
// area every box below is measured in.
enum class PageArea { crop_box, media_box };

// A page rendered by poppler as 8-bit RGB.
struct Raster {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};
// Annotations are drawn over the page as viewers draw them, or left out.
enum class Annotations { shown, hidden };
Raster pdftoppm(const std::string& pdf, int page, int dpi, PageArea area = PageArea::crop_box,
                Annotations annotations = Annotations::shown);

// A page rendered by poppler in 8-bit grey (pdftoppm -gray), annotations shown.
struct GreyRaster {
  int width = 0, height = 0;
  std::string grey;  // rows top to bottom, one byte a pixel
};
GreyRaster pdftoppm_grey(const std::string& pdf, int page, int dpi, PageArea area);
// The same at the size whose longer side is long_side pixels, whatever the sheet's size; the
// crop box, as viewers show it.
GreyRaster pdftoppm_grey_scaled(const std::string& pdf, int page, int long_side);

// Number of pages pdfinfo reports; 0 when it cannot read the file.
int pdfinfo_pages(const std::string& pdf);

// A box on the page as displayed (after /Rotate), in points from the media box's top-left corner.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A word as poppler reads it, with its box.
struct PlacedWord {
  std::string text;  // UTF-8
  Box box;
};

// The words of every page (pdftotext -bbox), page 1 first.
std::vector<std::vector<PlacedWord>> pdftotext_words(const std::string& pdf);

// Where one page draws its images, directly or through form XObjects, as pikepdf reads its
// content: exact boxes in the space of pdftotext_words.
std::vector<Box> pikepdf_image_boxes(const std::string& pdf, int page);

}  // namespace fixture
