/*
 * Runs poppler's tools, qpdf and two pikepdf scripts as shell commands and turns what they print
 * or write into strings, counts and small structs that tests can compare with. Paths are put
 * through shell_quote before they join a command line. Failure shows in different ways: image
 * extraction, the pikepdf calls and the page renders throw, while the text, listing and page count
 * calls drop the tool's error output and work with whatever was printed, so a file the tool cannot
 * read looks like an empty one. Renders share netpbm_pixels, and word boxes come from a small tag
 * scan, not an XML parser.
 */
#include "second_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "test_dir.h"

namespace fixture {

// Page 0 leaves the range out, so the whole file is read; page 3 adds " -f 3 -l 3". The lone "-"
// sends the text to standard output, which is what run_command returns.
std::string pdftotext(const std::string& pdf, int page) {
  std::string pages = page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return run_command("pdftotext -enc UTF-8" + pages + " " + shell_quote(pdf) + " - 2>/dev/null");
}

std::string pdftotext_raw(const std::string& pdf) {
  return run_command("pdftotext -raw -enc UTF-8 " + shell_quote(pdf) + " - 2>/dev/null");
}

int pdfimages_count(const std::string& pdf, int page) {
  const std::string pages =
      page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  const std::string out =
      run_command("pdfimages -list" + pages + " " + shell_quote(pdf) + " 2>/dev/null");
  std::istringstream lines(out);
  std::string line;
  int n = 0, row = 0;
  while (std::getline(lines, line)) {
    // The row counter moves on blank lines too, so the headings are skipped by position. Output
    // with two heading lines or fewer gives 0.
    if (++row > 2 && !line.empty()) ++n;  // two heading lines
  }
  return n;
}

std::vector<ListedImage> pdfimages_list(const std::string& pdf) {
  const std::string out = run_command("pdfimages -list " + shell_quote(pdf) + " 2>/dev/null");
  std::istringstream lines(out);
  std::string line;
  std::vector<ListedImage> images;
  for (int row = 1; std::getline(lines, line); ++row) {
    if (row <= 2 || line.empty()) continue;  // two heading lines
    // The columns are read by position, so num, comp and interp are taken only to reach the fields
    // after them. When the object column holds a word instead of a number, the extraction fails
    // and stores 0, the value that marks an inline image.
    std::istringstream fields(line);
    ListedImage image;
    int num = 0, comp = 0;
    std::string interp;
    fields >> image.page >> num >> image.type >> image.width >> image.height >> image.color >>
        comp >> image.bpc >> image.encoding >> interp >> image.object;
    images.push_back(image);
  }
  return images;
}

namespace {

// One PNM file (P4, P5 or P6, maxval 255) as pdfimages writes it.
ExtractedImage read_pnm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  ExtractedImage image;
  in >> magic >> image.width >> image.height;
  int maxval = 1;
  // A P4 header has no maxval; reading one would eat into the samples.
  if (magic != "P4") in >> maxval;
  in.get();  // the one whitespace before the samples
  const size_t pixels = size_t(image.width) * image.height;
  // A streambuf iterator takes each byte as it is, whereas >> would skip samples that happen to
  // equal whitespace.
  const std::string data(std::istreambuf_iterator<char>(in), {});
  if (magic == "P4") {
    image.channels = 1;
    // P4 rows are padded to whole bytes: a width of 10 takes (10 + 7) / 8 = 2 bytes a row.
    const size_t stride = (size_t(image.width) + 7) / 8;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        // The leftmost pixel is the highest bit. For x = 10 this reads the row's byte 1 and shifts
        // it by 7 - 2 = 5. at() throws when the data is shorter than the header promised.
        const unsigned char byte = static_cast<unsigned char>(data.at(y * stride + x / 8));
        image.samples.push_back((byte >> (7 - x % 8)) & 1 ? 0 : 255);  // PBM: 1 is black
      }
    return image;
  }
  if (maxval != 255 || (magic != "P5" && magic != "P6"))
    throw std::runtime_error("unexpected image file from pdfimages: " + magic);
  image.channels = magic == "P5" ? 1 : 3;
  image.samples.assign(data.begin(), data.begin() + pixels * image.channels);
  return image;
}

}  // namespace

std::vector<ExtractedImage> pdfimages_extract(const std::string& pdf) {
  // A fresh directory, so that the listing below finds just the files this run of pdfimages wrote.
  TempDir dir;
  int status = 0;
  run_command("pdfimages " + shell_quote(pdf) + " " + shell_quote(dir.file("img")) + " 2>&1",
              &status);
  if (status != 0) throw std::runtime_error("pdfimages could not read " + pdf);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().string());
  // Directory iteration has no set order. The file names carry zero-padded image numbers, so
  // img-002 sorts before img-010 and the images come back in the order pdfimages met them.
  std::sort(names.begin(), names.end());
  std::vector<ExtractedImage> images;
  for (const auto& name : names) images.push_back(read_pnm(read_file(name)));
  return images;
}

