/*
 * Finds the entries of resource dictionaries whose names do not occur in the content drawn with
 * them, so that their texts can be read and those holding a term removed. resource_usage gathers,
 * for each category dictionary, the names used by the holders that share it; for_each_unused then
 * visits the entries left over. Reading and scrubbing both go through that one walk, so they work
 * on the same entries.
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

// Dictionaries are keyed by address, so one shared by several holders gathers the names of all
// their contents.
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
    const ContentFacts& facts = contents.facts(ctx, holder);
    const std::set<std::string>& names = facts.names;
    const bool readable = facts.readable;
    for (const char* category : kCategories) {
      pdf_obj* dict = get(ctx, holder.resources, category);
      if (!is_dict(ctx, dict)) continue;
      // Holders may reach one dictionary through different references; only the resolved object
      // gives them the same key.
      dict = resolved(ctx, dict);
      auto [entry, fresh] = usage.used.try_emplace(dict);
      if (fresh) usage.order.push_back(dict);
      if (!readable) usage.all_used.insert(dict);
      // A name counts as used in each category, whatever operator it stood with: content that uses
      // F1 as a font also keeps an XObject entry called F1.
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
  // Collected first and removed afterwards, so the walk's indexes and the texts it reads come from
  // dictionaries that are still unchanged.
  std::vector<std::pair<pdf_obj*, pdf_obj*>> drop;
  for_each_unused(ctx, contents, [&](pdf_obj* dict, pdf_obj* key, pdf_obj* value) {
    if (terms.held_by_any([&] { return stored_texts(ctx, value); })) drop.emplace_back(dict, key);
  });
  for (auto [dict, key] : drop) remove_key(ctx, dict, key);
}

}  // namespace redact
