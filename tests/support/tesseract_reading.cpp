/*
 * Has the tesseract program read a PDF page rendered by poppler, and gives back the words with
 * their boxes or tells whether a phrase is among them. tesseract_placed_words renders the page,
 * turns the pixels, passes them on as a PGM file, and parse_tsv maps each word's box back to the
 * upright page. reading_holds does the phrase search on folded, trimmed words for both
 * tesseract_reads, which tries three orientations, and tesseract_reads_turned, which lets the
 * convert program turn the render. A command that fails throws, so it is not mistaken for a page
 * without text.
 */
#include "tesseract_reading.h"

#include <charconv>
#include <sstream>
#include <stdexcept>

#include "test_dir.h"

namespace fixture {

namespace {

GreyRaster turned(const GreyRaster& image, ImageTurn turn) {
  if (turn == ImageTurn::upright) return image;
  const int w = image.width, h = image.height;
  GreyRaster out{h, w, std::string(image.grey.size(), '\0')};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Turned clockwise, the bottom-left pixel goes to the top-left corner.
      const int u = turn == ImageTurn::clockwise ? h - 1 - y : y;
      // Counter-clockwise, the top-right pixel (w - 1, 0) goes to the top-left corner. The turned
      // image is h wide, so h is the row stride when writing.
      const int v = turn == ImageTurn::clockwise ? x : w - 1 - x;
      out.grey[size_t(v) * size_t(h) + size_t(u)] = image.grey[size_t(y) * size_t(w) + size_t(x)];
    }
  return out;
}

// A box in the turned image's pixels, back on the upright page in points.
Box on_page(double left, double top, double width, double height, const GreyRaster& upright,
            ImageTurn turn, int dpi) {
  const double right = left + width, bottom = top + height, h = upright.height, w = upright.width;
  Box b{left, top, right, bottom};
  // The inverse of turned(), for box edges rather than pixel indices, hence no - 1. Clockwise with
  // h = 100, a box at left 10, top 20, 30 wide and 5 high becomes x 20..25, y 60..90. Taking right
  // before left keeps y0 below y1.
  if (turn == ImageTurn::clockwise) b = {top, h - right, bottom, h - left};
  if (turn == ImageTurn::counter_clockwise) b = {w - bottom, left, w - top, right};
  const double points = 72.0 / dpi;
  return {b.x0 * points, b.y0 * points, b.x1 * points, b.y1 * points};
}

double number(const std::string& field) {
  // from_chars leaves v alone when it finds no number, so such a field counts as 0.
  double v = 0;
  std::from_chars(field.data(), field.data() + field.size(), v);  // whatever the locale
  return v;
}

std::vector<std::string> tab_fields(const std::string& row) {
  std::vector<std::string> fields;
  std::istringstream in(row);
  // getline yields nothing after a final tab, so a row whose text is empty has 11 fields, not 12,
  // and parse_tsv skips it.
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

// Tesseract's TSV: level page block paragraph line word left top width height confidence text;
// words are level 5.
std::vector<OcrWord> parse_tsv(const std::string& tsv, const GreyRaster& upright, ImageTurn turn,
                               int dpi) {
  std::vector<OcrWord> words;
  std::istringstream rows(tsv);
  std::string row, last_line;
  int line = 0;
  std::getline(rows, row);  // the heading
  while (std::getline(rows, row)) {
    const std::vector<std::string> f = tab_fields(row);
    // The size is tested first because the other tests index up to field 11. Rows for pages,
    // blocks, paragraphs and lines are dropped here, as are words of blanks only.
    if (f.size() < 12 || f[0] != "5" || f[11].find_first_not_of(" ") == std::string::npos) continue;
    // Tesseract numbers lines afresh in each paragraph, and paragraphs in each block, so the line
    // field alone would merge lines from different places.
    const std::string line_key = f[2] + "." + f[3] + "." + f[4];
    if (line_key != last_line) ++line, last_line = line_key;
    words.push_back(
        {f[11], number(f[10]), line,
         on_page(number(f[6]), number(f[7]), number(f[8]), number(f[9]), upright, turn, dpi)});
  }
  return words;
}

// Code points of UTF-8 text, lower-cased for Latin and Cyrillic capitals.
std::u32string folded(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // The bytes D0 94 give 0x10, then 0x10 << 6 | 0x14 = 0x414, which the case step below turns
    // into 0x434. The loop's second condition stops at the end of a text cut inside a character.
    char32_t c = size == 1 ? lead : lead & (0x7F >> size);
    for (int k = 1; k < size && i + size_t(k) < utf8.size(); ++k)
      c = c << 6 | (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F);
    i += size_t(size);
    // 0xD7 is the multiplication sign, which sits among the Latin capitals but has no lower case.
    // The Cyrillic capitals from 0x400 to 0x40F lie 0x50 below their small letters, not 0x20.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x410 && c <= 0x42F))
      c += 0x20;
    else if (c >= 0x400 && c <= 0x40F)
      c += 0x50;
    out += c;
  }
  return out;
}

bool is_punctuation(char32_t c) {
  static const std::u32string marks =
      U"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\u00AB\u00BB\u2013\u2014\u2018\u2019\u201C\u201D\u201E";
  return marks.find(c) != std::u32string::npos;
}

// Marks go from the ends only: "(a-12)," becomes "a-12". A word made of marks alone becomes empty.
std::u32string trimmed(std::u32string s) {
  while (!s.empty() && is_punctuation(s.back())) s.pop_back();
  size_t start = 0;
  while (start < s.size() && is_punctuation(s[start])) ++start;
  return s.substr(start);
}

}  // namespace

