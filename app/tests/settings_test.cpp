/*
 * Checks how settings and the stoplist are read and written, and which folder holds them. Records
 * pass through format_settings, save_config_to and load_config_from and are compared byte for
 * byte, since key order, indentation and number form all count. ensure_stoplist_at is run on a
 * missing stoplist with and without a legacy file to copy, and read_stoplist_text has to tell a
 * missing file from an unreadable one. Tests that go through CONFIG_PATH() call apptest::appdata()
 * first and share its folder; the others make their own temporary folder or need no file.
 */
#include "inkveil/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "env_guard.h"
#include "inkveil/app_info.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/terms.h"
#include "settings_files.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;
using inkveil::LINE_END;
using inkveil::Settings;

// Joins lines with the platform's line end, none after the last.
std::string lines(std::initializer_list<std::string> parts) {
  // The line end is added only once out holds text, so an empty first part would vanish without
  // leaving a blank line. Callers start with a non-empty part.
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += LINE_END;
    out += part;
  }
  return out;
}

// One record with the exact text it must produce. The same table serves the writing test and the
// round trip, so a new row is checked in both directions.
struct FormatCase {
  const char* name;
  Settings record;
  std::string bytes;
};

std::vector<FormatCase> format_cases() {
  Settings nested = Settings::object();
  nested["lang"] = "en";
  // A braced list of pairs that start with text becomes an object, so the list is built with
  // Settings::array to keep its kind plain. It mixes four value kinds, and the empty object beside
  // it must stay on one line as {}.
  nested["extra"] = {{"list", Settings::array({1, "two", nullptr, true})},
                     {"none", Settings::object()}};
  nested["empty_list"] = Settings::array();

  Settings numbers = Settings::object();
  numbers["strip_frac"] = 0.9;
  // As a double this sum is not 0.3: the shortest text that reads back to the same value is
  // 0.30000000000000004. Fewer digits would change the value on reload.
  numbers["sum"] = 0.1 + 0.2;
  // Must be written as 1.0, because a bare 1 would read back as an integer.
  numbers["whole_double"] = 1.0;
  numbers["count"] = 3;
  numbers["negative"] = -12;
  // The largest unsigned 64-bit value, 2^64 - 1. It does not fit a signed 64-bit integer, and a
  // double would round it up to 2^64.
  numbers["big"] = std::uint64_t{18446744073709551615u};
  numbers["tiny"] = 1e-7;
  numbers["huge"] = 1e300;
  numbers["flag"] = false;

  return {
      {"FirstRun",
       {{"strip", "auto"}, {"strip_frac", 0.9}},
       lines({"{", " \"strip\": \"auto\",", " \"strip_frac\": 0.9", "}"})},
      {"EmptyRecord", Settings::object(), "{}"},
      {"HebrewAndRussianUnescaped",
       {{"suffix", "_סודי"}, {"note", "Обезличить"}},
       lines({"{", " \"suffix\": \"_סודי\",", " \"note\": \"Обезличить\"", "}"})},
      {"ControlCharacters",
       {{"k\"\\", std::string("\b\f\n\r\t\x01\x1f\x7f/", 9)}},
       lines({"{",
              R"( "k\"\\": "\b\f\n\r\t\u0001\u001f)"
              "\x7f"
              R"(/")",
              "}"})},
      {"KeyOrderKept",
       {{"z", 1}, {"a", 2}, {"m", 3}},
       lines({"{", " \"z\": 1,", " \"a\": 2,", " \"m\": 3", "}"})},
      {"NestedOneMoreBlankEachLevel", nested,
       lines({"{", " \"lang\": \"en\",", " \"extra\": {", "  \"list\": [", "   1,", "   \"two\",",
              "   null,", "   true", "  ],", "  \"none\": {}", " },", " \"empty_list\": []", "}"})},
      {"ShortestRoundTripNumbers", numbers,
       lines({"{", " \"strip_frac\": 0.9,", " \"sum\": 0.30000000000000004,",
              " \"whole_double\": 1.0,", " \"count\": 3,", " \"negative\": -12,",
              " \"big\": 18446744073709551615,", " \"tiny\": 1e-07,", " \"huge\": 1e+300,",
              " \"flag\": false", "}"})},
  };
}

