/*
 * Checks the texts shown in English, Russian and Hebrew, and the rules that choose a language. The
 * wanted wording comes from a Markdown table: reference_table parses it into cells, expected_text
 * turns a cell into a text, and the result is compared with the tables that S() returns. Keys
 * listed in kAddedKeys have no reference wording, so they are checked for presence, for differing
 * from English and for their placeholders. The later tests go from locale names through
 * environment variables to the stored setting. The current language is state shared by the whole
 * process, so tests change it through CurrentLang and set locale variables through scoped EnvVar
 * objects.
 */
#include "inkveil/texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "env_guard.h"
#include "inkveil/app_info.h"

namespace {

using inkveil::S;
using inkveil::Settings;

// Switches the current language for one scope. The destructor restores the former one even when a
// failed ASSERT leaves the test early, so later tests don't inherit it.
class CurrentLang {
 public:
  // The initializer list runs before the body, so old_ holds the language from before the switch.
  explicit CurrentLang(const std::string& code) : old_(inkveil::current_lang()) {
    inkveil::set_current_lang(code);
  }
  ~CurrentLang() { inkveil::set_current_lang(old_); }

 private:
  std::string old_;
};

// The texts as they must read, kept beside this test (data/texts_table.md):
// key -> {English, Russian, Hebrew}, each cell as written there.
std::map<std::string, std::vector<std::string>> reference_table() {
  std::map<std::string, std::vector<std::string>> table;
  // If the file can't be opened, the loop below reads nothing and the result is an empty map; the
  // caller's check for 31 rows turns that into a failure.
  std::ifstream in(INKVEIL_TEXTS_TABLE);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // The header must match to the character. The order of its columns also fixes the order of the
    // cells, which the callers index by language.
    if (line == "| Key | English | Russian | Hebrew |") {
      inside = true;
      std::getline(in, line);  // the separator row
      continue;
    }
    if (!inside) continue;
    // The first line after the header that doesn't start with a bar ends the table, so text or
    // further tables below it are not read.
    if (line.empty() || line[0] != '|') break;
    std::vector<std::string> cells;
    // Dropping the leading bar keeps an empty cell from appearing before the key. The closing bar
    // adds no cell either, since nothing follows it. A bar inside a text would split it in two,
    // which the check for three cells per key reports.
    std::stringstream row(line.substr(1));
    std::string cell;
    while (std::getline(row, cell, '|')) {
      // Takes one character off each end, so " `run` " becomes "`run`". A cell with no characters
      // at all would make substr throw.
      cells.push_back(cell.substr(1, cell.size() - 2));  // one blank on each side
    }
    const std::string key = cells.at(0).substr(1, cells.at(0).size() - 2);  // `key`
    // The key's own cell is left out, so index 0 is English. A repeated key overwrites the earlier
    // row and so lowers the count of rows.
    table[key] = {cells.begin() + 1, cells.end()};
  }
  return table;
}