std::vector<OcrWord> tesseract_placed_words(const std::string& pdf, int page,
                                            const OcrRequest& request) {
  // The media box, because Box is measured from its top-left corner.
  const GreyRaster upright = pdftoppm_grey(pdf, page, request.dpi, PageArea::media_box);
  const GreyRaster image = turned(upright, request.turn);
  TempDir dir;
  const std::string file = dir.file("page.pgm");
  write_file(file, "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) +
                       "\n255\n" + image.grey);
  int status = 0;
  // One thread each: the tests run side by side. Sparse text (page segmentation mode 11) finds
  // the labels scattered over a drawing that the layout analysis of a page of prose misses.
  const std::string tsv =
      run_command("OMP_THREAD_LIMIT=1 tesseract " + shell_quote(file) + " stdout --dpi " +
                      std::to_string(request.dpi) + " --psm 11 -l " +
                      shell_quote(request.languages) + " tsv 2>/dev/null",
                  &status);
  // The command discards stderr, so an unchecked failure would look like a page without words.
  if (status != 0)
    throw std::runtime_error("tesseract could not read page " + std::to_string(page) + " of " +
                             pdf);
  // The upright render is passed, not the turned one: on_page needs the width and height from
  // before the turn.
  return parse_tsv(tsv, upright, request.turn, request.dpi);
}

bool tesseract_reads_turned(const std::string& pdf, int page, const std::string& words,
                            const std::string& operators) {
  constexpr int kDpi = 200;
  const GreyRaster upright = pdftoppm_grey(pdf, page, kDpi, PageArea::media_box);
  TempDir dir;
  const std::string file = dir.file("page.pgm"), turned_file = dir.file("turned.pgm");
  write_file(file, "P5\n" + std::to_string(upright.width) + " " + std::to_string(upright.height) +
                       "\n255\n" + upright.grey);
  int status = 0;
  // operators goes in as shell text, so it can hold several options, such as -rotate 30. White
  // fills the corners that a slanted turn opens.
  run_command("convert " + shell_quote(file) + " -background white " + operators + " " +
                  shell_quote(turned_file) + " 2>&1",
              &status);
  if (status != 0) throw std::runtime_error("convert could not turn page of " + pdf);
  const std::string tsv = run_command("OMP_THREAD_LIMIT=1 tesseract " + shell_quote(turned_file) +
                                          " stdout --dpi " + std::to_string(kDpi) +
                                          " --psm 11 -l eng tsv 2>/dev/null",
                                      &status);
  if (status != 0) throw std::runtime_error("tesseract could not read the turned page of " + pdf);
  // The boxes are not wanted, only the words and their lines.
  return reading_holds(parse_tsv(tsv, upright, ImageTurn::upright, kDpi), words);
}

std::vector<std::string> tesseract_words(const std::string& pdf, int page, int dpi) {
  OcrRequest request;
  request.dpi = dpi;
  std::vector<std::string> words;
  for (const OcrWord& w : tesseract_placed_words(pdf, page, request)) words.push_back(w.text);
  return words;
}

bool reading_holds(const std::vector<OcrWord>& reading, const std::string& words) {
  std::vector<std::u32string> wanted;
  std::istringstream in(words);
  for (std::string w; in >> w;) wanted.push_back(trimmed(folded(w)));
  // Without this, an empty phrase would match at the first position of any reading.
  if (wanted.empty()) return false;
  // Tries the phrase at each position where it still fits: 2 words in a reading of 5 start at 0 to
  // 3. Adding on the left, rather than subtracting from reading.size(), avoids unsigned
  // wrap-around when the reading is the shorter one.
  for (size_t start = 0; start + wanted.size() <= reading.size(); ++start) {
    size_t k = 0;
    // The words must follow each other in one line and match whole, so "pump" is not found in
    // "pumps".
    while (k < wanted.size() && reading[start + k].line == reading[start].line &&
           trimmed(folded(reading[start + k].text)) == wanted[k])
      ++k;
    if (k == wanted.size()) return true;
  }
  return false;
}

bool tesseract_reads(const std::string& pdf, int page, const std::string& words,
                     const std::string& languages) {
  // Each turn costs a render and a tesseract run, so the first hit ends the search. Each reading
  // is judged alone: a phrase read partly in one turn and partly in another does not count.
  for (ImageTurn turn : {ImageTurn::upright, ImageTurn::clockwise, ImageTurn::counter_clockwise}) {
    OcrRequest request;
    request.turn = turn;
    request.languages = languages;
    if (reading_holds(tesseract_placed_words(pdf, page, request), words)) return true;
  }
  return false;
}

}  // namespace fixture