TEST(FormatSettings, WritesTheFileForm) {
  for (const FormatCase& c : format_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(inkveil::format_settings(c.record), c.bytes);
  }
}

// Each case overwrites the same file, so a save also has to replace longer or shorter content left
// by the case before it.
TEST(FormatSettings, EveryFormReadsBackAsTheSameRecordAndBytes) {
  fixture::TempDir dir;
  const std::string path = dir.file("config.json");
  for (const FormatCase& c : format_cases()) {
    SCOPED_TRACE(c.name);
    inkveil::save_config_to(path, c.record);
    EXPECT_EQ(fixture::read_file(path), c.bytes);
    const Settings back = inkveil::load_config_from(path);
    EXPECT_EQ(back, c.record);
    EXPECT_EQ(back.dump(), c.record.dump());  // same order, same number kinds
    EXPECT_EQ(inkveil::format_settings(back), c.bytes);
  }
}

// Bad syntax, bad UTF-8 and valid JSON of another kind all end in the same result, with no
// exception. For instance, C0 AF is a two-byte form of the slash, which UTF-8 allows only as one
// byte, so the whole file is refused and not just that value.
TEST(LoadConfig, AnythingButAJsonObjectGivesTheEmptyRecord) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"EmptyFile", ""},
      {"InvalidJson", "{\"strip\": \"auto\","},
      {"TrailingText", "{} x"},
      {"ByteOrderMark", "\xEF\xBB\xBF{\"strip\": \"auto\"}"},
      {"InvalidUtf8InText", "{\"strip\": \"a\xFF\"}"},
      {"OverlongUtf8InText", "{\"strip\": \"\xC0\xAF\"}"},
      {"EncodedSurrogateInText", "{\"strip\": \"\xED\xA0\x80\"}"},
      {"Latin1Text", "{\"suffix\": \"_caf\xE9\"}"},
      {"TopLevelList", "[\"strip\", \"auto\"]"},
      {"TopLevelText", "\"auto\""},
      {"TopLevelNumber", "0.9"},
      {"TopLevelNull", "null"},
  };
  fixture::TempDir dir;
  const std::string path = dir.file("config.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::write_file(path, c.bytes);
    const Settings record = inkveil::load_config_from(path);
    // empty() alone would also accept an empty list, and callers assign keys to the record they
    // get back.
    EXPECT_TRUE(record.is_object());
    EXPECT_TRUE(record.empty()) << record.dump();
  }
}

TEST(LoadConfig, MissingOrUnreadableFileGivesTheEmptyRecordAndCreatesNothing) {
  fixture::TempDir dir;
  EXPECT_EQ(inkveil::load_config_from(dir.file("config.json")), Settings::object());
  EXPECT_FALSE(fs::exists(dir.file("config.json")));

  // A folder under the file's name exists but cannot be read as a file, which is a different
  // failure from a missing path.
  fs::create_directory(dir.file("folder.json"));
  EXPECT_EQ(inkveil::load_config_from(dir.file("folder.json")), Settings::object());

  fixture::write_file(dir.file("locked.json"), "{\"strip\": \"none\"}");
  fs::permissions(dir.file("locked.json"), fs::perms::none);
  if (access(dir.file("locked.json").c_str(), R_OK) != 0) {  // root reads it anyway
    EXPECT_EQ(inkveil::load_config_from(dir.file("locked.json")), Settings::object());
  }
}