// A table cell's text: a quoted text, or the title's composition rule.
std::string expected_text(const std::string& cell) {
  // The raw string needs its own delimiter because the pattern contains a parenthesis followed by
  // a quote, which would end a plain one.
  static const std::regex composed(R"re(composed: `APP`, a blank, `VERSION`, then "(.*)")re");
  std::smatch m;
  if (std::regex_match(cell, m, composed)) {
    // With APP "Inkveil", VERSION "2.2" and the captured " - drawing anonymizer", this gives
    // "Inkveil 2.2 - drawing anonymizer".
    return std::string(inkveil::APP) + " " + inkveil::VERSION + m[1].str();
  }
  // EXPECT and not ASSERT: a failing ASSERT returns without a value, which doesn't compile in a
  // function that returns a string.
  EXPECT_TRUE(cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') << cell;
  return cell.substr(1, cell.size() - 2);
}

// The keys the window added to the reference table's 31.
const std::vector<std::string> kAddedKeys = {
    "ocr", "images", "images_remove", "images_pixels", "running_step", "notices", "strip_block",
    "strip_block_tip", "patterns_button", "patterns_note", "patterns_ready", "pattern_email",
    "pattern_phone", "pattern_web", "pattern_bad", "pattern_no_compile", "pattern_empty",
    "pattern_assertions",
    // folders, skipped paths, files not processed
    "add_folder", "verify_error", "not_processed", "not_added", "skip_copy", "skip_missing",
    "skip_not_pdf", "skip_no_pdf", "skip_unreadable", "stop", "stopping", "stopped", "not_done",
    "open_failed", "save_report", "no_report", "report_saved", "report_failed",
    // The review window.
    "review", "pick_file", "review_title", "review_planning", "review_page", "review_reject",
    "review_restore", "review_draw", "review_delete_box", "review_every_page", "review_fit",
    "review_apply", "review_close", "col_term", "col_page", "col_found", "col_state", "found_text",
    "found_ocr", "hit_covered", "hit_kept", "review_hint", "review_discard", "review_applying",
    "review_done", "review_busy",
    // The window for weekly use.
    "stoplist_changed", "leak_heading", "leak_at", "leak_page", "leak_outside", "leak_more",
    "leak_status", "skip_listed", "remove_row", "strip_desc_none", "strip_desc_auto",
    "strip_desc_fallback", "strip_desc_fixed", "strip_desc_blocks", "strip_desc_no_block",
    "strip_desc_implausible", "strip_desc_marks", "strip_desc_edited", "stoplist_discard",
    "review_planning_start", "review_kept_copy", "run_not_done", "review_filter",
    "notice_image_lost", "notice_image_lost_pixels", "notice_hit_kept", "notice_font_name"};

TEST(Texts, EveryLanguageMatchesTheReferenceTable) {
  const auto reference = reference_table();
  // Stops here when the file was not read or a key is repeated, before the sizes below are
  // compared against a wrong total.
  ASSERT_EQ(reference.size(), 31u);
  const char* codes[] = {"en", "ru", "he"};
  // The same index selects the language code and the reference column, so codes must stay in the
  // order English, Russian, Hebrew.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(codes[i]);
    const inkveil::LanguageTable& table = S().at(codes[i]);
    EXPECT_EQ(table.size(), reference.size() + kAddedKeys.size());
    // A key in both lists would be counted twice in the sum above. Together with the size, this
    // makes a key added to the texts need an entry in exactly one of the two lists.
    for (const std::string& key : kAddedKeys) EXPECT_FALSE(reference.count(key)) << key;
    for (const auto& [key, cells] : reference) {
      // Must come before cells is indexed below, because operator[] doesn't check the range.
      ASSERT_EQ(cells.size(), 3u) << key;
      ASSERT_TRUE(table.count(key)) << key;
      EXPECT_EQ(table.at(key), expected_text(cells[static_cast<size_t>(i)])) << key;
    }
  }
}

TEST(Texts, ThreeTablesWithTheSameKeysThe31AndTheAddedOnes) {
  ASSERT_EQ(S().size(), 3u);
  const auto& en = S().at("en");
  EXPECT_EQ(en.size(), 31u + kAddedKeys.size());
  for (const std::string& key : kAddedKeys) {
    for (const auto& [code, table] : S()) {
      ASSERT_TRUE(table.count(key)) << code << " " << key;
      EXPECT_FALSE(table.at(key).empty()) << code << " " << key;
      // Each language its own text, but "OCR" may stay as it is.
      if (code != "en") {
        EXPECT_NE(table.at(key), en.at(key)) << code << " " << key;
      }
    }
  }
  for (const char* code : {"ru", "he"}) {
    std::vector<std::string> keys, english;
    for (const auto& [key, text] : S().at(code)) keys.push_back(key);
    for (const auto& [key, text] : en) english.push_back(key);
    // Vectors are compared position by position, so a missing or extra key fails, and so would the
    // same keys met in a different order.
    EXPECT_EQ(keys, english) << code;
  }
}