std::string pikepdf_texts(const std::string& pdf) {
  int status = 0;
  // Debian's interpreter, where Debian's pikepdf is installed (as for the image boxes).
  const std::string out = run_command(
      "/usr/bin/python3 " + shell_quote(INKVEIL_PIKEPDF_DUMP) + " " + shell_quote(pdf) + " 2>&1",
      &status);
  // Error output was merged into out, so the exception carries Python's own message.
  if (status != 0) throw std::runtime_error("pikepdf could not read " + pdf + ": " + out);
  return out;
}

bool qpdf_check(const std::string& pdf, std::string* report) {
  int status = 0;
  const std::string out = run_command("qpdf --check " + shell_quote(pdf) + " 2>&1", &status);
  // Filled before the verdict, so the caller has qpdf's words whether the check passes or not.
  if (report) *report = out;
  return status == 0;  // 3 means warnings, 2 errors
}

std::string qpdf_decoded_dump(const std::string& pdf) {
  // The expanded copy is written next to the input and stays there, so the input's folder must be
  // writable.
  const std::string qdf = pdf + ".qdf";
  // Object streams are disabled so that objects packed inside them are written out as plain ones,
  // where a search of the text can find them.
  run_command("qpdf --qdf --object-streams=disable " + shell_quote(pdf) + " " + shell_quote(qdf));
  return read_file(qdf) + "\n" +
         run_command("qpdf --json --json-stream-data=none " + shell_quote(pdf) + " 2>/dev/null");
}

bool dump_holds(const std::string& dump, const std::string& utf8) {
  // An empty text counts as found in any dump.
  if (dump.find(utf8) != std::string::npos) return true;
  std::string big, little;
  for (size_t i = 0; i < utf8.size();) {
    // Decodes one UTF-8 sequence of the test's own (valid) text.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9 that is 3, then 3 << 6 | 0x29 = 0xE9, which gives 00 E9 in big and E9 00
    // in little.
    unsigned cp = size == 1 ? lead : lead & (0x7F >> size);
    for (int k = 1; k < size; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += size;
    big += static_cast<char>(cp >> 8), big += static_cast<char>(cp & 0xFF);
    little += static_cast<char>(cp & 0xFF), little += static_cast<char>(cp >> 8);
  }
  return dump.find(big) != std::string::npos || dump.find(little) != std::string::npos;
}

namespace {

// The pixels of the one page the pdftoppm command writes, as they come; its header must name
// `magic_wanted` ("P6" for RGB, "P5" for grey) and 8-bit samples.
std::string netpbm_pixels(const std::string& command, const char* magic_wanted, int channels,
                          int& width, int& height) {
  const std::string image = run_command(command);
  std::istringstream in(image);
  std::string magic;
  int maxval = 0;
  in >> magic >> width >> height >> maxval;
  in.get();
  const size_t size = size_t(width) * size_t(height) * size_t(channels);
  // The stream is tested first because tellg returns -1 once a read has failed, and the length
  // left could not be worked out from that. A command that printed nothing ends here too.
  if (!in || magic != magic_wanted || maxval != 255 || image.size() - size_t(in.tellg()) < size)
    throw std::runtime_error(std::string("pdftoppm gave no ") + magic_wanted + " image");
  return image.substr(size_t(in.tellg()), size);
}

std::string page_range(int page) {
  return " -f " + std::to_string(page) + " -l " + std::to_string(page);
}

}  // namespace

Raster pdftoppm(const std::string& pdf, int page, int dpi, PageArea area, Annotations annotations) {
  // No output name is given, so pdftoppm writes the image to standard output. Without -cropbox it
  // renders the media box.
  const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + page_range(page) +
                          (area == PageArea::crop_box ? " -cropbox" : "") +
                          (annotations == Annotations::hidden ? " -hide-annotations " : " ") +
                          shell_quote(pdf) + " 2>/dev/null";
  Raster r;
  const std::string rgb = netpbm_pixels(cmd, "P6", 3, r.width, r.height);
  r.rgb.assign(rgb.begin(), rgb.end());
  return r;
}

namespace {

// size_option is the whole sizing argument, "-r 150" or "-scale-to 1500", so that both public grey
// renders share one command.
GreyRaster grey_render(const std::string& pdf, int page, const std::string& size_option,
                       PageArea area) {
  GreyRaster r;
  r.grey = netpbm_pixels("pdftoppm -gray " + size_option + page_range(page) +
                             (area == PageArea::crop_box ? " -cropbox " : " ") + shell_quote(pdf) +
                             " 2>/dev/null",
                         "P5", 1, r.width, r.height);
  return r;
}

}  // namespace

GreyRaster pdftoppm_grey(const std::string& pdf, int page, int dpi, PageArea area) {
  return grey_render(pdf, page, "-r " + std::to_string(dpi), area);
}

GreyRaster pdftoppm_grey_scaled(const std::string& pdf, int page, int long_side) {
  return grey_render(pdf, page, "-scale-to " + std::to_string(long_side), PageArea::crop_box);
}

int pdfinfo_pages(const std::string& pdf) {
  std::istringstream lines(run_command("pdfinfo " + shell_quote(pdf) + " 2>/dev/null"));
  std::string line;
  // rfind with position 0 tests the start of the line only. The 6 is the length of "Pages:", and
  // atoi skips the blanks after it.
  while (std::getline(lines, line))
    if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
  return 0;
}

namespace {

// The number in name="..." within one tag of poppler's XML; 0 when it has none.
double attribute(std::string_view tag, std::string_view name) {
  // The leading space keeps the name from matching the tail of a longer attribute's name.
  const std::string key = " " + std::string(name) + "=\"";
  const size_t at = tag.find(key);
  if (at == std::string_view::npos) return 0;
  // strtod needs a terminated string, which a view does not give, so a short piece is copied.
  // Parsing stops at the closing quote.
  return std::strtod(std::string(tag.substr(at + key.size(), 32)).c_str(), nullptr);
}

// poppler escapes these five in the text it writes as XML.
std::string unescape_xml(std::string_view s) {
  static const std::pair<std::string_view, char> entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  // One pass that never looks again at what it wrote: "&amp;lt;" becomes "&lt;" and not "<". An
  // ampersand that starts none of the five entities is copied as it stands.
  for (size_t i = 0; i < s.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : entities)
      if (s.substr(i, entity.size()) == entity) {
        out += c, i += entity.size(), replaced = true;
        break;
      }
    if (!replaced) out += s[i++];
  }
  return out;
}

// Calls on_tag(page index, tag, offset after the tag) for every <element ...> of that name;
// returns the number of pages, those without any such element included.
template <typename OnTag>
size_t for_each_tag(const std::string& xml, std::string_view element, OnTag on_tag) {
  // The space after the name keeps a longer element name with the same start from matching.
  const std::string page_open = "<page ", open = "<" + std::string(element) + " ";
  size_t pages = 0;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    const size_t end = xml.find('>', at);
    if (end == std::string::npos) break;
    // The tag is a view into xml, so it is good only while that string lives unchanged.
    const std::string_view tag(xml.data() + at, end - at + 1);
    // The count goes up at the page's opening tag, so elements on the first page get index 0.
    // Elements before any page are passed over.
    if (tag.rfind(page_open, 0) == 0)
      ++pages;
    else if (pages > 0 && tag.rfind(open, 0) == 0)
      on_tag(pages - 1, tag, end + 1);
  }
  return pages;
}

}  // namespace