TEST(LoadConfig, KeepsTheFileKeyOrderAndCarriesUnknownKeys) {
  fixture::TempDir dir;
  const std::string path = dir.file("config.json");
  fixture::write_file(path,
                      "{\"zeta\": {\"b\": 1, \"a\": 2}, \"strip\": \"manual\", \"alpha\": [1]}");
  Settings record = inkveil::load_config_from(path);
  // Assigning a new key appends it, and assigning a known one changes it in place. So lang, though
  // set first, ends up last, while strip stays between zeta and alpha. Nothing is sorted, not even
  // b and a inside zeta.
  record["lang"] = "ru";
  record["strip"] = "none";
  inkveil::save_config_to(path, record);
  EXPECT_EQ(fixture::read_file(path),
            lines({"{", " \"zeta\": {", "  \"b\": 1,", "  \"a\": 2", " },", " \"strip\": \"none\",",
                   " \"alpha\": [", "  1", " ],", " \"lang\": \"ru\"", "}"}));
}

// The second "a" overwrites the value 1 with "x" but does not move behind "b".
TEST(LoadConfig, RepeatedKeyKeepsItsFirstPlaceAndLastValue) {
  const Settings record = inkveil::parse_settings("{\"a\": 1, \"b\": 2, \"a\": \"x\"}");
  EXPECT_EQ(record.dump(), "{\"a\":\"x\",\"b\":2}");
}

TEST(SaveConfig, FailedWriteIsSilentAndLeavesNothingBehind) {
  fixture::TempDir dir;
  // A plain file used as a folder makes the first path impossible to open. The second path only
  // lacks its folder, which saving must not create.
  fixture::write_file(dir.file("not_a_folder"), "x");
  EXPECT_NO_THROW(inkveil::save_config_to(dir.file("not_a_folder/config.json"), {{"a", 1}}));
  EXPECT_NO_THROW(inkveil::save_config_to(dir.file("missing/config.json"), {{"a", 1}}));
  EXPECT_FALSE(fs::exists(dir.file("missing")));

  // A folder in the file's place stays, and no temporary file is left next to it.
  fs::create_directory(dir.file("config.json"));
  inkveil::save_config_to(dir.file("config.json"), {{"a", 1}});
  EXPECT_TRUE(fs::is_directory(dir.file("config.json")));
  // The two entries are not_a_folder and config.json. A leftover temporary file would make three.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(SaveConfig, ReplacesTheFileWholeSoReadersNeverSeeAHalfWrittenOne) {
  fixture::TempDir dir;
  const std::string path = dir.file("config.json");
  Settings small = {{"lang", "en"}};
  // The long filler makes a save take longer, which gives the reader a better chance to meet one
  // in progress.
  Settings large = {{"lang", "ru"}, {"filler", std::string(200000, 'x')}};
  inkveil::save_config_to(path, small);

  std::atomic<bool> stop{false};
  std::thread writer([&] {
    // Even rounds write the large record and odd ones the small, so each save changes the content
    // and the length. Both threads only read the two records, so these need no lock.
    for (int i = 0; i < 300; ++i) inkveil::save_config_to(path, i % 2 ? small : large);
    stop = true;
  });
  int reads = 0;
  int mismatches = 0;
  // The second condition guarantees at least one read even if the writer finishes before this loop
  // starts.
  while (!stop || reads == 0) {
    const Settings seen = inkveil::load_config_from(path);
    // A cut-off or missing file loads as the empty record, which equals neither version, so it is
    // counted here although loading reports no error.
    if (seen != small && seen != large) ++mismatches;
    ++reads;
  }
  writer.join();
  EXPECT_EQ(mismatches, 0) << "of " << reads << " reads";
  // Counted only after the join, since a save still running could have its temporary file in the
  // folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SaveConfig, PublicOperationsUseTheFixedSettingsFile) {
  apptest::appdata();
  // The folder is shared with other tests, so the file is removed here and again at the end.
  // Otherwise a leftover would break the check that a missing file loads as the empty record.
  fs::remove(inkveil::CONFIG_PATH());
  EXPECT_EQ(inkveil::load_config(), Settings::object());
  inkveil::save_config({{"strip", "auto"}, {"strip_frac", 0.9}});
  EXPECT_EQ(fixture::read_file(inkveil::CONFIG_PATH()),
            lines({"{", " \"strip\": \"auto\",", " \"strip_frac\": 0.9", "}"}));
  EXPECT_EQ(inkveil::load_config()["strip_frac"], 0.9);
  fs::remove(inkveil::CONFIG_PATH());
}

