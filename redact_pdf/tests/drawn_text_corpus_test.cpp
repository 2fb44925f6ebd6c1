// Real drawings whose firm and person names exist only as outlines or raster: with those names
// as terms, the copy loses them and its verdict is honest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "corpus_drawings.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "tesseract_reading.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

struct Drawing {
  std::string file;
  std::vector<std::string> names;  // drawn only, in no text layer
};

// The names a second reader reads on page 1, upright or turned either way; one reading each way.
std::vector<std::string> names_read(const std::string& pdf, const std::vector<std::string>& names) {
  std::vector<std::vector<fixture::OcrWord>> readings;
  for (const auto turn : {fixture::ImageTurn::upright, fixture::ImageTurn::clockwise,
                          fixture::ImageTurn::counter_clockwise})
    readings.push_back(fixture::tesseract_placed_words(pdf, 1, {.turn = turn}));
  std::vector<std::string> read;
  for (const std::string& name : names)
    if (std::any_of(readings.begin(), readings.end(),
                    [&](const auto& words) { return fixture::reading_holds(words, name); }))
      read.push_back(name);
  return read;
}

class DrawnNamesInTheCorpus : public ::testing::TestWithParam<Drawing> {};

TEST_P(DrawnNamesInTheCorpus, GoAndTheVerdictIsHonest) {
  const fs::path src = fs::path(corpus::drawings_folder()) / GetParam().file;
  if (!fs::exists(src)) GTEST_SKIP() << "no corpus";
  fixture::TempDir dir;
  const std::string local = dir.file(GetParam().file);
  fs::copy_file(src, local);
  ASSERT_EQ(names_read(local, GetParam().names), GetParam().names) << "not all drawn here";

  redact::Library library;
  redact::Context context(library);
  redact::JobOptions o;
  o.strip = "auto";
  const redact::Result r = redact::redact_file(local, o, GetParam().names, context);

  const std::vector<std::string> still_read = names_read(r.dst, GetParam().names);
  // Clean only when no reader still reads a name; a name read anyway must be reported.
  if (r.ok) {
    EXPECT_TRUE(still_read.empty()) << still_read[0] << " reported clean, still read";
  }
  EXPECT_TRUE(r.ok) << "leaked: " << (r.leaked.empty() ? "" : r.leaked[0]);
  for (const std::string& name : GetParam().names) {
    const bool hit =
        std::any_of(r.hits.begin(), r.hits.end(), [&](const auto& h) { return h.first == name; });
    EXPECT_TRUE(hit) << name;
  }
  std::string report;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, DrawnNamesInTheCorpus,
    ::testing::Values(Drawing{"od-kegonsa-erosion-control.pdf",
                              {"Paulson & Associates", "Schultz", "Aalseth Lane"}},
                      Drawing{"od-facility-civil3d-site-plan.pdf", {"Vierbicher Associates"}}),
    [](const auto& info) {
      return corpus::TestName()(::testing::TestParamInfo<std::string>(info.param.file, info.index));
    });

}  // namespace
