// Searching only the terms that the prefilter lets through must give exactly the hits of
// searching every term: it may never turn away a term that the search finds.
#include "term_prefilter.h"

#include <gtest/gtest.h>
#include <mupdf/pdf.h>

#include <filesystem>

#include "page_geometry.h"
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
std::vector<std::string> needles_for(const std::string& plain, size_t limit) {
  // Builds up to five needles per word plus three fixed ones, so 60 words give at most 303. The
  // order carries no meaning, and repeated words give repeated needles.
  std::vector<std::string> words;
  for (std::string_view w : text::split_whitespace(plain)) words.emplace_back(w);
  // check_file subtracts these as `3 * pages`, so a needle added or removed here must change that
  // count too.
  std::vector<std::string> out{"zzqx nowhere", "Q", "\xc3\x9f"};
  for (size_t i = 0; i < words.size() && i < limit; ++i) {
    const std::string& w = words[i];
    out.push_back(w);
    out.push_back(text::lower(w));
    // Cuts one byte, not one character, from each end, so a word that begins or ends in a
    // multi-byte character can give invalid UTF-8. check_file skips such pieces.
    if (text::length(w) > 3) out.push_back(w.substr(1, w.size() - 2));
    if (i + 1 < words.size()) out.push_back(w + " " + words[i + 1]);
    // Two spaces follow the first word and one follows the second, so the needle's spacing differs
    // from the single-space form above.
    if (i + 2 < words.size()) out.push_back(w + "  " + words[i + 1] + " " + words[i + 2]);
  }
  return out;
}

// Runs the real search and the prefilter over the same PageReading and returns how many needles
// were tried, so that a caller can tell a real run from an empty one.
int check_file(Context& context, const std::string& path, int max_pages, size_t words_per_page) {
  fz_context* ctx = context.get();
  mupdf::Document doc(ctx, mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, path.c_str()); }));
  const int pages = std::min(max_pages, mupdf::guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); }));
  int checked = 0, found = 0;
  for (int i = 0; i < pages; ++i) {
    mupdf::Page page(ctx, mupdf::guarded(ctx, [&] { return pdf_load_page(ctx, doc.get(), i); }));
    const PageGeometry geometry = page_geometry(ctx, page.get());
    const mupdf::StextPage stext = read_page_stext(ctx, page.get());
    const PageReading reading(stext.get());
    const TermPrefilter prefilter(reading.folded().text());
    for (const std::string& needle : needles_for(plain_text(ctx, stext.get()), words_per_page)) {
      // Skipped before the count, so these pieces weigh neither for nor against the share of
      // needles found.
      if (!text::is_valid_utf8(needle)) continue;  // pieces cut inside a character
      const MatchTerm term = match_term(needle);
      // The check runs one way: a needle the search finds must pass the prefilter, while one that
      // passes and is then not found is merely wasted work.
      if (!search_reading(reading, geometry, term).empty()) {
        EXPECT_TRUE(prefilter.may_occur(term)) << path << " p" << i << ": " << needle;
        ++found;
      }
      ++checked;
    }
  }
  // Needles taken from the pages' text are mostly found, or the test proves nothing.
  const int from_pages = checked - 3 * pages;
  // With 1 page and 103 needles checked, 100 came from the page and more than 25 must be found.
  // Pages without words leave 0 here, and the share is not asked for.
  if (from_pages > 0) {
    EXPECT_GT(found, from_pages / 4) << path;
  }
  return checked;
}

TEST(TermPrefilter, NeverTurnsAwayANeedleTheSearchFinds) {
  fixture::TempDir dir;
  fixture::PdfBuilder b;
  auto& p = b.add_page(800, 600);
  // The literal is split after \xdf because a hex escape would take the following e as one more
  // digit.
  p.content = fixture::text(50, 500, 12, "ACME Ltd, Site #4 (north) CLIENTS client") +
              fixture::text(50, 480, 12, "Project 2024-17 \xa0 Stra\xdf" "e wrapped-") +
              fixture::text(50, 460, 12, "line end");
  b.save(dir.file("a.pdf"));
  Library library;
  Context context(library);
  EXPECT_GT(check_file(context, dir.file("a.pdf"), 1, 100), 20);
}

TEST(TermPrefilter, EveryPieceOfATextMayOccurAndAbsentOnesMostlyNot) {
  const std::u32string text = fold_text("Client ACME Ltd, Site #4 (north) Straße проект 2024-17");
  const TermPrefilter filter(text);
  // Takes each start and each length that fits, so pieces of one character and pieces across
  // spaces or punctuation are tried as well.
  for (size_t i = 0; i < text.size(); ++i)
    for (size_t n = 1; i + n <= text.size(); ++n)
      EXPECT_TRUE(filter.may_occur(text.substr(i, n)));
  // The prefilter may let an absent term through, so one of the six is allowed to pass.
  int turned_away = 0;
  for (const char* absent : {"zorbax", "kegonsa", "qqq", "xyzzy", "blackwood", "москва"})
    turned_away += !filter.may_occur(fold_text(absent));
  EXPECT_GE(turned_away, 5);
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
  // Looks at the folder's own entries without going into subfolders, and the extension must be
  // exactly ".pdf" in lower case.
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".pdf") continue;
    checked += check_file(context, e.path().string(), 2, 60);
  }
  // One file gives at most 2 pages of 303 needles, 606 in all, so this also demands at least two
  // usable files.
  EXPECT_GT(checked, 1000);
}

}  // namespace
