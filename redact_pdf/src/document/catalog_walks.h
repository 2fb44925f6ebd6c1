#pragma once
// Walks over the catalog structures that hold carrier texts: the logical structure tree and the
// layer configurations.
#include <mupdf/pdf.h>

#include <functional>

namespace redact {

// The keys of a structure element that hold texts a reader shows or speaks.
inline constexpr const char* kStructureTextKeys[] = {"Alt", "T", "ActualText", "E"};

// Visits every structure element below /StructTreeRoot, each once.
void for_each_structure_element(fz_context* ctx, pdf_document* doc,
                                const std::function<void(pdf_obj* element)>& visit);

// Visits /OCProperties /D and every dictionary of /OCProperties /Configs.
void for_each_layer_configuration(fz_context* ctx, pdf_document* doc,
                                  const std::function<void(pdf_obj* config)>& visit);

}  // namespace redact