// The titles here spell out the version, whereas expected_text composes it from VERSION, so a new
// version means editing these lines too.
TEST(Texts, SomeTextsAsStored) {
  EXPECT_EQ(S().at("en").at("title"), "Inkveil 2.2 - drawing anonymizer");
  EXPECT_EQ(S().at("ru").at("title"), "Inkveil 2.2 - обезличивание чертежей");
  EXPECT_EQ(S().at("he").at("title"), "Inkveil 2.2 - הסתרת פרטים בשרטוטים");
  EXPECT_EQ(S().at("ru").at("drop_hint"),
            "Перетащите PDF-чертежи сюда или нажмите \u00abДобавить PDF...\u00bb");
  EXPECT_EQ(S().at("ru").at("update"), "Доступна новая версия %s \u2014 скачать?");
  EXPECT_EQ(S().at("en").at("done"),
            "Done: %d file(s), %d problem(s). *_CONFIDENTIAL.pdf saved next to originals.");
}

// Texts are used as printf formats, where arguments are matched by position. A translation that
// put %s before %d would read an argument as the wrong type, so the order counts as well as the
// number.
TEST(Texts, PlaceholdersInTheSameOrderInEveryLanguage) {
  // Matches only the bare forms; a text with a width or another conversion needs this pattern
  // extended first.
  static const std::regex placeholder("%[ds]");
  std::map<std::string, std::string> expected = {
      {"running", "%d%d"},       {"done", "%d%d"},
      {"update", "%s"},          {"running_step", "%d%d%s%d%d"},
      {"not_processed", "%s%s"}, {"not_added", "%s"},
      {"skip_copy", "%s%d"},     {"skip_missing", "%d"},
      {"skip_not_pdf", "%d"},    {"skip_no_pdf", "%d"},
      {"skip_unreadable", "%d"}};
  // The refusal of a pattern term: its line, and why.
  expected.insert({{"pattern_bad", "%d%s"}, {"pattern_no_compile", "%s"}});
  // insert leaves an existing key alone, so a key listed twice keeps its first value.
  expected.insert({{"stopped", "%d%d%d"}, {"open_failed", "%s"}});
  expected.insert({{"report_saved", "%s"}, {"report_failed", "%s"}});
  expected.insert({{"review_title", "%s"},
                   {"review_planning", "%s%d%d"},
                   {"review_page", "%d%d"},
                   {"review_applying", "%d%d"},
                   {"review_done", "%s"}});
  // Where a leak stands.
  expected.insert({{"leak_at", "%s%d%d%d"},
                   {"leak_page", "%s%d"},
                   {"leak_outside", "%s"},
                   {"leak_more", "%d"},
                   {"leak_status", "%s%s"},
                   {"skip_listed", "%d"},
                   {"strip_desc_auto", "%s%s"},
                   {"strip_desc_fallback", "%s"},
                   {"strip_desc_fixed", "%s"},
                   {"strip_desc_blocks", "%d"},
                   {"strip_desc_implausible", "%s%s"},
                   {"strip_desc_marks", "%d"},
                   {"review_planning_start", "%s"},
                   {"run_not_done", "%d"}});
  expected.insert({{"notice_image_lost", "%d%s"},
                   {"notice_image_lost_pixels", "%d"},
                   {"notice_hit_kept", "%d%s"},
                   {"notice_font_name", "%s%s"}});
  for (const auto& [code, table] : S()) {
    for (const auto& [key, text] : table) {
      std::string found;
      for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
           it != std::sregex_iterator(); ++it) {
        // Joins the placeholders in order of appearance: "Done: %d file(s), %d problem(s)." gives
        // "%d%d".
        found += it->str();
      }
      const auto want = expected.find(key);
      // A key missing from expected must have no placeholder in any language, so a new text with
      // one has to be listed above.
      EXPECT_EQ(found, want == expected.end() ? "" : want->second) << code << " " << key;
    }
  }
}

