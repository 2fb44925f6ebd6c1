#pragma once
// Which of the reader's language models a stoplist needs, and where their data lies. A model per
// script the terms are written in: a Latin-only stoplist does not pay for Cyrillic.
#include <string>
#include <vector>

namespace redact {

struct OcrLanguage {
  std::string code;     // the model's name, "eng"
  std::string name;     // for messages, "English"
  std::string package;  // the Debian package that holds it
};

// In a fixed order (English, Russian, Hebrew); empty when no term has a letter or digit.
std::vector<OcrLanguage> languages_for_terms(const std::vector<std::string>& terms);

// "eng+rus", as the reader takes them.
std::string language_list(const std::vector<OcrLanguage>& languages);

// TESSDATA_PREFIX when set, else the folder Debian installs the data to (on Windows, the
// folder "tessdata" beside the program).
std::string language_data_folder();

// Throws OcrError naming the package to install when a model's data is not in folder.
void require_language_data(const std::vector<OcrLanguage>& languages, const std::string& folder);

}  // namespace redact
