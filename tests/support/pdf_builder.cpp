/*
 * Writes small PDF files from page descriptions and raw object text. The drawing helpers return
 * operators that a test joins into the content of a page or form; PdfBuilder::bytes turns the
 * pages into numbered objects, and objects_file adds the header, cross-reference table and
 * trailer. Objects refer to each other by number, so bytes reserves empty slots and fills them
 * once the numbers they mention exist. Placeholders such as {obj:1} in the test's text are
 * replaced by resolve at that later stage.
 */
#include "pdf_builder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace fixture {

namespace {
std::string num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// /Length counts the data alone, without the newline before endstream. It is fixed here, so
// placeholders belong in the dictionary; one replaced later inside the data would make the length
// wrong.
std::string stream_object(const std::string& dict_extra, const std::string& data) {
  return "<< " + dict_extra + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

std::string ref(int id) { return std::to_string(id) + " 0 R"; }

// Each two-byte code is the character of that number.
std::string identity_to_unicode() {
  std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Identity-UCS def "
      "/CMapType 2 def 1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
  std::vector<int> highs;
  // High bytes D8 to DF are surrogates, which are no characters by themselves.
  for (int hi = 0; hi < 256; ++hi)
    if (hi < 0xD8 || hi > 0xDF) highs.push_back(hi);
  // A bfrange block may hold at most 100 entries, so the 248 high bytes go out as 100, 100 and 48.
  // A range may vary only in its low byte, hence one per high byte: 04 gives <0400> <04FF> <0400>.
  for (size_t i = 0; i < highs.size(); i += 100) {
    const size_t n = std::min<size_t>(100, highs.size() - i);
    cmap += std::to_string(n) + " beginbfrange\n";
    for (size_t k = i; k < i + n; ++k) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "<%02X00> <%02XFF> <%02X00>\n", highs[k], highs[k], highs[k]);
      cmap += buf;
    }
    cmap += "endbfrange\n";
  }
  return cmap + "endcmap CMapName currentdict /CMap defineresource pop end end";
}

// Replaces the placeholders of PdfBuilder::objects.
std::string resolve(std::string raw, const std::vector<int>& extra_ids,
                    const std::vector<int>& page_ids, int font, int pages) {
  // Numbers in placeholders count from 1: with extra_ids {7, 8}, {obj:2} becomes 8 0 R. A number
  // beyond the list throws from at().
  for (size_t pos = 0; (pos = raw.find('{', pos)) != std::string::npos;) {
    const size_t end = raw.find('}', pos);
    if (end == std::string::npos) break;
    const std::string key = raw.substr(pos + 1, end - pos - 1);
    std::string value;
    if (key == "font") {
      value = ref(font);
    } else if (key == "pages") {
      value = ref(pages);
    } else if (key.rfind("obj:", 0) == 0) {
      value = ref(extra_ids.at(std::stoul(key.substr(4)) - 1));
    } else if (key.rfind("page:", 0) == 0) {
      value = ref(page_ids.at(std::stoul(key.substr(5)) - 1));
    } else {
      // Unknown text in braces stays as it is; the search resumes one character later, so a
      // placeholder nested inside is still found.
      ++pos;
      continue;
    }
    raw.replace(pos, end - pos + 1, value);
    pos += value.size();
  }
  return raw;
}
}  // namespace

std::string stream(const std::string& dict_extra, const std::string& data) {
  return stream_object(dict_extra, data);
}

std::string pattern_cell(const std::string& cell_content) {
  // The caller's content comes first so that it can set the colour; the square then fills a
  // quarter of the 10 by 10 cell.
  return stream(
      "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
      "/Resources << >>",
      cell_content + "0 0 5 5 re f\n");
}

std::string pattern_fill(double x, double y, double w, double h) {
  std::ostringstream out;
  out << "/Pattern cs /P1 scn " << x << " " << y << " " << w << " " << h << " re f\n";
  return out.str();
}

