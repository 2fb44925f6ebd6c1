/*
 * Collects the texts stored beside the content streams, and removes the ones that hold a term.
 * Each of the two functions walks the document once and hands the same DocumentContents to the
 * marked-content and unused-resource passes, so facts read for one pass are there for the next.
 */
#include "content_carriers.h"

#include "content_holders.h"
#include "document_carriers.h"
#include "marked_content.h"
#include "pdf_objects.h"
#include "unused_resources.h"

namespace redact {

using namespace pdfobj;

std::vector<std::string> content_carrier_texts(fz_context* ctx, pdf_document* doc) {
  const DocumentContents contents = document_contents(ctx, doc);
  std::vector<std::string> out = marked_content_texts(ctx, doc, contents);
  for (pdf_obj* xobject : contents.xobjects)
    if (pdf_obj* metadata = get(ctx, xobject, PDF_NAME(Metadata)))
      out.push_back(xmp_text(ctx, metadata));
  for (auto& t : unused_resource_texts(ctx, contents)) out.push_back(std::move(t));
  return out;
}

void scrub_content_carriers(fz_context* ctx, pdf_document* doc, const CarrierTerms& terms,
                            std::set<int>& gone) {
  const DocumentContents contents = document_contents(ctx, doc);
  for (pdf_obj* xobject : contents.xobjects) {
    pdf_obj* metadata = get(ctx, xobject, PDF_NAME(Metadata));
    if (!metadata ||
        !terms.held_by_any([&] { return std::vector<std::string>{xmp_text(ctx, metadata)}; }))
      continue;
    // Only a nonzero object number is recorded, and it is read while the metadata is still
    // attached; the key goes either way.
    if (const int num = number(ctx, metadata)) gone.insert(num);
    remove_key(ctx, xobject, PDF_NAME(Metadata));
  }
  scrub_unused_resources(ctx, contents, terms);
  scrub_marked_content(ctx, doc, contents, terms);
}

}  // namespace redact
