/*
 * Finds resource entries that no content names, and either lists the texts they store or removes
 * those that hold a term. resource_usage first gathers the names from the content of each holder
 * and files them under the category dictionaries that holder has; for_each_unused then compares
 * each dictionary's keys with its set. Both public functions go through that same walk, so they
 * agree on what counts as unused. In doubt an entry is taken as used.
 */
#include "unused_resources.h"

#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "document_carriers.h"
#include "pdf_objects.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"

namespace redact {

namespace {

using namespace pdfobj;

constexpr const char* kCategories[] = {"XObject",   "Font",       "Pattern",   "Shading",
                                       "ExtGState", "ColorSpace", "Properties"};

bool ends_name(char c) {
  return std::isspace(static_cast<unsigned char>(c)) || c == '\0' ||
         std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every name token of the content, #xx decoded. Read as plain bytes, so strings, comments and
// inline image data can only add names: a resource is never taken for unused by mistake.
void add_names(std::string_view content, std::set<std::string>& names) {
  for (size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '/') continue;
    std::string name;
    size_t j = i + 1;
    for (; j < content.size() && !ends_name(content[j]); ++j) {
      // A # counts as an escape only with two hex digits after it: "/A#20B" is stored as "A B",
      // while "/A#G1" keeps its #.
      if (content[j] == '#' && j + 2 < content.size() && hex_value(content[j + 1]) >= 0 &&
          hex_value(content[j + 2]) >= 0) {
        name += char(hex_value(content[j + 1]) * 16 + hex_value(content[j + 2]));
        j += 2;
      } else {
        name += content[j];
      }
    }
    names.insert(std::move(name));
    // Steps back to the last character of the name, so that ++i lands on the delimiter, which in
    // "/A/B" is the next name's slash.
    i = j - 1;
  }
}

// The map is sorted by pointer value, which can differ between runs, so the separate order list is
// what gives a steady walk.
struct Usage {
  std::map<pdf_obj*, std::set<std::string>> used;  // by resource category dictionary
  std::set<pdf_obj*> all_used;                     // drawn by content that could not be read
  std::vector<pdf_obj*> order;                     // category dictionaries in the order first met
};

pdf_obj* resolved(fz_context* ctx, pdf_obj* obj) {
  return mupdf::guarded(ctx, [&] { return pdf_resolve_indirect(ctx, obj); });
}

Usage resource_usage(fz_context* ctx, const DocumentContents& contents) {
  Usage usage;
  for (const ContentHolder& holder : contents.holders) {
    if (!is_dict(ctx, holder.resources)) continue;
    std::set<std::string> names;
    bool readable = true;
    try {
      for (const std::string& bytes : content_streams_bytes(ctx, holder.contents))
        add_names(bytes, names);
    } catch (const PdfError&) {
      // The names gathered before the failure may be incomplete, so each category dictionary of
      // this holder is marked as used throughout.
      readable = false;
    }
    for (const char* category : kCategories) {
      pdf_obj* dict = get(ctx, holder.resources, category);
      if (!is_dict(ctx, dict)) continue;
      // Two references to one dictionary must meet in one entry; otherwise a name used by one
      // holder would look unused through another.
      dict = resolved(ctx, dict);
      auto [entry, fresh] = usage.used.try_emplace(dict);
      if (fresh) usage.order.push_back(dict);
      if (!readable) usage.all_used.insert(dict);
      entry->second.insert(names.begin(), names.end());
    }
  }
  return usage;
}

void for_each_unused(
    fz_context* ctx, const DocumentContents& contents,
    const std::function<void(pdf_obj* dict, pdf_obj* key, pdf_obj* value)>& visit) {
  const Usage usage = resource_usage(ctx, contents);
  for (pdf_obj* dict : usage.order) {
    if (usage.all_used.count(dict)) continue;
    const std::set<std::string>& used = usage.used.at(dict);
    for (int i = dict_length(ctx, dict) - 1; i >= 0; --i) {
      pdf_obj* key = key_at(ctx, dict, i);
      if (!used.count(text(ctx, key))) visit(dict, key, value_at(ctx, dict, i));
    }
  }
}

}  // namespace

std::vector<std::string> unused_resource_texts(fz_context* ctx, const DocumentContents& contents) {
  std::vector<std::string> out;
  for_each_unused(ctx, contents, [&](pdf_obj*, pdf_obj*, pdf_obj* value) {
    for (auto& t : stored_texts(ctx, value)) out.push_back(std::move(t));
  });
  return out;
}

void scrub_unused_resources(fz_context* ctx, const DocumentContents& contents,
                            const CarrierTerms& terms) {
  // Removal waits until the walk is over, since taking keys out during it would change
  // dictionaries that are still being read by index.
  std::vector<std::pair<pdf_obj*, pdf_obj*>> drop;
  for_each_unused(ctx, contents, [&](pdf_obj* dict, pdf_obj* key, pdf_obj* value) {
    if (terms.held_by_any([&] { return stored_texts(ctx, value); })) drop.emplace_back(dict, key);
  });
  for (auto [dict, key] : drop) remove_key(ctx, dict, key);
}

}  // namespace redact
