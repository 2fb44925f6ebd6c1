#pragma once
// What the redaction of one file will do, worked out before anything is written, so that it can
// be reviewed and edited, and then carried out as it stands.
#include <string>
#include <vector>

#include "redact_pdf/job_options.h"
#include "redact_pdf/library.h"
#include "redact_pdf/progress.h"
#include "redact_pdf/result.h"

namespace redact {

// A rectangle in points on the page as it is shown (after its rotation), origin at the top left,
// y down: what the user sees, whatever the page's /Rotate.
struct PlanBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const PlanBox&) const = default;
};

enum class FoundBy { Text, Ocr };

// One place where a term was found: its box is what gets covered.
struct PlannedHit {
  std::string term;
  PlanBox box;
  FoundBy found_by = FoundBy::Text;
  bool rejected = false;  // the reviewer kept it: it is not covered
  bool operator==(const PlannedHit&) const = default;
};

struct PlannedPage {
  float width = 0, height = 0;       // the page as shown, in points
  std::string strip;                 // how the strip was found ("auto 0.941 y0.35"); "" = none
  std::vector<PlanBox> strip_boxes;  // the label goes into the largest
  std::vector<PlannedHit> hits;      // in the order they were found
  std::vector<PlanBox> added;        // boxes the reviewer drew
  std::vector<PlanBox> redactions;   // the file's own Redact annotations, always applied
  // Drawings of images that the planned marks touch: they go whole, or lose the pixels under
  // the marks (ImageHandling::Pixels). Said for the review; the copy's own pass decides.
  std::vector<PlanBox> images;
  bool operator==(const PlannedPage&) const = default;
};

struct FilePlan {
  std::string src;                 // the source path exactly as passed
  std::string digest;              // SHA-256 of the source's bytes, in hexadecimal
  JobOptions options;              // those the copy is written with
  std::vector<std::string> terms;  // masked and checked for
  std::vector<PlannedPage> pages;
  // Texts outside the page content (metadata, outline, annotations, fields, attachments, ...)
  // that hold a term and will go; -1 when they cannot be read.
  int carrier_texts_with_terms = 0;
  bool operator==(const FilePlan&) const = default;
};

// A page's strip as the report gives it: how it was found, "edited" for boxes the review drew
// where none was found, "" for none.
std::string strip_description(const PlannedPage& page);

// The strip as the report line gives it: each page's description, joined by "; "; "none"
// without any strip.
std::string strip_summary(const FilePlan& plan);

// The hits the copy will cover, per term in order of each term's first hit.
std::vector<std::pair<std::string, int>> covered_hits(const FilePlan& plan);

// The SHA-256 of the file's bytes, in lower-case hexadecimal. Throws PdfError when it cannot be
// read.
std::string file_digest(const std::string& path);

// Reads the source and answers everything its redaction would do; writes nothing. Throws as
// redact_file does on a file that cannot be redacted. progress hears of each page planned.
FilePlan plan_file(const std::string& src, const JobOptions& options,
                   const std::vector<std::string>& terms, Context& context,
                   const ProgressReport& progress = {});

// Writes the copy the plan describes, reads it back and checks it for every term of the plan.
// Throws PlanError when the source is no longer the one planned, or the plan does not fit it;
// otherwise as redact_file. threads is the file's budget (options.threads of the plan is not
// used). A hit the plan rejects is not covered, so that term is found again by the check.
Result apply_plan(const FilePlan& plan, Context& context, const ProgressReport& progress = {},
                  int threads = 1);

}  // namespace redact