TEST(ReadingChoices, OlderFilesAndUnreadableValuesGiveOcrOnAndImagesRemoved) {
  using redact::ImageHandling;
  // Only a real boolean counts for ocr and only the exact text "pixels" keeps images. The text
  // "false" and the number 0 therefore leave OCR on. Each key falls back alone: ocr false beside "
  // pixels" gives false and Remove.
  const struct {
    const char* file;
    bool ocr;
    ImageHandling images;
  } cases[] = {
      {R"({"lang": "en", "strip": "auto", "strip_frac": 0.9})", true, ImageHandling::Remove},
      {R"({"ocr": false, "images": "pixels"})", false, ImageHandling::Pixels},
      {R"({"ocr": true, "images": "remove"})", true, ImageHandling::Remove},
      {R"({"ocr": "false", "images": "PIXELS"})", true, ImageHandling::Remove},
      {R"({"ocr": 0, "images": ["pixels"]})", true, ImageHandling::Remove},
      {R"({"ocr": null, "images": null})", true, ImageHandling::Remove},
      {R"({"ocr": false, "images": " pixels"})", false, ImageHandling::Remove},
      {"not a settings file", true, ImageHandling::Remove},
  };
  fixture::TempDir dir;
  const std::string path = dir.file("config.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fixture::write_file(path, c.file);
    const Settings record = inkveil::load_config_from(path);
    EXPECT_EQ(inkveil::stored_ocr(record), c.ocr);
    EXPECT_EQ(inkveil::stored_images(record), c.images);
  }
}

TEST(ReadingChoices, StoredBesideTheOtherKeysAndReadBack) {
  fixture::TempDir dir;
  const std::string path = dir.file("config.json");
  fixture::write_file(path, R"({"lang": "he", "images": 7, "suffix": "_X"})");
  Settings record = inkveil::load_config_from(path);
  // This changes only the record in memory; the file keeps its old text until save_config_to. The
  // unusable 7 under images is overwritten where it stands.
  inkveil::store_reading_choices(record, false, redact::ImageHandling::Pixels);
  inkveil::save_config_to(path, record);
  // A key already there keeps its place; a new one follows the others.
  EXPECT_EQ(fixture::read_file(path), lines({"{", " \"lang\": \"he\",", " \"images\": \"pixels\",",
                                             " \"suffix\": \"_X\",", " \"ocr\": false", "}"}));
  const Settings back = inkveil::load_config_from(path);
  EXPECT_FALSE(inkveil::stored_ocr(back));
  EXPECT_EQ(inkveil::stored_images(back), redact::ImageHandling::Pixels);

  // Choices equal to the defaults are still stored as explicit values, not dropped from the
  // record.
  inkveil::store_reading_choices(record, true, redact::ImageHandling::Remove);
  EXPECT_EQ(record["ocr"], true);
  EXPECT_EQ(record["images"], "remove");
}

// A batch's budget of threads: a whole number from 1, else the machine's cores.
TEST(JobsChoice, AWholeNumberFromOneElseTheMachinesCores) {
  // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
  const int cores = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
  // Nothing is rounded, converted or clamped: 1.5, "4", 0 and -3 all give the core count, and so
  // does the far too large 100000.
  const struct {
    const char* file;
    int jobs;
  } cases[] = {
      {"{}", cores},
      {R"({"jobs": 2})", 2},
      {R"({"jobs": 1})", 1},
      {R"({"jobs": 0})", cores},
      {R"({"jobs": -3})", cores},
      {R"({"jobs": 1.5})", cores},
      {R"({"jobs": "4"})", cores},
      {R"({"jobs": 100000})", cores},
  };
  for (const auto& c : cases)
    EXPECT_EQ(inkveil::stored_jobs(Settings::parse(c.file)), c.jobs) << c.file;
}