std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string text(double x, double y, double size, const std::string& s) {
  return "BT /F1 " + num(size) + " Tf " + num(x) + " " + num(y) + " Td (" + escape(s) + ") Tj ET\n";
}
std::string utf16_hex(const std::string& utf8) {
  // One four-digit code is written per character, so the text must stay within the basic plane.
  // The bytes C3 A9 give 3 << 6 | 29 = E9, written 00E9.
  std::string out = "<";
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = utf8[i];
    unsigned c = b;
    int extra = 0;
    if (b >= 0xF0) c = b & 0x07, extra = 3;
    else if (b >= 0xE0) c = b & 0x0F, extra = 2;
    else if (b >= 0xC0) c = b & 0x1F, extra = 1;
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    i += 1 + extra;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", c & 0xFFFF);
    out += buf;
  }
  return out + ">";
}
std::string utext(double x, double y, double size, const std::string& utf8) {
  return "BT /F2 " + num(size) + " Tf " + num(x) + " " + num(y) + " Td " + utf16_hex(utf8) +
         " Tj ET\n";
}
std::string line(double x0, double y0, double x1, double y1, double width) {
  // Without q and Q the line width stays set afterwards; rect_stroke therefore sets its own.
  return num(width) + " w " + num(x0) + " " + num(y0) + " m " + num(x1) + " " + num(y1) + " l S\n";
}
std::string rect_stroke(double x, double y, double w, double h, double width) {
  return num(width) + " w " + num(x) + " " + num(y) + " " + num(w) + " " + num(h) + " re S\n";
}
std::string rect_fill(double x, double y, double w, double h) {
  return num(x) + " " + num(y) + " " + num(w) + " " + num(h) + " re f\n";
}
std::string image(double x, double y, double w, double h) {
  // An image fills the unit square, which the matrix stretches to w by h at (x, y); q and Q keep
  // that matrix from moving later content.
  return "q " + num(w) + " 0 0 " + num(h) + " " + num(x) + " " + num(y) + " cm /Im1 Do Q\n";
}

