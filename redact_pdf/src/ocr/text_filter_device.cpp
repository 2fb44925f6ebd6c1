#include "text_filter_device.h"

#include <utility>

namespace redact {

namespace {

struct FilterDevice {
  fz_device super;
  fz_device* target;
  const std::set<fz_font*>* fonts;
};

FilterDevice* self(fz_device* dev) { return reinterpret_cast<FilterDevice*>(dev); }
fz_device* target(fz_device* dev) { return self(dev)->target; }

void copy_kept_spans(fz_context* ctx, const fz_text* text, const std::set<fz_font*>& fonts,
                     fz_text* kept) {
  for (const fz_text_span* span = text->head; span; span = span->next) {
    if (fonts.count(span->font)) continue;
    for (int i = 0; i < span->len; ++i) {
      fz_matrix trm = span->trm;
      trm.e = span->items[i].x, trm.f = span->items[i].y;
      fz_show_glyph(ctx, kept, span->font, trm, span->items[i].gid, span->items[i].ucs, span->wmode,
                    span->bidi_level, fz_bidi_direction(span->markup_dir),
                    fz_text_language(span->language));
    }
  }
}

std::pair<bool, bool> spans_dropped_and_kept(const fz_text* text, const std::set<fz_font*>& fonts) {
  bool dropped = false, kept = false;
  for (const fz_text_span* span = text->head; span; span = span->next)
    (fonts.count(span->font) ? dropped : kept) = true;
  return {dropped, kept};
}

// The text without the spans of the dropped fonts: null when nothing is left, the text itself
// (kept once more) when nothing goes.
fz_text* kept_text(fz_context* ctx, fz_device* dev, const fz_text* text) {
  const std::set<fz_font*>& fonts = *self(dev)->fonts;
  const auto [any_dropped, any_kept] = spans_dropped_and_kept(text, fonts);
  if (!any_kept) return nullptr;
  if (!any_dropped) return fz_keep_text(ctx, text);
  fz_text* kept = fz_new_text(ctx);
  fz_try(ctx) copy_kept_spans(ctx, text, fonts, kept);
  fz_catch(ctx) {
    fz_drop_text(ctx, kept);
    fz_rethrow(ctx);
  }
  return kept;
}

template <typename Show>
void show_kept(fz_context* ctx, fz_device* dev, const fz_text* text, const Show& show) {
  fz_text* kept = kept_text(ctx, dev, text);
  if (!kept) return;
  fz_try(ctx) show(kept);
  fz_always(ctx) fz_drop_text(ctx, kept);
  fz_catch(ctx) fz_rethrow(ctx);
}

void install(fz_device& d) {
  d.close_device = [](fz_context*, fz_device*) {};
  d.fill_path = [](fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd, fz_matrix m,
                   fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    fz_fill_path(ctx, target(dev), path, even_odd, m, cs, color, alpha, cp);
  };
  d.stroke_path = [](fz_context* ctx, fz_device* dev, const fz_path* path,
                     const fz_stroke_state* stroke, fz_matrix m, fz_colorspace* cs,
                     const float* color, float alpha, fz_color_params cp) {
    fz_stroke_path(ctx, target(dev), path, stroke, m, cs, color, alpha, cp);
  };
  d.clip_path = [](fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd, fz_matrix m,
                   fz_rect scissor) { fz_clip_path(ctx, target(dev), path, even_odd, m, scissor); };
  d.clip_stroke_path = [](fz_context* ctx, fz_device* dev, const fz_path* path,
                          const fz_stroke_state* stroke, fz_matrix m, fz_rect scissor) {
    fz_clip_stroke_path(ctx, target(dev), path, stroke, m, scissor);
  };
  d.fill_text = [](fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix m,
                   fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    show_kept(ctx, dev, text, [&](const fz_text* kept) {
      fz_fill_text(ctx, target(dev), kept, m, cs, color, alpha, cp);
    });
  };
  d.stroke_text = [](fz_context* ctx, fz_device* dev, const fz_text* text,
                     const fz_stroke_state* stroke, fz_matrix m, fz_colorspace* cs,
                     const float* color, float alpha, fz_color_params cp) {
    show_kept(ctx, dev, text, [&](const fz_text* kept) {
      fz_stroke_text(ctx, target(dev), kept, stroke, m, cs, color, alpha, cp);
    });
  };
  d.clip_text = [](fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix m,
                   fz_rect scissor) { fz_clip_text(ctx, target(dev), text, m, scissor); };
  d.clip_stroke_text = [](fz_context* ctx, fz_device* dev, const fz_text* text,
                          const fz_stroke_state* stroke, fz_matrix m, fz_rect scissor) {
    fz_clip_stroke_text(ctx, target(dev), text, stroke, m, scissor);
  };
  d.ignore_text = [](fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix m) {
    fz_ignore_text(ctx, target(dev), text, m);
  };
  d.fill_shade = [](fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix m, float alpha,
                    fz_color_params cp) { fz_fill_shade(ctx, target(dev), shade, m, alpha, cp); };
  d.fill_image = [](fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix m, float alpha,
                    fz_color_params cp) { fz_fill_image(ctx, target(dev), image, m, alpha, cp); };
  d.fill_image_mask = [](fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix m,
                         fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    fz_fill_image_mask(ctx, target(dev), image, m, cs, color, alpha, cp);
  };
  d.clip_image_mask = [](fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix m,
                         fz_rect scissor) {
    fz_clip_image_mask(ctx, target(dev), image, m, scissor);
  };
  d.pop_clip = [](fz_context* ctx, fz_device* dev) { fz_pop_clip(ctx, target(dev)); };
  d.begin_mask = [](fz_context* ctx, fz_device* dev, fz_rect area, int luminosity,
                    fz_colorspace* cs, const float* bc, fz_color_params cp) {
    fz_begin_mask(ctx, target(dev), area, luminosity, cs, bc, cp);
  };
  d.end_mask = [](fz_context* ctx, fz_device* dev) { fz_end_mask(ctx, target(dev)); };
  d.begin_group = [](fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs, int isolated,
                     int knockout, int blendmode, float alpha) {
    fz_begin_group(ctx, target(dev), area, cs, isolated, knockout, blendmode, alpha);
  };
  d.end_group = [](fz_context* ctx, fz_device* dev) { fz_end_group(ctx, target(dev)); };
  d.begin_tile = [](fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep,
                    float ystep, fz_matrix m, int id) {
    return fz_begin_tile_id(ctx, target(dev), area, view, xstep, ystep, m, id);
  };
  d.end_tile = [](fz_context* ctx, fz_device* dev) { fz_end_tile(ctx, target(dev)); };
  d.render_flags = [](fz_context* ctx, fz_device* dev, int set, int clear) {
    fz_render_flags(ctx, target(dev), set, clear);
  };
  d.set_default_colorspaces = [](fz_context* ctx, fz_device* dev, fz_default_colorspaces* cs) {
    fz_set_default_colorspaces(ctx, target(dev), cs);
  };
  d.begin_layer = [](fz_context* ctx, fz_device* dev, const char* name) {
    fz_begin_layer(ctx, target(dev), name);
  };
  d.end_layer = [](fz_context* ctx, fz_device* dev) { fz_end_layer(ctx, target(dev)); };
}

}  // namespace

fz_device* new_text_filter_device(fz_context* ctx, fz_device* target,
                                  const std::set<fz_font*>& fonts) {
  auto* dev = reinterpret_cast<FilterDevice*>(fz_new_device_of_size(ctx, sizeof(FilterDevice)));
  install(dev->super);
  dev->target = target;
  dev->fonts = &fonts;
  return &dev->super;
}

}  // namespace redact
