#include "inkveil/settings.h"

namespace inkveil {

namespace {
constexpr const char* kPixels = "pixels";
constexpr const char* kRemove = "remove";
}  // namespace

// What a hand edit spoils falls back to the choice that hides more.
bool stored_ocr(const Settings& settings) {
  const auto it = settings.find("ocr");
  return it == settings.end() || !it->is_boolean() || it->get<bool>();
}

redact::ImageHandling stored_images(const Settings& settings) {
  const auto it = settings.find("images");
  const bool pixels = it != settings.end() && it->is_string() && it->get<std::string>() == kPixels;
  return pixels ? redact::ImageHandling::Pixels : redact::ImageHandling::Remove;
}

void store_reading_choices(Settings& settings, bool ocr, redact::ImageHandling images) {
  settings["ocr"] = ocr;
  settings["images"] = images == redact::ImageHandling::Pixels ? kPixels : kRemove;
}

}  // namespace inkveil
