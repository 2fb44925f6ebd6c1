#pragma once
#include <map>
#include <string>
#include <vector>

#include "inkveil/settings.h"

namespace inkveil {

using LanguageTable = std::map<std::string, std::string>;
// Language code -> text key -> text.
const std::map<std::string, LanguageTable>& S();

// The current language, held for the main window.
const std::string& current_lang();
void set_current_lang(const std::string& code);

// The text of key in the current language; English table for an unknown language,
// the key itself when the chosen table lacks it.
std::string t(const std::string& key);
// t's rule over any table.
std::string lookup(const std::map<std::string, LanguageTable>& texts, const std::string& lang,
                   const std::string& key);

std::string guess_lang();
// From the locale name's language part, as guess_lang applies it.
std::string lang_from_locale_name(const std::string& locale_name);
// The current language when the main window opens.
std::string initial_lang(const Settings& settings);

struct Language {
  std::string code;
  std::string name;
};
const std::vector<Language>& languages();
int language_index(const std::string& code);  // -1 when not listed

}  // namespace inkveil
