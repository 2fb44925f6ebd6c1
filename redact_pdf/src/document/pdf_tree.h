#pragma once
// Name trees and number trees (/Names/EmbeddedFiles, /PageLabels): walking and pruning.
#include <mupdf/pdf.h>

#include <functional>

namespace redact {

using TreeEntryVisit = std::function<void(pdf_obj* key, pdf_obj* value)>;
using TreeEntryTest = std::function<bool(pdf_obj* key, pdf_obj* value)>;

// Visits every entry; leaf_key is PDF_NAME(Names) for a name tree, PDF_NAME(Nums) for a
// number tree. A node reached twice is visited once.
void for_each_tree_entry(fz_context* ctx, pdf_obj* root, pdf_obj* leaf_key,
                         const TreeEntryVisit& visit);

// Removes the entries the test selects. Nodes that lose entries get true /Limits again, and
// kids left empty leave their parent. Returns the number of entries removed.
int prune_tree(fz_context* ctx, pdf_obj* root, pdf_obj* leaf_key, const TreeEntryTest& remove);

}  // namespace redact
