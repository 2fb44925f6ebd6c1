/*
 * Tells whether a name is one of a fixed set of PDF names for viewer preferences, page layouts and
 * destinations. The lookup is a binary search for the exact, case-sensitive name.
 */
#include "pdf_vocabulary.h"

#include <algorithm>
#include <array>

namespace redact {

namespace {

// Sorted, for the binary search.
constexpr std::array<std::string_view, 46> kNames = {
    "AppDefault",
    "CenterWindow",
    "Direction",
    "DisplayDocTitle",
    "Duplex",
    "DuplexFlipLongEdge",
    "DuplexFlipShortEdge",
    "Enforce",
    "FitWindow",
    "FullScreen",
    "HideMenubar",
    "HideToolbar",
    "HideWindowUI",
    "L2R",
    "NonFullScreenPageMode",
    "NumCopies",
    "OneColumn",
    "PageLayout",
    "PickTrayByPDFSize",
    "PrintArea",
    "PrintClip",
    "PrintPageRange",
    "PrintScaling",
    "R2L",
    "Simplex",
    "SinglePage",
    "TwoColumnLeft",
    "TwoColumnRight",
    "TwoPageLeft",
    "TwoPageRight",
    "UseAttachments",
    "UseNone",
    "UseOC",
    "UseOutlines",
    "UseThumbs",
    "ViewArea",
    "ViewClip",
    "ViewerPreferences",
    "XYZ",
    "FitH",
    "FitV",
    "FitR",
    "FitB",
    "FitBH",
    "FitBV",
    "Fit",
};

// Orders a copy at compile time, so kNames itself may list its entries in any order. The array's
// count must match its entries: a larger one would leave empty views at the end, and the empty
// name would then be found.
constexpr std::array<std::string_view, kNames.size()> sorted() {
  std::array<std::string_view, kNames.size()> a = kNames;
  std::sort(a.begin(), a.end());
  return a;
}

constexpr auto kSorted = sorted();

}  // namespace

bool is_pdf_vocabulary_name(std::string_view name) {
  return std::binary_search(kSorted.begin(), kSorted.end(), name);
}

}  // namespace redact
