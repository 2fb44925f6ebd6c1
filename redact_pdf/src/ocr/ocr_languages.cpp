#include "ocr_languages.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <cstdlib>
#include <filesystem>

#include "platform/paths.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/text.h"

namespace redact {

namespace {

const OcrLanguage kEnglish{"eng", "English", "tesseract-ocr-eng"};
const OcrLanguage kRussian{"rus", "Russian", "tesseract-ocr-rus"};
const OcrLanguage kHebrew{"heb", "Hebrew", "tesseract-ocr-heb"};

// Other scripts have no model here; their letters are read as well as the English model can.
const OcrLanguage* language_of(char32_t c) {
  if (!u_isalnum(static_cast<UChar32>(c))) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  switch (uscript_getScript(static_cast<UChar32>(c), &status)) {
    case USCRIPT_CYRILLIC:
      return &kRussian;
    case USCRIPT_HEBREW:
      return &kHebrew;
    default:
      return &kEnglish;
  }
}

}  // namespace

std::vector<OcrLanguage> languages_for_terms(const std::vector<std::string>& terms) {
  bool english = false, russian = false, hebrew = false;
  for (const std::string& term : terms) {
    for (const char32_t c : text::code_points(term)) {
      const OcrLanguage* language = language_of(c);
      english |= language == &kEnglish;
      russian |= language == &kRussian;
      hebrew |= language == &kHebrew;
    }
  }
  std::vector<OcrLanguage> languages;
  if (english) languages.push_back(kEnglish);
  if (russian) languages.push_back(kRussian);
  if (hebrew) languages.push_back(kHebrew);
  return languages;
}

std::string language_list(const std::vector<OcrLanguage>& languages) {
  std::string list;
  for (const OcrLanguage& language : languages) list += (list.empty() ? "" : "+") + language.code;
  return list;
}

std::string language_data_folder() {
  if (auto prefix = platform::environment_variable("TESSDATA_PREFIX"); prefix && !prefix->empty())
    return *prefix;
  return platform::installed_data_folder("/usr/share/tesseract-ocr/5/tessdata", "tessdata");
}

void require_language_data(const std::vector<OcrLanguage>& languages, const std::string& folder) {
  for (const OcrLanguage& language : languages) {
    std::error_code ec;
    const auto data = platform::native_path(folder) / (language.code + ".traineddata");
    if (std::filesystem::is_regular_file(data, ec)) continue;
    throw OcrError("reading drawn text needs the " + language.name + " language data (" +
                   platform::utf8_path(data) + " is missing): install the package " +
                   language.package + ", or turn OCR off");
  }
}

}  // namespace redact