// Each test gets a fresh object and so an empty folder. The two paths are only names at first; a
// test creates the files it needs before calling run().
class EnsureStoplist : public ::testing::Test {
 protected:
  // Must stay above the two paths, because members are initialised in the order of declaration and
  // both paths are built from dir.
  fixture::TempDir dir;
  std::string stoplist = dir.file("stoplist.txt");
  std::string legacy = dir.file("legacy.txt");
  void run() { inkveil::ensure_stoplist_at(stoplist, legacy); }
};

TEST_F(EnsureStoplist, NeitherFileGivesTheTemplateWhichHoldsNoTerms) {
  run();
  const std::string text = fixture::read_file(stoplist);
  // The last line needs its own LINE_END, as lines() adds none there.
  EXPECT_EQ(text, lines({"# Inkveil stoplist - one term per line, # = comment.",
                         "# Terms with 4 characters or less are masked as WHOLE WORDS only.",
                         "# Add here: client names, site names, project numbers, firm names,",
                         "# designer names, addresses - everything that identifies the project.",
                         "# Example:", "# Some Client Ltd", "# SITE-1234"}) +
                      LINE_END);
  // Loading the template as real terms proves that its example lines count as comments too, so a
  // first run masks nothing by accident.
  redact::JobOptions options;
  options.terms_file = stoplist;
  EXPECT_TRUE(redact::load_terms(options).empty());
}

TEST_F(EnsureStoplist, LegacyCopyLosesItsByteOrderMarkAndGetsPlatformLineEnds) {
  // The literal is split after \xBF because a hex escape takes in every hex digit that follows,
  // and the A and C of ACME are such digits. Before "inner" no split is needed, since i is not
  // one.
  fixture::write_file(legacy,
                      "\xEF\xBB\xBF"
                      "ACME Ltd\rSite 4\r\nЗаказчик\n\xEF\xBB\xBFinner\r");
  run();
  // A lone CR, a CR LF pair and a lone LF each become one line end, so no blank line appears after
  // "Site 4". Only the mark at the very start is dropped; the one before "inner" is text.
  EXPECT_EQ(fixture::read_file(stoplist),
            lines({"ACME Ltd", "Site 4", "Заказчик", "\xEF\xBB\xBFinner"}) + LINE_END);
}

// A template written here would do lasting harm: later calls leave an existing stoplist alone, so
// the legacy terms would not be copied even once the file was readable.
TEST_F(EnsureStoplist, UndecodableLegacyFileWritesNothingNotEvenTheTemplate) {
  for (const std::string bytes : {"ACME\n\xFF\xFE\n", "cut \xE2\x82", "\xED\xA0\x80"}) {
    fixture::write_file(legacy, bytes);
    run();
    EXPECT_FALSE(fs::exists(stoplist));
  }
  fs::remove(legacy);
  fs::create_directory(legacy);  // there, but no file to read
  run();
  EXPECT_FALSE(fs::exists(stoplist));
  // The next call tries again.
  fs::remove(legacy);
  fixture::write_file(legacy, "ACME\n");
  run();
  EXPECT_EQ(fixture::read_file(stoplist), std::string("ACME") + LINE_END);
}

TEST_F(EnsureStoplist, AnExistingEntryIsNeverReplaced) {
  fixture::write_file(legacy, "ACME\n");
  // An empty stoplist still counts as present, so a user who cleared the list does not get the
  // legacy terms back.
  fixture::write_file(stoplist, "");
  run();
  EXPECT_EQ(fixture::read_file(stoplist), "");

  fs::remove(stoplist);
  // The link points to nothing, so a plain existence check, which follows links, would call the
  // stoplist missing. The checks below make sure the link was neither replaced nor written
  // through.
  fs::create_symlink(dir.file("nowhere.txt"), stoplist);
  run();
  EXPECT_TRUE(fs::is_symlink(stoplist));
  EXPECT_FALSE(fs::exists(dir.file("nowhere.txt")));
}

