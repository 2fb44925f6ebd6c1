#pragma once
// A path object as its operators arrived, kept exactly so that the survivors can be written
// again unchanged, and the rule that numbers its subpaths. Plain C data: it lives inside
// MuPDF's interpreter callbacks, where errors longjmp.
#include <mupdf/fitz.h>

namespace redact {

// op is the PDF operator: 'm', 'l', 'c', 'v', 'y', 'h', or 'r' for re; v holds its operands.
struct Segment {
  char op;
  float v[6];
};

struct RecordedPath {
  Segment* segments;  // fz_malloc'ed
  int count;
  int capacity;
};

// May throw (fz_throw) when memory runs out.
void record_segment(fz_context* ctx, RecordedPath* path, char op, float a = 0, float b = 0,
                    float c = 0, float d = 0, float e = 0, float f = 0);
void free_recorded_path(fz_context* ctx, RecordedPath* path);

// Where a segment belongs. A subpath starts at each m and at each re; a line or curve right
// after an re (or before any m) starts one at the current point without a moveto of its own.
// After h the subpath goes on: that keeps a shape and what is drawn from its closing point in
// one piece, the cautious choice.
struct SegmentPlace {
  int subpath;        // -1: before any subpath (a stray h)
  bool starts;        // the segment begins a subpath
  bool needs_moveto;  // ... without a moveto, at `from`
  fz_point from;      // the current point before the segment
};

class SubpathCursor {
 public:
  SegmentPlace place(const Segment& s);  // advances past s
  bool open() const { return open_; }
  fz_point current() const { return cur_; }
  fz_point start() const { return start_; }

 private:
  int sub_ = -1;
  bool open_ = false;
  fz_point cur_{0, 0};
  fz_point start_{0, 0};
};

}  // namespace redact
