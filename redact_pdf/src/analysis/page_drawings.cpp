/*
 * Turns MuPDF's fill and stroke calls into straight segments for a caller's sink, while text calls
 * go on to a second device. Each path is walked with fresh state: the walker callbacks keep the
 * current point, and emit maps both ends of a segment before calling the sink. An exception there
 * sets a flag that stops further segments but not the text, so the flag has to be read after the
 * run and before the device is dropped.
 */
#include "page_drawings.h"

#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

// super has to stay first: MuPDF sees just the fz_device, and the callbacks cast its pointer back
// to this struct. Neither sink nor text is owned.
struct SegmentDevice {
  fz_device super;
  const SegmentSink* sink;
  fz_matrix after_ctm;
  fz_device* text;
  bool failed;
};

struct WalkState {
  SegmentDevice* dev;
  fz_matrix ctm;
  fz_point start, current;
};

// Callbacks run inside MuPDF frames: nothing may escape them.
void emit(WalkState* s, fz_point a, fz_point b) {
  if (s->dev->failed) return;
  try {
    (*s->dev->sink)(fz_transform_point(a, s->ctm), fz_transform_point(b, s->ctm));
  } catch (...) {
    // Nothing clears the flag during a run, so the sink gets no segment after its first throw.
    s->dev->failed = true;
  }
}

void walk_moveto(fz_context*, void* arg, float x, float y) {
  auto* s = static_cast<WalkState*>(arg);
  s->start = s->current = fz_make_point(x, y);
}
void walk_lineto(fz_context*, void* arg, float x, float y) {
  auto* s = static_cast<WalkState*>(arg);
  const fz_point p = fz_make_point(x, y);
  emit(s, s->current, p);
  s->current = p;
}
// The current point still moves, so that a line after the curve starts at the curve's end.
void walk_curveto(fz_context*, void* arg, float, float, float, float, float x, float y) {
  static_cast<WalkState*>(arg)->current = fz_make_point(x, y);
}
void walk_quadto(fz_context*, void* arg, float, float, float x, float y) {
  static_cast<WalkState*>(arg)->current = fz_make_point(x, y);
}
void walk_curvetov(fz_context*, void* arg, float, float, float x, float y) {
  static_cast<WalkState*>(arg)->current = fz_make_point(x, y);
}
void walk_closepath(fz_context*, void* arg) {
  auto* s = static_cast<WalkState*>(arg);
  // The closing side is sent only if the path has not already returned to its start: (0,0),
  // (10,0), (10,5) and close gives (10,5) to (0,0), but a line drawn back to (0,0) first leaves
  // nothing to add.
  if (s->current.x != s->start.x || s->current.y != s->start.y) emit(s, s->current, s->start);
  s->current = s->start;
}
void walk_rectto(fz_context*, void* arg, float x0, float y0, float x1, float y1) {
  auto* s = static_cast<WalkState*>(arg);
  emit(s, fz_make_point(x0, y0), fz_make_point(x0, y1));
  emit(s, fz_make_point(x1, y0), fz_make_point(x1, y1));
  s->start = s->current = fz_make_point(x0, y0);
}

// Positional, in the order of fz_path_walker's members. walk_curvetov fills both four-number curve
// slots, since the end point comes last in either.
const fz_path_walker kWalker = {walk_moveto,   walk_lineto,   walk_curveto,  walk_closepath,
                                walk_quadto,   walk_curvetov, walk_curvetov, walk_rectto};

void walk(fz_context* ctx, SegmentDevice* dev, const fz_path* path, fz_matrix ctm) {
  // ctm applies first, then after_ctm: a scaling by 2 followed by a shift of 10 takes x = 3 to 16.
  WalkState state{dev, fz_concat(ctm, dev->after_ctm), {0, 0}, {0, 0}};
  fz_walk_path(ctx, path, &kWalker, &state);
}

void on_fill(fz_context* ctx, fz_device* d, const fz_path* path, int, fz_matrix ctm,
             fz_colorspace*, const float*, float, fz_color_params) {
  walk(ctx, reinterpret_cast<SegmentDevice*>(d), path, ctm);
}
void on_stroke(fz_context* ctx, fz_device* d, const fz_path* path, const fz_stroke_state*,
               fz_matrix ctm, fz_colorspace*, const float*, float, fz_color_params) {
  walk(ctx, reinterpret_cast<SegmentDevice*>(d), path, ctm);
}

SegmentDevice* as_segments(fz_device* d) { return reinterpret_cast<SegmentDevice*>(d); }

// Text goes on as it came; the target's own callbacks are called directly, as fz_fill_text
// would call them.
void fill_text(fz_context* ctx, fz_device* d, const fz_text* text, fz_matrix ctm,
               fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  // Text keeps the ctm it came with; after_ctm is for segments only.
  fz_device* t = as_segments(d)->text;
  if (t && t->fill_text) t->fill_text(ctx, t, text, ctm, cs, color, alpha, params);
}
void stroke_text(fz_context* ctx, fz_device* d, const fz_text* text, const fz_stroke_state* stroke,
                 fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                 fz_color_params params) {
  fz_device* t = as_segments(d)->text;
  if (t && t->stroke_text) t->stroke_text(ctx, t, text, stroke, ctm, cs, color, alpha, params);
}
void clip_text(fz_context* ctx, fz_device* d, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
  fz_device* t = as_segments(d)->text;
  if (t && t->clip_text) t->clip_text(ctx, t, text, ctm, scissor);
}
void clip_stroke_text(fz_context* ctx, fz_device* d, const fz_text* text,
                      const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
  fz_device* t = as_segments(d)->text;
  if (t && t->clip_stroke_text) t->clip_stroke_text(ctx, t, text, stroke, ctm, scissor);
}
void ignore_text(fz_context* ctx, fz_device* d, const fz_text* text, fz_matrix ctm) {
  fz_device* t = as_segments(d)->text;
  if (t && t->ignore_text) t->ignore_text(ctx, t, text, ctm);
}

}  // namespace

fz_device* new_segment_device(fz_context* ctx, const SegmentSink& sink, fz_matrix after_ctm,
                              fz_device* text) {
  // The size covers the whole struct, not just its fz_device. Callbacks not set below stay null
  // and MuPDF skips those calls, so clip paths give no segments.
  auto* dev = reinterpret_cast<SegmentDevice*>(
      mupdf::guarded(ctx, [&] { return fz_new_device_of_size(ctx, sizeof(SegmentDevice)); }));
  dev->super.fill_path = on_fill;
  dev->super.stroke_path = on_stroke;
  dev->super.fill_text = fill_text;
  dev->super.stroke_text = stroke_text;
  dev->super.clip_text = clip_text;
  dev->super.clip_stroke_text = clip_stroke_text;
  dev->super.ignore_text = ignore_text;
  dev->sink = &sink;
  dev->after_ctm = after_ctm;
  dev->text = text;
  dev->failed = false;
  return &dev->super;
}

bool segment_device_failed(fz_device* dev) { return as_segments(dev)->failed; }

}  // namespace redact
