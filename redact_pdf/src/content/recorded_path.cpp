#include "recorded_path.h"

namespace redact {

void record_segment(fz_context* ctx, RecordedPath* path, char op, float a, float b, float c,
                    float d, float e, float f) {
  if (path->count == path->capacity) {
    const int capacity = path->capacity ? path->capacity * 2 : 32;
    path->segments = fz_realloc_array(ctx, path->segments, capacity, Segment);
    path->capacity = capacity;
  }
  path->segments[path->count++] = {op, {a, b, c, d, e, f}};
}

void free_recorded_path(fz_context* ctx, RecordedPath* path) {
  fz_free(ctx, path->segments);
  *path = RecordedPath{};
}

SegmentPlace SubpathCursor::place(const Segment& s) {
  SegmentPlace p{sub_, false, false, cur_};
  switch (s.op) {
    case 'm':
    case 'r':
      p.subpath = ++sub_;
      p.starts = true;
      open_ = s.op == 'm';
      cur_ = start_ = {s.v[0], s.v[1]};
      return p;
    case 'h':
      if (open_) cur_ = start_;
      return p;
    default:  // l, c, v, y
      if (!open_) {
        p.subpath = ++sub_;
        p.starts = p.needs_moveto = true;
        open_ = true;
        start_ = cur_;
      }
      if (s.op == 'l')
        cur_ = {s.v[0], s.v[1]};
      else if (s.op == 'c')
        cur_ = {s.v[4], s.v[5]};
      else
        cur_ = {s.v[2], s.v[3]};
      return p;
  }
}

}  // namespace redact
