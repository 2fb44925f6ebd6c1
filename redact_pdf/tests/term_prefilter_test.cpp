// Searching only the terms that the prefilter lets through must give exactly the hits of
// searching every term: it may never turn away a term that the search finds.
#include "term_prefilter.h"

#include <gtest/gtest.h>
#include <mupdf/pdf.h>

#include <filesystem>

#include "page_recording.h"
#include "page_text.h"
#include "pdf_builder.h"
#include "redact_pdf/library.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/text.h"
#include "synthetic_sheets.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace redact;

// Candidate needles from the page's own words: each word, its case variants, inner pieces,
// and runs of two and three words (which may cross lines), plus needles found nowhere.
std::vector<std::string> needles_for(const std::vector<Word>& words, size_t limit) {
  std::vector<std::string> out{"zzqx nowhere", "Q", "\xc3\x9f"};
  for (size_t i = 0; i < words.size() && i < limit; ++i) {
    const std::string& w = words[i].text;
    out.push_back(w);
    out.push_back(text::lower(w));
    if (text::length(w) > 3) out.push_back(w.substr(1, w.size() - 2));
    if (i + 1 < words.size()) out.push_back(w + " " + words[i + 1].text);
    if (i + 2 < words.size()) out.push_back(w + "  " + words[i + 1].text + " " + words[i + 2].text);
  }
  return out;
}

int check_file(Context& context, const std::string& path, int max_pages, size_t words_per_page) {
  fz_context* ctx = context.get();
  mupdf::Document doc(ctx, mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, path.c_str()); }));
  const int pages = std::min(max_pages, mupdf::guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); }));
  int checked = 0;
  for (int i = 0; i < pages; ++i) {
    mupdf::Page page(ctx, mupdf::guarded(ctx, [&] { return pdf_load_page(ctx, doc.get(), i); }));
    const PageRecording rec = record_page(ctx, page.get());
    const PageText text(ctx, rec);
    const TermPrefilter filter(text.get());
    for (const std::string& needle : needles_for(text.words(), words_per_page)) {
      if (!text::is_valid_utf8(needle)) continue;  // pieces cut inside a character
      const bool found = !text.search(needle).empty();
      if (found) {
        EXPECT_TRUE(filter.may_occur(fold_for_search(needle))) << path << " p" << i << ": " << needle;
      }
      ++checked;
    }
  }
  return checked;
}

TEST(TermPrefilter, NeverTurnsAwayANeedleTheSearchFinds) {
  fixture::TempDir dir;
  fixture::PdfBuilder b;
  auto& p = b.add_page(800, 600);
  p.content = fixture::text(50, 500, 12, "ACME Ltd, Site #4 (north) CLIENTS client") +
              fixture::text(50, 480, 12, "Project 2024-17 \xa0 Stra\xdf" "e wrapped-") +
              fixture::text(50, 460, 12, "line end");
  b.save(dir.file("a.pdf"));
  Library library;
  Context context(library);
  EXPECT_GT(check_file(context, dir.file("a.pdf"), 1, 100), 20);
}

TEST(TermPrefilter, FoldsAsTheSearchDoes) {
  EXPECT_EQ(fold_for_search("Acme  \t Ltd"), U"ACME LTD");
  EXPECT_EQ(fold_for_search("\xef\xbc\xa1" "b"), U"AB");  // full-width A
  const std::u32string cyr = fold_for_search("проект");
  EXPECT_EQ(cyr, fold_for_search("ПРОЕКТ"));
}

TEST(TermPrefilter, MatchesEverySearchOnGeneratedSheets) {
  fixture::TempDir dir;
  Library library;
  Context context(library);
  fixture::write_sheets(context.get(), dir.file("set.pdf"), 2, fixture::kSetSheet);
  EXPECT_GT(check_file(context, dir.file("set.pdf"), 2, 400), 1000);
}

TEST(TermPrefilter, MatchesEverySearchOnTheCorpus) {
  const fs::path dir = fs::path(INKVEIL_CORPUS_DIR) / "drawings";
  if (!fs::exists(dir)) GTEST_SKIP() << "no corpus";
  Library library;
  Context context(library);
  int checked = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".pdf") continue;
    checked += check_file(context, e.path().string(), 2, 60);
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace
