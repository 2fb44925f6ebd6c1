/*
 * Gives a page a font whose drawn and extracted letters differ. add_lying_font stores the font and
 * the map from lying_cmap as two linked objects, shown_text writes content that draws with it, and
 * lying_reading predicts the extracted text. Map and prediction both use rot13, so they agree.
 */
#include "lying_font.h"

#include <cstdio>

namespace fixture {

namespace {

char rot13(char c) {
  if (c >= 'a' && c <= 'z') return char('a' + (c - 'a' + 13) % 26);
  if (c >= 'A' && c <= 'Z') return char('A' + (c - 'A' + 13) % 26);
  return c;
}

// Every printable code: letters map to the wrong letter, the rest to themselves, so that words
// still break where they do on the page.
std::string lying_cmap() {
  // The 95 announced here must equal the number of codes the loop writes, 0x20 to 0x7E. H, for
  // example, gives <48> <0055>, which reads as U.
  std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Lying-UCS def "
      "/CMapType 2 def 1 begincodespacerange <00> <FF> endcodespacerange\n95 beginbfchar\n";
  for (int code = 0x20; code < 0x7F; ++code) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "<%02X> <%04X>\n", code,
                  static_cast<unsigned char>(rot13(char(code))));
    cmap += entry;
  }
  return cmap + "endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end";
}

}  // namespace

void add_lying_font(PdfBuilder& pdf, Page& page, const std::string& name) {
  // Object placeholders count from 1, so with an empty list the font is {obj:1} and its map
  // {obj:2}; the two pushes must keep this order.
  const size_t font = pdf.objects.size() + 1, to_unicode = font + 1;
  pdf.objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
      "/ToUnicode {obj:" +
      std::to_string(to_unicode) + "} >>");
  pdf.objects.push_back(stream("", lying_cmap()));
  page.font_entries += " /" + name + " {obj:" + std::to_string(font) + "}";
}

std::string shown_text(const std::string& font, const std::string& ascii, const Lettering& at) {
  // Only a turn of exactly 90 is rotated, counterclockwise; other values are drawn upright.
  const std::string placement = at.turn == 90 ? "0 1 -1 0 " : "1 0 0 1 ";
  return "BT /" + font + " " + pdf_number(at.size) + " Tf " + placement + pdf_number(at.x) + " " +
         pdf_number(at.y) + " Tm (" + escape(ascii) + ") Tj ET\n";
}

std::string lying_reading(const std::string& ascii) {
  std::string out = ascii;
  for (char& c : out) c = rot13(c);
  return out;
}

}  // namespace fixture
