#include "ocr_setup.h"

#include <algorithm>
#include <cstdint>

#include "ocr_languages.h"

namespace redact {

std::unique_ptr<OcrService> start_ocr(const JobOptions& options, const TermSet& terms) {
  if (!options.ocr) return nullptr;
  const std::vector<OcrLanguage> languages = languages_for_terms(terms.names());
  if (languages.empty()) return nullptr;
  const std::string folder = language_data_folder();
  require_language_data(languages, folder);
  // Each term is read with the models of its own scripts alone: read with a model more, the
  // same lettering comes out otherwise ("[OCT" for ГОСТ), and a term's hits would depend on
  // the other terms listed.
  std::vector<std::string> models;
  std::vector<size_t> model_of_term;
  for (const std::string& name : terms.names()) {
    const std::string model = language_list(languages_for_terms({name}));
    auto at = std::find(models.begin(), models.end(), model);
    if (!model.empty() && at == models.end()) at = models.insert(models.end(), model);
    model_of_term.push_back(model.empty() ? SIZE_MAX : size_t(at - models.begin()));
  }
  for (size_t& m : model_of_term) m = std::min(m, models.size());
  return std::make_unique<OcrService>(folder, std::move(models), options.threads, kDrawnTextDpi,
                                      std::move(model_of_term));
}

}  // namespace redact
