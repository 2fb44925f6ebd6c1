#include "marked_content.h"

#include "pdf_objects.h"
#include "processor_forwarding.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

using namespace pdfobj;
using mupdf::guarded;

pdf_obj* const kTextKeys[] = {PDF_NAME(ActualText), PDF_NAME(Alt), PDF_NAME(E)};
constexpr int kKeyCount = 3;

// What the filter asks of each inline property dictionary: C++ on this side of the callbacks.
struct PropertyCheck {
  fz_context* ctx;
  const CarrierTerms* terms;        // when scrubbing
  std::vector<std::string>* texts;  // when reading
  bool found = false;               // a key holds a term
  bool failed = false;              // a dictionary could not be read or checked

  // Bit k set: kTextKeys[k] holds a term. Never throws: it is called from inside MuPDF.
  int keys_to_drop(pdf_obj* dict) noexcept {
    try {
      int mask = 0;
      for (int k = 0; k < kKeyCount; ++k) {
        const std::string value = text(ctx, get(ctx, dict, kTextKeys[k]));
        if (value.empty()) continue;
        if (texts) texts->push_back(value);
        if (terms && terms->held_by(value)) mask |= 1 << k;
      }
      if (mask) found = true;
      return mask;
    } catch (...) {
      failed = true;
      return 0;
    }
  }
};

struct PropertyFilter {
  pdf_processor super;  // first member: MuPDF handles a PropertyFilter* as a pdf_processor*
  pdf_processor* chain;
  PropertyCheck* check;
};

// MuPDF-style from here: errors are fz_throw, no object with a destructor in these frames.
template <auto Op>
void op_properties(fz_context* ctx, pdf_processor* proc, const char* tag, pdf_obj* raw,
                   pdf_obj* cooked) {
  PropertyFilter* p = reinterpret_cast<PropertyFilter*>(proc);
  const int drop = pdf_is_dict(ctx, raw) ? p->check->keys_to_drop(raw) : 0;
  if (!drop) {
    emit<Op>(ctx, p, tag, raw, cooked);
    return;
  }
  pdf_obj* kept = pdf_copy_dict(ctx, raw);
  fz_try(ctx) {
    for (int k = 0; k < kKeyCount; ++k)
      if (drop & (1 << k)) pdf_dict_del(ctx, kept, kTextKeys[k]);
    emit<Op>(ctx, p, tag, kept, kept);
  }
  fz_always(ctx) pdf_drop_obj(ctx, kept);
  fz_catch(ctx) fz_rethrow(ctx);
}

// Runs the content through the filter into buffer (NULL: into nothing, only checking).
void filter_content(fz_context* ctx, pdf_document* doc, const ContentHolder* holder,
                    PropertyCheck* check, fz_buffer* buffer) {
  pdf_processor* out = nullptr;
  PropertyFilter* filter = nullptr;
  fz_var(out);
  fz_var(filter);
  fz_try(ctx) {
    out = buffer ? pdf_new_buffer_processor(ctx, buffer, 0)
                 : static_cast<pdf_processor*>(pdf_new_processor(ctx, sizeof(pdf_processor)));
    filter = static_cast<PropertyFilter*>(pdf_new_processor(ctx, sizeof(PropertyFilter)));
    forward_every_operator<PropertyFilter>(&filter->super);
    filter->super.op_BDC = op_properties<&pdf_processor::op_BDC>;
    filter->super.op_DP = op_properties<&pdf_processor::op_DP>;
    filter->chain = out;
    filter->check = check;
    // The header names these parameters the other way round; this is the order 1.21 uses.
    pdf_process_contents(ctx, &filter->super, doc, holder->resources, holder->contents, nullptr);
    pdf_close_processor(ctx, &filter->super);
    pdf_close_processor(ctx, out);
  }
  fz_always(ctx) {
    pdf_drop_processor(ctx, filter ? &filter->super : nullptr);
    pdf_drop_processor(ctx, out);
  }
  fz_catch(ctx) fz_rethrow(ctx);
}

// A page gets a new stream (its old one may be shared); a form is written again in place.
void write_back(fz_context* ctx, pdf_document* doc, const ContentHolder* holder,
                fz_buffer* buffer) {
  if (!holder->is_page) {
    pdf_update_stream(ctx, doc, holder->contents, buffer, 0);
    return;
  }
  pdf_obj* stream = pdf_add_stream(ctx, doc, buffer, nullptr, 0);
  fz_try(ctx) pdf_dict_put(ctx, holder->owner, PDF_NAME(Contents), stream);
  fz_always(ctx) pdf_drop_obj(ctx, stream);
  fz_catch(ctx) fz_rethrow(ctx);
}

void check_content(fz_context* ctx, pdf_document* doc, const DocumentContents& contents,
                   const ContentHolder& holder, PropertyCheck& check) {
  if (!contents.facts(ctx, holder).may_hold_inline_text) return;
  guarded(ctx, [&] { filter_content(ctx, doc, &holder, &check, nullptr); });
  if (check.failed) throw PdfError("cannot read the marked content of a page");
}

template <typename Visit>
void for_each_named_property(fz_context* ctx, const DocumentContents& contents,
                             const Visit& visit) {
  Visited seen;
  for (const ContentHolder& holder : contents.holders) {
    pdf_obj* named = get(ctx, holder.resources, PDF_NAME(Properties));
    for (int i = 0, n = is_dict(ctx, named) ? dict_length(ctx, named) : 0; i < n; ++i)
      if (pdf_obj* dict = value_at(ctx, named, i);
          is_dict(ctx, dict) && seen.first_visit(ctx, dict))
        visit(dict);
  }
}

}  // namespace

std::vector<std::string> marked_content_texts(fz_context* ctx, pdf_document* doc,
                                              const DocumentContents& contents) {
  std::vector<std::string> texts;
  PropertyCheck check{ctx, nullptr, &texts};
  for_each_named_property(ctx, contents, [&](pdf_obj* dict) { check.keys_to_drop(dict); });
  for (const ContentHolder& holder : contents.holders) check_content(ctx, doc, contents, holder, check);
  if (check.failed) throw PdfError("cannot read the marked content of a page");
  return texts;
}

void scrub_marked_content(fz_context* ctx, pdf_document* doc, const DocumentContents& contents,
                          const CarrierTerms& terms) {
  for_each_named_property(ctx, contents, [&](pdf_obj* dict) {
    PropertyCheck check{ctx, &terms, nullptr};
    const int drop = check.keys_to_drop(dict);
    for (int k = 0; k < kKeyCount; ++k)
      if (drop & (1 << k)) remove_key(ctx, dict, kTextKeys[k]);
  });
  for (const ContentHolder& holder : contents.holders) {
    PropertyCheck check{ctx, &terms, nullptr};
    check_content(ctx, doc, contents, holder, check);
    if (!check.found) continue;
    check = PropertyCheck{ctx, &terms, nullptr};
    mupdf::Buffer buffer(ctx, guarded(ctx, [&] { return fz_new_buffer(ctx, 4096); }));
    guarded(ctx, [&] {
      filter_content(ctx, doc, &holder, &check, buffer.get());
      write_back(ctx, doc, &holder, buffer.get());
    });
    if (check.failed) throw PdfError("cannot write the marked content of a page again");
  }
}

}  // namespace redact
