#include "second_reader.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "test_dir.h"

namespace fixture {

std::string pdftotext(const std::string& pdf, int page) {
  std::string pages = page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return run_command("pdftotext -enc UTF-8" + pages + " " + shell_quote(pdf) + " - 2>/dev/null");
}

std::string pdftotext_raw(const std::string& pdf) {
  return run_command("pdftotext -raw -enc UTF-8 " + shell_quote(pdf) + " - 2>/dev/null");
}

int pdfimages_count(const std::string& pdf) {
  const std::string out = run_command("pdfimages -list " + shell_quote(pdf) + " 2>/dev/null");
  std::istringstream lines(out);
  std::string line;
  int n = 0, row = 0;
  while (std::getline(lines, line)) {
    if (++row > 2 && !line.empty()) ++n;  // two heading lines
  }
  return n;
}

std::string pikepdf_texts(const std::string& pdf) {
  int status = 0;
  // Debian's interpreter, where Debian's pikepdf is installed.
  const std::string out = run_command(
      "/usr/bin/python3 " + shell_quote(INKVEIL_PIKEPDF_DUMP) + " " + shell_quote(pdf) + " 2>&1", &status);
  if (status != 0) throw std::runtime_error("pikepdf could not read " + pdf + ": " + out);
  return out;
}

bool qpdf_check(const std::string& pdf, std::string* report) {
  int status = 0;
  const std::string out = run_command("qpdf --check " + shell_quote(pdf) + " 2>&1", &status);
  if (report) *report = out;
  return status == 0;  // 3 means warnings, 2 errors
}

std::string qpdf_decoded_dump(const std::string& pdf) {
  const std::string qdf = pdf + ".qdf";
  run_command("qpdf --qdf --object-streams=disable " + shell_quote(pdf) + " " + shell_quote(qdf));
  return read_file(qdf) + "\n" +
         run_command("qpdf --json --json-stream-data=none " + shell_quote(pdf) + " 2>/dev/null");
}

bool dump_holds(const std::string& dump, const std::string& utf8) {
  if (dump.find(utf8) != std::string::npos) return true;
  std::string big, little;
  for (size_t i = 0; i < utf8.size();) {
    // Decodes one UTF-8 sequence of the test's own (valid) text.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned cp = size == 1 ? lead : lead & (0x7F >> size);
    for (int k = 1; k < size; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += size;
    big += static_cast<char>(cp >> 8), big += static_cast<char>(cp & 0xFF);
    little += static_cast<char>(cp & 0xFF), little += static_cast<char>(cp >> 8);
  }
  return dump.find(big) != std::string::npos || dump.find(little) != std::string::npos;
}

Raster pdftoppm(const std::string& pdf, int page, int dpi) {
  const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) +
                          " -l " + std::to_string(page) + " -cropbox " + shell_quote(pdf) +
                          " 2>/dev/null";
  const std::string ppm = run_command(cmd);
  std::istringstream in(ppm);
  std::string magic;
  int maxval = 0;
  Raster r;
  in >> magic >> r.width >> r.height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255) throw std::runtime_error("pdftoppm gave no P6 image");
  r.rgb.resize(size_t(r.width) * r.height * 3);
  in.read(reinterpret_cast<char*>(r.rgb.data()), static_cast<std::streamsize>(r.rgb.size()));
  return r;
}

}  // namespace fixture