// An unknown language code falls back to the English table, and codes are case-sensitive, so "EN"
// gets there by the same fallback. An unknown key comes back as itself.
TEST(Lookup, CurrentLanguageAndFallbacks) {
  const struct {
    const char* lang;
    const char* key;
    const char* text;
  } cases[] = {
      {"ru", "run", "Обезличить"},          {"he", "verify_ok", "נקי"},
      {"en", "run", "Anonymize"},           {"de", "run", "Anonymize"},  // no such table: English
      {"EN", "verify_fail", "LEAK!"},       {"", "cancel", "Cancel"},
      {"en", "no_such_key", "no_such_key"}, {"ru", "no_such_key", "no_such_key"},
      {"he", "no_such_key", "no_such_key"},
  };
  for (const auto& c : cases) {
    CurrentLang lang(c.lang);
    EXPECT_EQ(inkveil::t(c.key), c.text) << c.lang << " " << c.key;
  }
}

TEST(Lookup, KeyMissingFromTheChosenTableIsNotLookedUpInEnglish) {
  // Small tables made for this test, since the real ones must all hold the same keys and can't
  // show a gap.
  const std::map<std::string, inkveil::LanguageTable> texts = {
      {"en", {{"save", "Save"}, {"cancel", "Cancel"}}},
      {"ru", {{"save", "Сохранить"}}},
  };
  // The fallback picks a whole table, not a single text. "ru" has a table, so its missing "cancel"
  // returns the key in lower case, while "fr" has none and gets the English "Cancel" below.
  EXPECT_EQ(inkveil::lookup(texts, "ru", "cancel"), "cancel");
  EXPECT_EQ(inkveil::lookup(texts, "ru", "save"), "Сохранить");
  EXPECT_EQ(inkveil::lookup(texts, "fr", "cancel"), "Cancel");
}

TEST(Lookup, SummaryNamesTheDefaultSuffixWhateverTheSettingsSay) {
  CurrentLang lang("en");
  const std::string text = inkveil::t("done");
  char filled[200];
  // The format is not a literal, so the two int arguments rely on "done" holding exactly %d%d, as
  // the placeholder test requires. snprintf cuts a longer text to fit the buffer.
  std::snprintf(filled, sizeof filled, text.c_str(), 3, 1);
  EXPECT_EQ(std::string(filled),
            "Done: 3 file(s), 1 problem(s). *_CONFIDENTIAL.pdf saved next to originals.");
}

TEST(Languages, ListWithNamesInTheirOwnLanguage) {
  const auto& list = inkveil::languages();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].code, "en");
  EXPECT_EQ(list[0].name, "English");
  EXPECT_EQ(list[1].code, "ru");
  EXPECT_EQ(list[1].name, "Русский");
  EXPECT_EQ(list[2].code, "he");
  EXPECT_EQ(list[2].name, "עברית");
  // The index is the position in the list above, and -1 means no exact match, so reordering the
  // languages changes these numbers.
  EXPECT_EQ(inkveil::language_index("ru"), 1);
  EXPECT_EQ(inkveil::language_index("he"), 2);
  EXPECT_EQ(inkveil::language_index("EN"), -1);
  EXPECT_EQ(inkveil::language_index("de"), -1);
}

// Only the language part decides: "ru_UA" is Russian and "uk_UA" is English. Both the old code
// "iw" and the full name "Hebrew" count as Hebrew, in either case. Names with an empty, too short
// or malformed language part give English.
TEST(GuessLang, FromTheLocaleNamesLanguagePart) {
  const struct {
    const char* locale;
    const char* lang;
  } cases[] = {
      {"he_IL.UTF-8", "he"},
      {"iw_IL", "he"},
      {"Hebrew_Israel.1255", "he"},
      {"HE_IL", "he"},
      {"ru_RU.UTF-8", "ru"},
      {"ru_UA", "ru"},
      {"Russian_Russia.1251", "ru"},
      {"en_US.UTF-8", "en"},
      {"uk_UA.UTF-8", "en"},
      {"de_DE@euro", "en"},
      {"C", "en"},
      {"C.UTF-8", "en"},
      {"POSIX", "en"},
      {"", "en"},
      {".ru", "en"},
      {"r", "en"},
      {"\xFFru", "en"},
      {"\xC4\xB0W_IL", "en"},  // İ lowers to i̇
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inkveil::lang_from_locale_name(c.locale), c.lang) << c.locale;
  }
}

