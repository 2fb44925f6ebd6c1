#include "ocr_setup.h"

#include "ocr_languages.h"

namespace redact {

std::unique_ptr<OcrService> start_ocr(const JobOptions& options, const TermSet& terms) {
  if (!options.ocr) return nullptr;
  const std::vector<OcrLanguage> languages = languages_for_terms(terms.names());
  if (languages.empty()) return nullptr;
  const std::string folder = language_data_folder();
  require_language_data(languages, folder);
  return std::make_unique<OcrService>(folder, language_list(languages), options.threads,
                                      kDrawnTextDpi);
}

}  // namespace redact