// objects[i] becomes object i + 1; root and info are such numbers, and an info of 0 means no
// /Info.
std::string objects_file(const std::vector<std::string>& objects, int root, int info,
                         const std::string& trailer_extra) {
  std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  // The count is one more than the objects, for the free entry 0. Entries must be exactly 20 bytes
  // long, which is why a space stands before the newline.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
    out += buf;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " +
         std::to_string(root) + " 0 R";
  if (info) out += " /Info " + std::to_string(info) + " 0 R";
  if (!trailer_extra.empty()) out += " " + trailer_extra;
  out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

Page& PdfBuilder::add_page(double width, double height, int rotate) {
  Page p;
  p.x1 = width;
  p.y1 = height;
  p.rotate = rotate;
  pages_.push_back(p);
  return pages_.back();
}

std::string PdfBuilder::bytes() const {
  std::vector<std::string> objects;  // object i+1
  // Returns the object's number, its index plus one; hence the - 1 wherever a slot is filled
  // later.
  auto add = [&](std::string body) {
    objects.push_back(std::move(body));
    return static_cast<int>(objects.size());
  };
  // The catalog and page tree take numbers 1 and 2 now, as pages name their parent, but are filled
  // last, when the kids are known. Without /F2 the font is 3, the image 4, and a first page
  // without forms has contents 5 and page 6.
  const int catalog = add("");
  const int pages = add("");
  const int font =
      add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  // /F2: any character of the basic plane, two bytes each (UTF-16BE), for text in any script.
  // Only files that draw with it hold it, so that other fixtures stay as small as they were.
  bool uses_unicode_font = false;
  for (const Page& p : pages_) {
    // The space after the name keeps /F20 from matching.
    uses_unicode_font |= p.content.find("/F2 ") != std::string::npos;
    for (const Form& f : p.forms) uses_unicode_font |= f.content.find("/F2 ") != std::string::npos;
  }
  int unicode_font = 0;
  if (uses_unicode_font) {
    const int unicode_map = add(stream_object("", identity_to_unicode()));
    unicode_font = add(
        "<< /Type /Font /Subtype /Type0 /BaseFont /Helvetica /Encoding /Identity-H /ToUnicode " +
        ref(unicode_map) +
        " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Helvetica "
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 600 "
        "/FontDescriptor << /Type /FontDescriptor /FontName /Helvetica /Flags 32 "
        "/FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 "
        "/StemV 80 >> >>] >>");
  }
  // Two by two pixels of three bytes: red, green, blue, grey. The length 12 is passed because the
  // data holds zero bytes, at which a plain literal would end.
  const int img =
      add(stream_object("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                        "/BitsPerComponent 8",
                        std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\x80\x80\x80", 12)));
  std::string kids;
  std::vector<int> page_ids;
  std::vector<std::pair<int, const Page*>> page_objects;
  for (const Page& p : pages_) {
    std::map<std::string, int> form_ids;
    // The page's forms are numbered before their bodies are written, so one may use another
    // whatever their order. Naming a form the page does not have throws from form_ids.at.
    for (const Form& f : p.forms) form_ids[f.name] = add("");
    auto xobjects = [&](const std::vector<std::string>& names, bool with_image,
                        const std::string& extra = "") {
      std::string x = "/XObject << " + extra + " ";
      if (with_image) x += "/Im1 " + std::to_string(img) + " 0 R ";
      for (const auto& n : names) x += "/" + n + " " + std::to_string(form_ids.at(n)) + " 0 R ";
      return x + ">>";
    };
    const std::string font_res = "/Font << /F1 " + ref(font) +
                                 (unicode_font ? " /F2 " + ref(unicode_font) : std::string()) +
                                 " >>";
    for (const Form& f : p.forms) {
      objects[form_ids[f.name] - 1] = stream_object(
          "/Type /XObject /Subtype /Form /BBox [" + f.bbox + "] /Matrix [" + f.matrix +
              "] /Resources << " + font_res + " " + xobjects(f.forms, true) + " >>",
          f.content);
    }
    std::vector<std::string> page_forms;
    for (const Form& f : p.forms) page_forms.push_back(f.name);
    const int contents = add(stream_object("", p.content));
    std::string page = "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /Contents " +
                       std::to_string(contents) + " 0 R";
    // An inheriting page gets no boxes, rotation or resources here, so they have to come from
    // pages_node or the page's extra text.
    if (!p.inherits) {
      page +=
          " /MediaBox [" + num(p.x0) + " " + num(p.y0) + " " + num(p.x1) + " " + num(p.y1) + "]";
      if (!p.crop_box.empty()) page += " /CropBox [" + p.crop_box + "]";
      if (p.rotate) page += " /Rotate " + std::to_string(p.rotate);
      page += " /Resources << " + font_res + " " +
              xobjects(page_forms, p.with_image, p.xobjects_extra);  // closed below
    }
    page_ids.push_back(add(page));  // closed below, once the extra objects have numbers
    page_objects.emplace_back(page_ids.back(), &p);
    kids += std::to_string(page_ids.back()) + " 0 R ";
  }
  std::vector<int> extra_ids;
  // The numbers are all handed out before raw is first called, so an extra object may refer to a
  // later one.
  for (size_t i = 0; i < this->objects.size(); ++i) extra_ids.push_back(add(""));
  auto raw = [&](const std::string& text) {
    return resolve(text, extra_ids, page_ids, font, pages);
  };
  for (size_t i = 0; i < extra_ids.size(); ++i) objects[extra_ids[i] - 1] = raw(this->objects[i]);
  for (const auto& [id, p] : page_objects) {
    objects[id - 1] = raw(objects[id - 1]);  // the page's xobjects_extra
    // This >> closes /Resources and the next line's closes the page. An inheriting page opened no
    // /Resources and needs only the second.
    if (!p->inherits) objects[id - 1] += " " + raw(p->resources_extra) + " >>";
    objects[id - 1] += " " + raw(p->extra) + " >>";
  }
  objects[catalog - 1] =
      "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R " + raw(catalog_extra) + " >>";
  // A custom pages_node replaces the whole dictionary, /Kids and /Count included, so it must list
  // the pages itself, as {page:N}.
  objects[pages - 1] = pages_node.empty() ? "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                                std::to_string(pages_.size()) + " >>"
                                          : raw(pages_node);
  int info_id = 0;
  // Added last, so that its presence shifts no other object's number.
  if (!info.empty()) info_id = add("<< " + raw(info) + " >>");

  return objects_file(objects, catalog, info_id, trailer_extra.empty() ? "" : raw(trailer_extra));
}

void PdfBuilder::save(const std::string& path) const {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot write fixture " + path);
  const std::string b = bytes();
  f.write(b.data(), static_cast<std::streamsize>(b.size()));
  if (!f) throw std::runtime_error("cannot write fixture " + path);
}

}  // namespace fixture
