#include <algorithm>
#include <thread>

#include "inkveil/settings.h"

namespace inkveil {

namespace {
constexpr const char* kPixels = "pixels";
constexpr const char* kRemove = "remove";
constexpr unsigned kMostJobs = 1024;  // as many as the command line takes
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

int stored_jobs(const Settings& settings) {
  const auto it = settings.find("jobs");
  if (it != settings.end() && it->is_number_integer() && it->get<long long>() >= 1 &&
      it->get<long long>() <= static_cast<long long>(kMostJobs))
    return it->get<int>();
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned{kMostJobs}));
}

void store_reading_choices(Settings& settings, bool ocr, redact::ImageHandling images) {
  settings["ocr"] = ocr;
  settings["images"] = images == redact::ImageHandling::Pixels ? kPixels : kRemove;
}

}  // namespace inkveil