TEST_F(EnsureStoplist, FolderThatCannotHoldTheFileIsIgnored) {
  EXPECT_NO_THROW(inkveil::ensure_stoplist_at(dir.file("missing/stoplist.txt"), legacy));
  EXPECT_FALSE(fs::exists(dir.file("missing")));
}

TEST(ReadStoplistText, MissingFileIsNothingButAnUnreadableOneIsAFailureNamingIt) {
  fixture::TempDir dir;
  EXPECT_EQ(inkveil::read_stoplist_text(dir.file("missing.txt")), std::nullopt);
  fixture::write_file(dir.file("ok.txt"), "\xEF\xBB\xBF" "ACME\r\nSite\rNorth");
  // Here line ends become a bare LF on any platform, unlike the copied file, and no line end is
  // added after the last line.
  EXPECT_EQ(inkveil::read_stoplist_text(dir.file("ok.txt")), "ACME\nSite\nNorth");
  fixture::write_file(dir.file("latin1.txt"), "caf\xE9\n");
  std::filesystem::create_directory(dir.file("folder.txt"));
  for (const std::string name : {"latin1.txt", "folder.txt"}) {
    try {
      inkveil::read_stoplist_text(dir.file(name));
      // Reached only if no exception was thrown. An exception of another type is not caught below
      // and fails the test as well.
      ADD_FAILURE() << name << " was read";
    } catch (const redact::TermsFileError& e) {
      // Only the start of the message is fixed, up to the colon after the full path; the reason
      // that follows may vary.
      EXPECT_TRUE(std::string(e.what()).starts_with("cannot read stoplist " + dir.file(name) + ": "))
          << e.what();
    }
  }
}

TEST(AppdataDir, FolderFromAppdataHomeOrWorkingDirectory) {
  fixture::TempDir dir;
  {
    // Neither roaming nor deeper exists yet, so the missing parent folders have to be created too.
    apptest::EnvVar appdata("APPDATA", dir.file("roaming/deeper"));
    EXPECT_EQ(inkveil::appdata_dir(), dir.file("roaming/deeper/Inkveil"));
    EXPECT_TRUE(fs::is_directory(dir.file("roaming/deeper/Inkveil")));
  }
  {
    apptest::EnvVar appdata("APPDATA", std::nullopt);
    apptest::EnvVar home("HOME", dir.file("home"));
    EXPECT_EQ(inkveil::appdata_dir(), dir.file("home/Inkveil"));
    EXPECT_TRUE(fs::is_directory(dir.file("home/Inkveil")));
  }
  {
    // An empty APPDATA leads to the working directory and gives a relative path, whereas an unset
    // one leads to HOME.
    apptest::EnvVar appdata("APPDATA", "");
    apptest::WorkingDir cwd(dir.path());
    EXPECT_EQ(inkveil::appdata_dir(), "Inkveil");
    EXPECT_TRUE(fs::is_directory(dir.file("Inkveil")));
  }
  {
    // A plain file stands where the folder is needed, so nothing can be created below it, yet the
    // path is still returned without an error.
    fixture::write_file(dir.file("plain"), "");
    apptest::EnvVar appdata("APPDATA", dir.file("plain"));
    EXPECT_EQ(inkveil::appdata_dir(), dir.file("plain/Inkveil"));  // cannot be made: ignored
  }
}

TEST(AppdataDir, PathsStayFixedWhenAppdataChangesLater) {
  const fixture::TempDir& fixed = apptest::appdata();
  EXPECT_EQ(inkveil::CONFIG_PATH(), (fixed.path() / "Inkveil" / "config.json").string());
  EXPECT_EQ(inkveil::STOPLIST_PATH(), (fixed.path() / "Inkveil" / "stoplist.txt").string());
  fixture::TempDir other;
  apptest::EnvVar appdata("APPDATA", other.path().string());
  // Calling init_paths() again after APPDATA has changed must not move the paths, or one run could
  // read its settings from one folder and save them to another.
  inkveil::init_paths();
  EXPECT_EQ(inkveil::CONFIG_PATH(), (fixed.path() / "Inkveil" / "config.json").string());
}

}  // namespace
