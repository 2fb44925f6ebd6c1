#include "page_drawings.h"

#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

struct SegmentDevice {
  fz_device super;
  const SegmentSink* sink;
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
  if (s->current.x != s->start.x || s->current.y != s->start.y) emit(s, s->current, s->start);
  s->current = s->start;
}
void walk_rectto(fz_context*, void* arg, float x0, float y0, float x1, float y1) {
  auto* s = static_cast<WalkState*>(arg);
  emit(s, fz_make_point(x0, y0), fz_make_point(x0, y1));
  emit(s, fz_make_point(x1, y0), fz_make_point(x1, y1));
  s->start = s->current = fz_make_point(x0, y0);
}

const fz_path_walker kWalker = {walk_moveto,   walk_lineto,   walk_curveto,  walk_closepath,
                                walk_quadto,   walk_curvetov, walk_curvetov, walk_rectto};

void walk(fz_context* ctx, SegmentDevice* dev, const fz_path* path, fz_matrix ctm) {
  WalkState state{dev, ctm, {0, 0}, {0, 0}};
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

}  // namespace

bool for_each_drawn_segment(fz_context* ctx, fz_display_list* list, fz_matrix ctm,
                            const SegmentSink& sink) {
  auto* dev = reinterpret_cast<SegmentDevice*>(
      mupdf::guarded(ctx, [&] { return fz_new_device_of_size(ctx, sizeof(SegmentDevice)); }));
  mupdf::Device owner(ctx, &dev->super);
  dev->super.fill_path = on_fill;
  dev->super.stroke_path = on_stroke;
  dev->sink = &sink;
  dev->failed = false;
  mupdf::guarded(ctx, [&] {
    fz_run_display_list(ctx, list, &dev->super, ctm, fz_infinite_rect, nullptr);
    fz_close_device(ctx, &dev->super);
  });
  return !dev->failed;
}

}  // namespace redact
