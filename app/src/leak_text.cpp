/*
 * Words the places where a result still holds a term: as lines, as a tooltip, as a status text,
 * and as the first page to show. place_line words one place and leak_place_lines limits how many
 * are given; the tooltip and the status text are both built from its lines. Pages in the record
 * count from 1, with 0 for a place outside the pages.
 */
#include "inkveil/leak_text.h"

#include <cmath>

#include "inkveil/text_fill.h"
#include "inkveil/texts.h"
#include "inkveil/utf8_path.h"

namespace inkveil {

namespace {

std::string place_line(const redact::LeakPlace& place) {
  if (place.page == 0) return fill_text(t("leak_outside"), place.term);
  std::string line =
      place.has_box()
          ? fill_numbers(t("leak_at"), {place.page, std::lround(place.x0), std::lround(place.y0)})
          : fill_numbers(t("leak_page"), {place.page});
  line = fill_text(line, place.term);
  // What OCR read is what a person sees on the page, not text a reader can copy.
  if (place.found == "drawing") line += " (OCR)";
  return line;
}

}  // namespace

std::vector<std::string> leak_place_lines(const redact::Result& record, std::size_t most) {
  std::vector<std::string> lines;
  const auto& places = record.leak_places;
  for (std::size_t i = 0; i < places.size() && i < most; ++i)
    lines.push_back(place_line(places[i]));
  // With 7 places and a limit of 4 there are four lines and a fifth that tells of 3 more, so the
  // list can be one line longer than the limit.
  if (places.size() > most)
    lines.push_back(fill_numbers(t("leak_more"), {static_cast<long long>(places.size() - most)}));
  return lines;
}

std::string leak_tooltip(const redact::Result& record) {
  const auto lines = leak_place_lines(record);
  if (lines.empty()) return {};
  std::string text = t("leak_heading");
  for (const std::string& line : lines) text += "\n" + line;
  return text;
}

std::string leak_status(const redact::Result& record) {
  std::string places;
  for (const std::string& line : leak_place_lines(record, 4))
    places += (places.empty() ? "" : "; ") + line;
  return fill_texts(t("leak_status"), {isolated(file_name_of(record.src)), places});
}

// Gives an index from 0: places on pages 3, 0 and 2 give 1. Page 0 is passed over, so a record
// with only such places gives nothing.
std::optional<int> first_leak_page(const redact::Result& record) {
  std::optional<int> first;
  for (const auto& place : record.leak_places)
    if (place.page > 0 && (!first || place.page - 1 < *first)) first = place.page - 1;
  return first;
}

}  // namespace inkveil
