/*
 * Builds two stoplists for a PDF from its own words. The plain text of all pages is joined and
 * split into words, of which up to twenty become the real terms; made-up names checked against the
 * same text then fill a list of 1,000. The real terms go into the taken set before any name is
 * made up, so the long list holds no term twice, ignoring case. The two functions at the end carry
 * a list to another process as plain lines.
 */
#include "bench_terms.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <stdexcept>

#include "page_text.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/text.h"

namespace bench {

namespace {

using redact::mupdf::guarded;

constexpr size_t kPresent = 20, kShortPresent = 4, kAll = 1000;

// The lower-cased plain text of every page, joined.
std::string document_text(fz_context* ctx, const std::string& pdf) {
  redact::mupdf::Document doc(ctx,
                              guarded(ctx, [&] { return pdf_open_document(ctx, pdf.c_str()); }));
  const int pages = guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); });
  std::string all;
  for (int i = 0; i < pages; ++i) {
    redact::mupdf::FzPage page(ctx,
                               guarded(ctx, [&] { return fz_load_page(ctx, &doc->super, i); }));
    fz_stext_options options{};
    redact::mupdf::StextPage text(
        ctx, guarded(ctx, [&] { return fz_new_stext_page_from_page(ctx, page.get(), &options); }));
    all += redact::plain_text(ctx, text.get());
    // Keeps the last word of a page apart from the first word of the next.
    all += '\n';
  }
  return all;
}

// Letters, digits and inner hyphens only, with at least two letters: a word that a stoplist
// could hold and that the search finds as it stands.
bool usable_word(std::string_view w) {
  int letters = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    // std::isalpha and std::isdigit are undefined for negative values other than EOF, which a
    // plain char above 0x7F can be. Each byte of a multi-byte UTF-8 character then counts as a
    // letter.
    const unsigned char c = static_cast<unsigned char>(w[i]);
    if (std::isalpha(c) || c >= 0x80)
      ++letters;
    else if (std::isdigit(c))
      continue;
    else if (c == '-' && i > 0 && i + 1 < w.size())
      continue;
    else
      return false;
  }
  return letters >= 2;
}

struct Candidate {
  std::string spelling;
  int count = 0;
  size_t first = 0;
};

// Words are grouped by lower case, ranked rarest first with ties by first occurrence, then picked
// in three steps: up to four short ones, long ones up to twenty in all, then more short ones if
// room is left. With 10 short and 12 long candidates that gives 4 + 12 + 4.
std::vector<std::string> present_terms(const std::string& text) {
  std::map<std::string, Candidate> by_lowered;
  size_t position = 0;
  for (std::string_view piece : redact::text::split_whitespace(text)) {
    const std::string_view word = redact::text::strip_punctuation(piece);
    ++position;
    if (!usable_word(word) || redact::text::length(word) < 3) continue;
    Candidate& c = by_lowered[redact::text::lower(word)];
    // The first spelling met is the one kept, with its place in the text; no two candidates share
    // a place, so the sort below has no ties left.
    if (c.count++ == 0) c.spelling = word, c.first = position;
  }
  std::vector<Candidate> candidates;
  for (auto& [lowered, c] : by_lowered) candidates.push_back(c);
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.count != b.count ? a.count < b.count : a.first < b.first;
  });
  std::vector<std::string> short_terms, long_terms;
  for (const Candidate& c : candidates) {
    auto& list = redact::text::length(c.spelling) <= 4 ? short_terms : long_terms;
    if (list.size() < kPresent) list.push_back(c.spelling);
  }
  const size_t shorts = std::min(short_terms.size(), kShortPresent);
  std::vector<std::string> terms(short_terms.begin(), short_terms.begin() + shorts);
  for (size_t i = 0; i < long_terms.size() && terms.size() < kPresent; ++i)
    terms.push_back(long_terms[i]);
  for (size_t i = shorts; i < short_terms.size() && terms.size() < kPresent; ++i)
    terms.push_back(short_terms[i]);
  return terms;
}

// Client, site and person names, project numbers and initials, none of them in the text.
std::vector<std::string> absent_terms(const std::string& lowered_text, size_t count,
                                      std::set<std::string>& taken) {
  static const char* const parts[] = {"bram", "wick", "hol",  "ton",  "fen", "ridge", "car",
                                      "stow", "mer",  "vane", "orth", "ley", "quin",  "dal",
                                      "bury", "gate", "wyn",  "thor", "ask", "pell"};
  // A fixed seed, so the same text gets the same made-up names on each run of a build and the
  // timings stay comparable.
  std::mt19937 engine(20261220u);
  auto pick = [&] { return std::string(parts[engine() % 20]); };
  auto capital = [](std::string s) {
    s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
  };
  std::vector<std::string> terms;
  while (terms.size() < count) {
    std::string term;
    // Two of the five values fall to the default, so firms and sites come up about twice as often
    // as each other kind.
    switch (engine() % 5) {
      case 0:  // initials or a short code
        for (int i = 0; i < 3; ++i) term += static_cast<char>('A' + engine() % 26);
        break;
      case 1:  // a project number
        term = "P-" + std::to_string(1000 + engine() % 9000) + "-" +
               std::to_string(engine() % 90 + 10);
        break;
      case 2:  // a person
        term = capital(pick() + pick()) + " " + capital(pick() + pick() + pick());
        break;
      default:  // a firm or a site
        term = capital(pick() + pick() + pick());
        if (engine() % 2) term += engine() % 2 ? " Holdings" : " Estate";
    }
    const std::string lowered = redact::text::lower(term);
    // A name found anywhere in the text, even inside a longer word, is dropped and another drawn;
    // the loop ends only at count accepted names.
    if (lowered_text.find(lowered) != std::string::npos || !taken.insert(lowered).second) continue;
    terms.push_back(term);
  }
  return terms;
}

}  // namespace

TermLists choose_terms(fz_context* ctx, const std::string& pdf) {
  const std::string text = document_text(ctx, pdf);
  TermLists lists;
  lists.present = present_terms(text);
  std::set<std::string> taken;
  for (const auto& t : lists.present) taken.insert(redact::text::lower(t));
  const std::vector<std::string> absent =
      absent_terms(redact::text::lower(text), kAll - lists.present.size(), taken);
  // The real terms spread through the list, as they come in a stoplist kept over years.
  const size_t step = lists.present.empty() ? 0 : kAll / lists.present.size();
  size_t next_present = 0, next_absent = 0;
  for (size_t i = 0; i < kAll; ++i) {
    // With 20 real terms step is 50, so they land at 25, 75 and so on up to 975. Without any, the
    // first test fails before the modulo by a zero step is reached.
    if (next_present < lists.present.size() && i % step == step / 2)
      lists.thousand.push_back(lists.present[next_present++]);
    else if (next_absent < absent.size())
      lists.thousand.push_back(absent[next_absent++]);
  }
  while (next_present < lists.present.size())
    lists.thousand.push_back(lists.present[next_present++]);
  return lists;
}

void write_term_file(const std::string& path, const std::vector<std::string>& terms) {
  std::ofstream out(path);
  for (const auto& t : terms) out << t << '\n';
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> read_term_file(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> terms;
  // Whole lines, because made-up names can hold spaces. A file that cannot be opened gives an
  // empty list, not an error.
  for (std::string line; std::getline(in, line);) terms.push_back(line);
  return terms;
}

}  // namespace bench
