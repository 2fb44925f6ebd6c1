#include "leak_check.h"

#include <algorithm>

#include "document_carriers.h"
#include "file_scan.h"
#include "page_recording.h"
#include "page_text.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/text.h"
#include "term_rules.h"

namespace redact {

namespace {

// The text as a dehyphenating reader sees it: a hyphen at a line end joins the two lines.
std::string join_hyphenated_lines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

PageTextIndex::PageTextIndex(const std::string& plain_text) {
  std::string lowered = text::lower(plain_text);
  std::string joined = join_hyphenated_lines(lowered);
  for (const std::string* t : {&lowered, &joined}) {
    for (std::string_view piece : text::split_whitespace(*t)) {
      const std::string_view token = text::strip_punctuation(piece);
      if (!token.empty()) tokens_.emplace(token);
    }
  }
  texts_.push_back(std::move(lowered));
  if (joined != texts_.front()) texts_.push_back(std::move(joined));
}

bool PageTextIndex::contains(const std::string& lowered_term, bool short_term) const {
  if (short_term) return tokens_.count(lowered_term) > 0;
  return std::any_of(texts_.begin(), texts_.end(), [&](const std::string& t) {
    return t.find(lowered_term) != std::string::npos;
  });
}

std::vector<std::string> leak_check(fz_context* ctx, const std::string& path,
                                    const std::vector<std::string>& terms) {
  std::vector<std::string> lowered;
  std::vector<bool> is_short;
  for (const auto& term : terms) {
    lowered.push_back(text::lower(term));
    is_short.push_back(is_short_term(term));
  }
  std::vector<bool> leaked(terms.size(), false);

  mupdf::Document doc(ctx, mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, path.c_str()); }));
  const int pages = mupdf::guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); });
  for (int i = 0; i < pages; ++i) {
    mupdf::Page page(ctx, mupdf::guarded(ctx, [&] { return pdf_load_page(ctx, doc.get(), i); }));
    const fz_rect bounds = mupdf::guarded(ctx, [&] { return pdf_bound_page(ctx, page.get()); });
    mupdf::StextPage stext(ctx, mupdf::guarded(ctx, [&] { return fz_new_stext_page(ctx, bounds); }));
    fz_stext_options options{};
    mupdf::Device dev(ctx, mupdf::guarded(ctx, [&] {
                        return fz_new_stext_device(ctx, stext.get(), &options);
                      }));
    run_contents_all_layers(ctx, page.get(), dev.get(), fz_identity);
    const PageTextIndex index(plain_text(ctx, stext.get()));
    for (size_t t = 0; t < terms.size(); ++t) {
      if (!leaked[t] && index.contains(lowered[t], is_short[t])) leaked[t] = true;
    }
  }
  find_carrier_leaks(ctx, doc.get(), lowered, is_short, leaked);
  // Whatever else the file holds: a term anywhere in it is a leak, whichever reader shows it.
  if (std::find(leaked.begin(), leaked.end(), false) != leaked.end()) {
    const PageTextIndex file_index(collect_file_text(ctx, doc.get()));
    for (size_t t = 0; t < terms.size(); ++t)
      if (!leaked[t] && file_index.contains(lowered[t], is_short[t])) leaked[t] = true;
  }
  std::vector<std::string> result;
  for (size_t t = 0; t < terms.size(); ++t)
    if (leaked[t]) result.push_back(terms[t]);
  std::sort(result.begin(), result.end());  // UTF-8 byte order is code-point order
  return result;
}

}  // namespace redact
