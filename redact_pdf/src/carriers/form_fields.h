#pragma once
// The interactive form's field tree (/AcroForm /Fields) and its widgets.
#include <mupdf/pdf.h>

#include <functional>
#include <set>

namespace redact {

// Visits every field dictionary below /AcroForm /Fields, parents before kids, each once.
void for_each_field(fz_context* ctx, pdf_document* doc,
                    const std::function<void(pdf_obj* field)>& visit);

// Takes a removed widget out of the field tree: out of its parent's /Kids (or of /Fields), and
// a field left without kids goes the same way. Object numbers of what left the tree are added
// to `gone` (the widget included).
void detach_widget(fz_context* ctx, pdf_document* doc, pdf_obj* widget, std::set<int>& gone);

// Removes a field with everything below it from the tree and its widgets from the pages'
// /Annots. Object numbers of what was removed are added to `gone`.
void remove_field(fz_context* ctx, pdf_document* doc, pdf_obj* field, std::set<int>& gone);

}  // namespace redact
