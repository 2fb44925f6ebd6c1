#include "pdf_builder.h"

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

std::string stream_object(const std::string& dict_extra, const std::string& data) {
  return "<< " + dict_extra + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}
}  // namespace

std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string text(double x, double y, double size, const std::string& s) {
  return "BT /F1 " + num(size) + " Tf " + num(x) + " " + num(y) + " Td (" + escape(s) +
         ") Tj ET\n";
}
std::string line(double x0, double y0, double x1, double y1, double width) {
  return num(width) + " w " + num(x0) + " " + num(y0) + " m " + num(x1) + " " + num(y1) +
         " l S\n";
}
std::string rect_stroke(double x, double y, double w, double h, double width) {
  return num(width) + " w " + num(x) + " " + num(y) + " " + num(w) + " " + num(h) + " re S\n";
}
std::string rect_fill(double x, double y, double w, double h) {
  return num(x) + " " + num(y) + " " + num(w) + " " + num(h) + " re f\n";
}
std::string image(double x, double y, double w, double h) {
  return "q " + num(w) + " 0 0 " + num(h) + " " + num(x) + " " + num(y) + " cm /Im1 Do Q\n";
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
  auto add = [&](std::string body) {
    objects.push_back(std::move(body));
    return static_cast<int>(objects.size());
  };
  const int catalog = add("");
  const int pages = add("");
  const int font = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const int img = add(stream_object(
      "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
      std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\x80\x80\x80", 12)));
  std::string kids;
  for (const Page& p : pages_) {
    std::map<std::string, int> form_ids;
    for (const Form& f : p.forms) form_ids[f.name] = add("");
    auto xobjects = [&](const std::vector<std::string>& names, bool with_image) {
      std::string x = "/XObject << ";
      if (with_image) x += "/Im1 " + std::to_string(img) + " 0 R ";
      for (const auto& n : names) x += "/" + n + " " + std::to_string(form_ids.at(n)) + " 0 R ";
      return x + ">>";
    };
    const std::string font_res = "/Font << /F1 " + std::to_string(font) + " 0 R >>";
    for (const Form& f : p.forms) {
      objects[form_ids[f.name] - 1] = stream_object(
          "/Type /XObject /Subtype /Form /BBox [" + f.bbox + "] /Matrix [" + f.matrix +
              "] /Resources << " + font_res + " " + xobjects(f.forms, true) + " >>",
          f.content);
    }
    std::vector<std::string> page_forms;
    for (const Form& f : p.forms) page_forms.push_back(f.name);
    const int contents = add(stream_object("", p.content));
    std::string page = "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [" +
                       num(p.x0) + " " + num(p.y0) + " " + num(p.x1) + " " + num(p.y1) + "]";
    if (!p.crop_box.empty()) page += " /CropBox [" + p.crop_box + "]";
    if (p.rotate) page += " /Rotate " + std::to_string(p.rotate);
    page += " /Resources << " + font_res + " " + xobjects(page_forms, p.with_image) +
            " >> /Contents " + std::to_string(contents) + " 0 R >>";
    kids += std::to_string(add(page)) + " 0 R ";
  }
  objects[catalog - 1] = "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>";
  objects[pages - 1] = "<< /Type /Pages /Kids [" + kids + "] /Count " +
                       std::to_string(pages_.size()) + " >>";
  int info_id = 0;
  if (!info.empty()) info_id = add("<< " + info + " >>");

  std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
    out += buf;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " +
         std::to_string(catalog) + " 0 R";
  if (info_id) out += " /Info " + std::to_string(info_id) + " 0 R";
  out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

void PdfBuilder::save(const std::string& path) const {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot write fixture " + path);
  const std::string b = bytes();
  f.write(b.data(), static_cast<std::streamsize>(b.size()));
  if (!f) throw std::runtime_error("cannot write fixture " + path);
}

}  // namespace fixture
