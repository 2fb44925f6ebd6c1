#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace redact {

// What one page of the copy got, for the audit report.
struct PageOutcome {
  std::string strip;                              // the page's strip description; "" = none
  std::vector<std::pair<std::string, int>> hits;  // covered, per term in order of first hit
  int images_removed = 0;                         // drawings of images removed whole
  int images_blanked = 0;                         // drawings that lost the pixels under marks

  bool operator==(const PageOutcome&) const = default;
};

// Where the leak check still found a term in the copy.
struct LeakPlace {
  std::string term;   // as the leaked list names it
  int page = 0;       // from 1; 0 for what lies outside the pages (metadata, outline, ...)
  std::string found;  // "text", "drawing" (read by OCR) or "file" (outside the page content)
  // Around the occurrence in the page's visible space (points, y down); all 0 when unknown.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool has_box() const { return x1 > x0 && y1 > y0; }
  bool operator==(const LeakPlace&) const = default;
};

// The outcome of one file.
struct Result {
  std::string src;  // the source path exactly as passed
  std::string dst;  // the output path; empty in an error record
  std::string strip;
  std::vector<std::pair<std::string, int>> hits;  // in order of each term's first hit
  std::vector<std::string> leaked;                // sorted by code point; empty in an error record
  bool ok = false;
  // What the user must know of the copy besides its verdict ("page 2: ..."), in page order.
  std::vector<std::string> notices;
  // What the libraries the engine used said of the file (the text reader's "Error in ..."), for
  // whoever looks into it; they change nothing of the verdict and are not shown with it.
  std::vector<std::string> diagnostics;
  std::vector<PageOutcome> pages;  // in page order; empty in an error record
  // Texts outside the page content (metadata, outline, annotations, fields, attachments, ...)
  // that held a term and were removed or blanked; -1 when the source's could not be read.
  int carrier_texts_removed = 0;
  // Where each leaked term was found, in page order, those outside the pages last.
  std::vector<LeakPlace> leak_places;
  // Set in an error record alone: why the file could not be processed (which may be empty).
  std::optional<std::string> error;

  bool operator==(const Result&) const = default;
};

}  // namespace redact

namespace redact {

// The record of a file whose redaction failed: no output, strip "-", no hits, nothing leaked,
// not ok, and the message as its error.
Result error_record(const std::string& src, const std::string& message);

// True for a record made by error_record: the file was not processed, nothing leaked.
bool is_error_record(const Result& record);

// The message of an error record; empty for any other record.
std::string error_reason(const Result& record);

// What a report line shows in place of the leaked terms: the terms, or for an error record its
// one entry "ERROR: " and the message, as the lines have always read.
std::vector<std::string> leaked_or_error(const Result& record);

}  // namespace redact
