#include "page_text.h"

#include <algorithm>
#include <map>
#include <set>

#include "page_analysis.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/text.h"

namespace redact {

mupdf::StextPage read_page_stext(fz_context* ctx, pdf_page* page) {
  const fz_rect bounds = mupdf::guarded(ctx, [&] { return pdf_bound_page(ctx, page); });
  mupdf::StextPage stext(ctx, mupdf::guarded(ctx, [&] { return fz_new_stext_page(ctx, bounds); }));
  fz_stext_options options{};
  mupdf::Device dev(ctx, mupdf::guarded(ctx, [&] {
                      return fz_new_stext_device(ctx, stext.get(), &options);
                    }));
  run_contents_all_layers(ctx, page, dev.get(), fz_identity);
  return stext;
}

PageText::PageText(fz_context* ctx, pdf_page* page, const PageGeometry& geometry)
    : PageText(read_page_stext(ctx, page), geometry) {}

PageText::PageText(mupdf::StextPage stext, const PageGeometry& geometry)
    : geometry_(geometry),
      stext_(std::move(stext)),
      reading_(stext_.get()),
      prefilter_(reading_.folded().text()) {}

std::vector<fz_rect> search_reading(const PageReading& reading, const PageGeometry& geometry,
                                   const MatchTerm& term) {
  const auto& text = reading.folded().text();
  const auto& sources = reading.folded().sources();
  const auto& glyphs = reading.glyphs();
  std::set<std::vector<int>> seen;
  std::vector<fz_rect> rects;
  for (const auto& [begin, end] : find_occurrences(text, term)) {
    std::vector<int> hit;
    // Spaces are left out: one reading has MuPDF's space glyphs, the other only the gaps.
    for (size_t i = begin; i < end; ++i)
      if (sources[i] >= 0 && !text::is_whitespace(glyphs[sources[i]].c)) hit.push_back(sources[i]);
    std::sort(hit.begin(), hit.end());
    hit.erase(std::unique(hit.begin(), hit.end()), hit.end());
    if (hit.empty() || !seen.insert(hit).second) continue;
    std::map<int, fz_rect> by_line;  // one rectangle per line the occurrence stands on
    for (int g : hit) {
      auto [it, fresh] = by_line.try_emplace(glyphs[g].visual_line, fz_empty_rect);
      it->second = fz_union_rect(it->second, fz_rect_from_quad(glyphs[g].quad));
    }
    for (const auto& [line, rect] : by_line)
      if (!fz_is_empty_rect(rect)) rects.push_back(geometry.visible_rect_to_page(rect));
  }
  return rects;
}

std::vector<fz_rect> PageText::search(const MatchTerm& term) const {
  return search_reading(reading_, geometry_, term);
}

std::string plain_text(fz_context* ctx, fz_stext_page* stext) {
  mupdf::Buffer buf(ctx, mupdf::guarded(ctx, [&] { return fz_new_buffer_from_stext_page(ctx, stext); }));
  unsigned char* data = nullptr;
  const size_t len = fz_buffer_storage(ctx, buf.get(), &data);
  return std::string(reinterpret_cast<const char*>(data), len);
}

}  // namespace redact
