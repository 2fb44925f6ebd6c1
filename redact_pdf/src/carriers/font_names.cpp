#include "font_names.h"

#include <set>
#include <string_view>

#include "carrier_text.h"
#include "page_text_index.h"
#include "pdf_objects.h"
#include "redact_pdf/mupdf/guard.h"
#include "standard_fonts.h"
#include "text_folding.h"

namespace redact {

namespace {

using namespace pdfobj;
using mupdf::guarded;

bool is_name_of(fz_context* ctx, pdf_obj* obj, const char* name) {
  return guarded(ctx, [&] {
    return pdf_is_name(ctx, obj) && std::string_view(pdf_to_name(ctx, obj)) == name;
  });
}

// Names are read by the check behind the name mark: a short term never matches one.
std::string as_read(std::string_view name) {
  std::string text;
  append_utf8(text, kNameMark);
  text += name;
  return text;
}

pdf_obj* descriptor_of(fz_context* ctx, pdf_obj* font) {
  if (pdf_obj* own = get(ctx, font, PDF_NAME(FontDescriptor))) return own;
  pdf_obj* descendants = get(ctx, font, PDF_NAME(DescendantFonts));
  return is_array(ctx, descendants) && length(ctx, descendants) > 0
             ? get(ctx, at(ctx, descendants, 0), PDF_NAME(FontDescriptor))
             : nullptr;
}

bool embedded(fz_context* ctx, pdf_obj* font) {
  if (is_name_of(ctx, get(ctx, font, PDF_NAME(Subtype)), "Type3")) return true;
  pdf_obj* descriptor = descriptor_of(ctx, font);
  return get(ctx, descriptor, PDF_NAME(FontFile)) || get(ctx, descriptor, PDF_NAME(FontFile2)) ||
         get(ctx, descriptor, PDF_NAME(FontFile3));
}

// Every font dictionary of the file, once.
template <typename Visit>
void for_each_font(fz_context* ctx, pdf_document* doc, Visit&& visit) {
  for_each_object(ctx, doc, [&](pdf_obj* obj, int num) {
    if (is_dict(ctx, obj) && is_name_of(ctx, get(ctx, obj, PDF_NAME(Type)), "Font"))
      visit(obj, num);
  });
}

std::string font_name(fz_context* ctx, pdf_obj* font) {
  pdf_obj* name = get(ctx, font, PDF_NAME(BaseFont));
  return guarded(ctx, [&] { return pdf_is_name(ctx, name); }) ? text(ctx, name) : std::string();
}

void put_name(fz_context* ctx, pdf_obj* dict, pdf_obj* key, const std::string& name) {
  guarded(ctx, [&] { pdf_dict_put_name(ctx, dict, key, name.c_str()); });
}

}  // namespace

void rename_fonts_holding_terms(fz_context* ctx, pdf_document* doc, const CarrierTerms& terms) {
  if (terms.empty()) return;
  for_each_font(ctx, doc, [&](pdf_obj* font, int num) {
    const std::string name = font_name(ctx, font);
    pdf_obj* descriptor = descriptor_of(ctx, font);
    const std::string described =
        descriptor ? text(ctx, get(ctx, descriptor, PDF_NAME(FontName))) : std::string();
    const bool named = !name.empty() && terms.held_by(as_read(name));
    const bool described_held = !described.empty() && terms.held_by(as_read(described));
    if (!named && !described_held) return;
    if (is_standard_font_name(named ? name : described) && !embedded(ctx, font)) return;
    const std::string_view base = named ? name : described;
    const std::string tag(base.substr(0, base.size() - without_subset_tag(base).size()));
    const std::string fresh = tag + "Font" + std::to_string(num);
    if (!name.empty()) put_name(ctx, font, PDF_NAME(BaseFont), fresh);
    pdf_obj* descendants = get(ctx, font, PDF_NAME(DescendantFonts));
    for (int i = 0, n = is_array(ctx, descendants) ? length(ctx, descendants) : 0; i < n; ++i)
      if (get(ctx, at(ctx, descendants, i), PDF_NAME(BaseFont)))
        put_name(ctx, at(ctx, descendants, i), PDF_NAME(BaseFont), fresh);
    if (descriptor && !described.empty()) put_name(ctx, descriptor, PDF_NAME(FontName), fresh);
    // The family is an optional hint, written out as text.
    if (descriptor && terms.held_by(text(ctx, get(ctx, descriptor, "FontFamily"))))
      remove_key(ctx, descriptor, "FontFamily");
  });
}

std::vector<std::string> standard_font_notices(fz_context* ctx, pdf_document* doc,
                                               const TermSet& terms) {
  std::set<std::pair<std::string, std::string>> seen;  // font name, term
  std::vector<std::string> notices;
  if (terms.empty()) return notices;
  for_each_font(ctx, doc, [&](pdf_obj* font, int) {
    const std::string name = font_name(ctx, font);
    if (name.empty() || !is_standard_font_name(name) || embedded(ctx, font)) return;
    const PageTextIndex index(as_read(name));
    for (size_t t = 0; t < terms.size(); ++t) {
      if (!index.contains(terms.match()[t])) continue;
      const std::string standard(without_subset_tag(name));
      if (!seen.emplace(standard, terms.names()[t]).second) continue;
      notices.push_back("the standard font name " + standard + " holds the term \"" +
                        terms.names()[t] +
                        "\": viewers need it to find the typeface, which it names, not the "
                        "drawing's text");
    }
  });
  return notices;
}

}  // namespace redact