std::vector<std::vector<PlacedWord>> pdftotext_words(const std::string& pdf) {
  const std::string xml =
      run_command("pdftotext -bbox -enc UTF-8 " + shell_quote(pdf) + " - 2>/dev/null");
  std::vector<std::vector<PlacedWord>> pages;
  const size_t count =
      for_each_tag(xml, "word", [&](size_t page, std::string_view tag, size_t text_at) {
        // The page total is known only after the scan, so the list grows as words turn up. Pages
        // without words before this one get empty lists.
        if (pages.size() <= page) pages.resize(page + 1);
        const size_t text_end = xml.find("</word>", text_at);
        pages[page].push_back(
            {unescape_xml(std::string_view(xml).substr(text_at, text_end - text_at)),
             {attribute(tag, "xMin"), attribute(tag, "yMin"), attribute(tag, "xMax"),
              attribute(tag, "yMax")}});
      });
  // Adds the wordless pages at the end: with words on page 1 alone of 3, the list has one entry
  // here and grows to three.
  pages.resize(count);
  return pages;
}

std::vector<Box> pikepdf_image_boxes(const std::string& pdf, int page) {
  int status = 0;
  const std::string out =
      run_command("/usr/bin/python3 " + shell_quote(INKVEIL_PIKEPDF_IMAGE_BOXES) + " " +
                      shell_quote(pdf) + " " + std::to_string(page) + " 2>&1",
                  &status);
  if (status != 0) throw std::runtime_error("pikepdf could not read " + pdf + ": " + out);
  std::vector<Box> boxes;
  // Four numbers make a box, and reading ends at the first group that is not complete.
  std::istringstream lines(out);
  Box b;
  while (lines >> b.x0 >> b.y0 >> b.x1 >> b.y1) boxes.push_back(b);
  return boxes;
}

}  // namespace fixture
