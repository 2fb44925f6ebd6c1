/*
 * Decides whether a font name is one of the fourteen standard ones, by exact, case-sensitive
 * comparison after any subset tag is cut off.
 */
#include "standard_fonts.h"

#include <algorithm>
#include <array>

namespace redact {

namespace {

constexpr std::array<std::string_view, 14> kStandardFonts = {
    "Courier",     "Courier-Bold",   "Courier-BoldOblique",   "Courier-Oblique",
    "Helvetica",   "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique",
    "Symbol",      "Times-Bold",     "Times-BoldItalic",      "Times-Italic",
    "Times-Roman", "ZapfDingbats",
};

}  // namespace

std::string_view without_subset_tag(std::string_view font_name) {
  // Six capitals and a plus sign, with something after them: "AAAAAG+" alone stays whole. The
  // result is a view into the caller's characters.
  if (font_name.size() > 7 && font_name[6] == '+' &&
      std::all_of(font_name.begin(), font_name.begin() + 6,
                  [](char c) { return c >= 'A' && c <= 'Z'; }))
    return font_name.substr(7);
  return font_name;
}

bool is_standard_font_name(std::string_view font_name) {
  const std::string_view name = without_subset_tag(font_name);
  return std::find(kStandardFonts.begin(), kStandardFonts.end(), name) != kStandardFonts.end();
}

}  // namespace redact
