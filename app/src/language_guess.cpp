// The language the window starts in: the stored choice, else one guessed from the locale.
#include "inkveil/texts.h"
#include "platform/user_locale.h"
#include "redact_pdf/text.h"

namespace inkveil {

namespace {

// Empty text, null, false, zero, an empty list and an empty object.
bool is_empty_value(const Settings& value) {
  switch (value.type()) {
    case Settings::value_t::string:
      return value.get_ref<const std::string&>().empty();
    case Settings::value_t::boolean:
      return !value.get<bool>();
    case Settings::value_t::number_integer:
      return value.get<std::int64_t>() == 0;
    case Settings::value_t::number_unsigned:
      return value.get<std::uint64_t>() == 0;
    case Settings::value_t::number_float:
      return value.get<double>() == 0.0;
    case Settings::value_t::array:
    case Settings::value_t::object:
      return value.empty();
    default:
      return true;
  }
}

}  // namespace

std::string lang_from_locale_name(const std::string& locale_name) {
  try {
    const std::string language = locale_name.substr(0, locale_name.find('.'));
    if (!redact::text::is_valid_utf8(language)) return "en";
    const std::string lowered = redact::text::lower(language);
    if (lowered.starts_with("he") || lowered.starts_with("iw")) return "he";
    if (lowered.starts_with("ru")) return "ru";
  } catch (...) {
  }
  return "en";
}

std::string guess_lang() {
  try {
    return lang_from_locale_name(redact::platform::user_locale_name());
  } catch (...) {
    return "en";
  }
}

std::string initial_lang(const Settings& settings) {
  if (settings.is_object()) {
    const auto stored = settings.find("lang");
    if (stored != settings.end() && !is_empty_value(*stored)) {
      // Kept unchanged; a value that is no text cannot name a table, so t falls back to English.
      return stored->is_string() ? stored->get<std::string>() : stored->dump();
    }
  }
  return guess_lang();
}

}  // namespace inkveil