// The order is LC_ALL, LC_CTYPE, LANG, and the first one that is not empty decides. An empty value
// is passed over like an absent one, but "C" counts as set and gives English even when the
// variables after it name Russian.
TEST(GuessLang, ReadsTheLocaleThatCharacterHandlingWouldUse) {
  const struct {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    const char* expected;
  } cases[] = {
      {"ru_RU.UTF-8", "he_IL.UTF-8", "en_US.UTF-8", "ru"},
      {nullptr, "he_IL.UTF-8", "ru_RU.UTF-8", "he"},
      {"", "", "ru_RU.UTF-8", "ru"},
      {nullptr, nullptr, "iw_IL", "he"},
      {"C", "ru_RU.UTF-8", "ru_RU.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "en"},
  };
  // Keeps an absent variable apart from an empty one; building a std::string straight from a null
  // pointer would be undefined.
  auto opt = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
  for (const auto& c : cases) {
    // Each row sets all three variables, so the locale of the machine running the tests can't
    // affect the result.
    apptest::EnvVar all("LC_ALL", opt(c.lc_all));
    apptest::EnvVar ctype("LC_CTYPE", opt(c.lc_ctype));
    apptest::EnvVar lang("LANG", opt(c.lang));
    EXPECT_EQ(inkveil::guess_lang(), c.expected)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

// Null, false, zero and empty text, lists or objects count as no choice, and the guess gives "ru".
// Any other text is returned as stored, even when no table has that code.
TEST(InitialLang, StoredValueUnlessEmptyElseTheGuess) {
  apptest::EnvVar all("LC_ALL", "ru_RU.UTF-8");  // a Russian system
  const struct {
    const char* name;
    Settings settings;
    const char* lang;
  } cases[] = {
      {"Hebrew", {{"lang", "he"}}, "he"},
      {"Absent", Settings::object(), "ru"},
      {"EmptyText", {{"lang", ""}}, "ru"},
      {"Null", {{"lang", nullptr}}, "ru"},
      {"False", {{"lang", false}}, "ru"},
      {"Zero", {{"lang", 0}}, "ru"},
      {"ZeroDouble", {{"lang", 0.0}}, "ru"},
      {"EmptyList", {{"lang", Settings::array()}}, "ru"},
      {"EmptyObject", {{"lang", Settings::object()}}, "ru"},
      {"UnchangedNotLowerCased", {{"lang", "EN"}}, "EN"},
      {"UnknownCode", {{"lang", "de"}}, "de"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inkveil::initial_lang(c.settings), c.lang) << c.name;
  }
  // Settings that are a list and not an object hold no "lang" entry, so the guess applies and the
  // "he" inside is ignored.
  EXPECT_EQ(inkveil::initial_lang(Settings::array({"he"})), "ru");
}

// These values are not empty, so the Russian guess is not used. They yield a string that is no
// known code, even where "ru" sits inside, and the text lookup then falls back to English.
TEST(InitialLang, NonEmptyValueOfAnotherTypeGivesEnglishTexts) {
  apptest::EnvVar all("LC_ALL", "ru_RU.UTF-8");
  for (const Settings& value :
       {Settings(true), Settings(5), Settings::array({"ru"}), Settings({{"code", "ru"}})}) {
    const std::string lang = inkveil::initial_lang({{"lang", value}});
    EXPECT_EQ(inkveil::language_index(lang), -1) << value.dump();
    CurrentLang current(lang);
    EXPECT_EQ(inkveil::t("run"), "Anonymize") << value.dump();
  }
}

}  // namespace
