#include "page_text.h"

#include <algorithm>
#include <map>
#include <set>

#include "page_analysis.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/text.h"

namespace redact {

mupdf::StextPage read_page_stext(fz_context* ctx, pdf_page* page) {
  return std::move(analyse_page(ctx, page, false, true).text);
}

std::vector<fz_rect> search_reading(const PageReading& reading, const PageGeometry& geometry,
                                   const MatchTerm& term) {
  const auto& text = reading.folded().text();
  const auto& sources = reading.folded().sources();
  const auto& glyphs = reading.glyphs();
  // The readings overlap: an occurrence whose glyphs another one already holds (the same word
  // read again without a hyphen, say) is that one.
  std::vector<std::vector<int>> seen;
  auto seen_already = [&](const std::vector<int>& hit) {
    for (const std::vector<int>& other : seen)
      if (std::includes(other.begin(), other.end(), hit.begin(), hit.end())) return true;
    return false;
  };
  std::vector<fz_rect> rects;
  for (const auto& [begin, end] : find_occurrences(text, term)) {
    std::vector<int> hit;
    // Spaces are left out: one reading has MuPDF's space glyphs, the other only the gaps.
    for (size_t i = begin; i < end; ++i)
      if (sources[i] >= 0 && !text::is_whitespace(glyphs[sources[i]].c)) hit.push_back(sources[i]);
    std::sort(hit.begin(), hit.end());
    hit.erase(std::unique(hit.begin(), hit.end()), hit.end());
    if (hit.empty() || seen_already(hit)) continue;
    seen.push_back(hit);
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


std::string plain_text(fz_context* ctx, fz_stext_page* stext) {
  mupdf::Buffer buf(ctx, mupdf::guarded(ctx, [&] { return fz_new_buffer_from_stext_page(ctx, stext); }));
  unsigned char* data = nullptr;
  const size_t len = fz_buffer_storage(ctx, buf.get(), &data);
  return std::string(reinterpret_cast<const char*>(data), len);
}

}  // namespace redact
