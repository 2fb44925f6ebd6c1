// The stoplist saved (replaced whole, as the editor saves it) while batches read it: every read
// sees the old list or the new one, whole, never a mix or a cut-off list.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "env_guard.h"
#include "inkveil/app_info.h"
#include "inkveil/batch.h"
#include "inkveil/settings.h"
#include "pdf_builder.h"
#include "redact_pdf/terms.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> numbered(const std::string& stem, int count) {
  std::vector<std::string> terms;
  for (int i = 0; i < count; ++i) terms.push_back(stem + " " + std::to_string(i));
  return terms;
}

std::string stoplist_text(const std::vector<std::string>& terms) {
  std::string text = "# project terms\n";
  for (const auto& t : terms) text += t + inkveil::LINE_END;
  return text;
}

class StoplistRace : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::appdata();
    fs::remove(inkveil::CONFIG_PATH());
  }
  void TearDown() override { fs::remove(inkveil::STOPLIST_PATH()); }
};

TEST_F(StoplistRace, EveryReadSeesTheOldOrTheNewListWhole) {
  // Large lists, so that a write takes long enough to be caught halfway.
  const std::vector<std::string> old_terms = numbered("Old Client", 20000);
  const std::vector<std::string> new_terms = numbered("New Site", 30000);
  const std::string old_text = stoplist_text(old_terms);
  const std::string new_text = stoplist_text(new_terms);
  inkveil::replace_file(inkveil::STOPLIST_PATH(), old_text);

  std::atomic<bool> done{false};
  std::thread editor([&] {
    for (int i = 0; i < 60; ++i)
      inkveil::replace_file(inkveil::STOPLIST_PATH(), i % 2 ? old_text : new_text);
    done = true;
  });
  // The batch runner reads the terms this way, once per batch.
  redact::JobOptions options;
  options.terms_file = inkveil::STOPLIST_PATH();
  int reads = 0, mixed = 0;
  while (!done || reads == 0) {
    const std::vector<std::string> seen = redact::load_terms(options);
    if (seen != old_terms && seen != new_terms) ++mixed;
    ++reads;
  }
  editor.join();
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  // Nothing but the stoplist is left in the folder: no temporary file of the saves.
  for (const auto& e : fs::directory_iterator(fs::path(inkveil::STOPLIST_PATH()).parent_path()))
    EXPECT_EQ(e.path().filename(), "stoplist.txt");
}

TEST_F(StoplistRace, BatchesDuringSavesMaskWithOneListOrTheOther) {
  fixture::TempDir dir;
  fixture::PdfBuilder b;
  b.add_page().content =
      fixture::text(72, 700, 12, "Old Client 7") + fixture::text(72, 600, 12, "New Site 7");
  b.save(dir.file("plan.pdf"));
  const std::string old_text = stoplist_text(numbered("Old Client", 8));
  const std::string new_text = stoplist_text(numbered("New Site", 8));
  inkveil::replace_file(inkveil::STOPLIST_PATH(), old_text);

  std::atomic<bool> done{false};
  std::thread editor([&] {
    for (int i = 0; !done; ++i)
      inkveil::replace_file(inkveil::STOPLIST_PATH(), i % 2 ? old_text : new_text);
  });
  int with_old = 0, with_new = 0;
  for (int i = 0; i < 20; ++i) {
    const auto results = inkveil::run_engine({dir.file("plan.pdf")}, "none", nullptr);
    ASSERT_EQ(results.size(), 1u);
    const auto& hits = results[0].hits;
    // "Old Client 7" holds "Old Client 7" only; each list masks exactly its own line.
    ASSERT_EQ(hits.size(), 1u) << results[0].leaked.size();
    (hits[0].first == "Old Client 7" ? with_old : with_new) += 1;
    EXPECT_TRUE(hits[0].first == "Old Client 7" || hits[0].first == "New Site 7") << hits[0].first;
    EXPECT_TRUE(results[0].ok);
  }
  done = true;
  editor.join();
  EXPECT_EQ(with_old + with_new, 20);
}

}  // namespace
