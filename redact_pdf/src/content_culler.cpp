#include "content_culler.h"

#include <cstdio>

#include "line_art_cover.h"
#include "processor_forwarding.h"

// Everything here runs inside MuPDF's interpreter, which longjmps through these frames on
// errors: no object with a destructor lives in them, and nothing throws a C++ exception. All
// memory belongs to the processor and is freed by its drop callback.

namespace redact {

namespace {

// Deeper nesting than this is left to MuPDF unchanged rather than copied.
constexpr int kMaxFormNesting = 64;

struct Culler {
  pdf_processor super;  // first member: MuPDF handles a Culler* as a pdf_processor*
  pdf_processor* chain;
  CullSession* session;
  const Culler* parent;
  pdf_obj* form;      // the form whose stream this culler reads; NULL for page contents
  pdf_obj* xobjects;  // where copies of drawn forms are registered
  fz_matrix base;     // user space of this stream -> PDF user space of the page
  int nesting;
  LineState* states;  // states[top] is the current graphics state
  int top;
  int capacity;
  fz_path* path;        // path under construction, NULL when there is none
  int clip;             // 0, or 1 after W, 2 after W*
  unsigned char* keep;  // per subpath of the path being painted
  int keep_capacity;
};

Culler* as_culler(pdf_processor* proc) { return reinterpret_cast<Culler*>(proc); }
LineState& state(Culler* p) { return p->states[p->top]; }

// ---- graphics state -------------------------------------------------------------------------

// w, J, j and M: remembered for the stroke's reach, passed on unchanged.
template <auto Op, auto Field, typename T>
void op_line_state(fz_context* ctx, pdf_processor* proc, T value) {
  Culler* p = as_culler(proc);
  state(p).*Field = value;
  emit<Op>(ctx, p, value);
}

void op_q(fz_context* ctx, pdf_processor* proc) {
  Culler* p = as_culler(proc);
  if (p->top + 1 >= p->capacity) {
    const int capacity = p->capacity * 2;
    p->states = fz_realloc_array(ctx, p->states, capacity, LineState);
    p->capacity = capacity;
  }
  p->states[p->top + 1] = p->states[p->top];
  ++p->top;
  emit<&pdf_processor::op_q>(ctx, p);
}
void op_Q(fz_context* ctx, pdf_processor* proc) {
  Culler* p = as_culler(proc);
  if (p->top > 0) --p->top;
  emit<&pdf_processor::op_Q>(ctx, p);
}
void op_cm(fz_context* ctx, pdf_processor* proc, float a, float b, float c, float d, float e,
           float f) {
  Culler* p = as_culler(proc);
  state(p).ctm = fz_concat(fz_make_matrix(a, b, c, d, e, f), state(p).ctm);
  emit<&pdf_processor::op_cm>(ctx, p, a, b, c, d, e, f);
}

// ---- path construction: collected, replayed at the painting operator ------------------------

fz_path* path_of(fz_context* ctx, Culler* p) {
  if (!p->path) p->path = fz_new_path(ctx);
  return p->path;
}
void op_m(fz_context* ctx, pdf_processor* proc, float x, float y) {
  fz_moveto(ctx, path_of(ctx, as_culler(proc)), x, y);
}
void op_l(fz_context* ctx, pdf_processor* proc, float x, float y) {
  fz_lineto(ctx, path_of(ctx, as_culler(proc)), x, y);
}
void op_c(fz_context* ctx, pdf_processor* proc, float x1, float y1, float x2, float y2, float x3,
          float y3) {
  fz_curveto(ctx, path_of(ctx, as_culler(proc)), x1, y1, x2, y2, x3, y3);
}
void op_v(fz_context* ctx, pdf_processor* proc, float x2, float y2, float x3, float y3) {
  fz_curvetov(ctx, path_of(ctx, as_culler(proc)), x2, y2, x3, y3);
}
void op_y(fz_context* ctx, pdf_processor* proc, float x1, float y1, float x3, float y3) {
  fz_curvetoy(ctx, path_of(ctx, as_culler(proc)), x1, y1, x3, y3);
}
void op_h(fz_context* ctx, pdf_processor* proc) {
  fz_closepath(ctx, path_of(ctx, as_culler(proc)));
}
void op_re(fz_context* ctx, pdf_processor* proc, float x, float y, float w, float h) {
  fz_rectto(ctx, path_of(ctx, as_culler(proc)), x, y, x + w, y + h);
}
void op_W(fz_context*, pdf_processor* proc) { as_culler(proc)->clip = 1; }
void op_Wstar(fz_context*, pdf_processor* proc) { as_culler(proc)->clip = 2; }

// ---- subpaths ------------------------------------------------------------------------------
// A subpath starts at each moveto and at each re; a line or curve right after an re starts one
// at the re's corner. The path is walked twice with the same rule, first measuring each
// subpath, then replaying the kept ones, so index n means the same subpath both times.

struct Walk {
  Culler* p = nullptr;
  bool measuring = false;
  bool all = false;   // replaying every subpath, nothing was measured
  int sub = -1;       // index of the current subpath
  bool open = false;  // whether a line or curve continues the current subpath
  fz_point cur{0, 0};
  fz_point start{0, 0};
  // measuring only
  fz_matrix ctm = fz_identity;
  bool stroke = false;
  SubpathBox box;
  int subpaths = 0;
  int removed = 0;
};

bool kept(const Walk* w) { return w->all || w->p->keep[w->sub]; }

void include(Walk* w, float x, float y) {
  w->box.point(fz_transform_point(fz_make_point(x, y), w->ctm));
}

void finish_measured(Walk* w, bool closed) {
  if (w->sub < 0) return;
  if (closed) w->box.segment(w->cur, w->start);
  const bool covered = is_covered(w->box, w->stroke ? &state(w->p) : nullptr, w->ctm,
                                  w->p->session->marks, w->p->session->mark_count);
  w->p->keep[w->sub] = covered ? 0 : 1;
  ++w->subpaths;
  if (covered) ++w->removed;
}

// Starts the next subpath at the current point. Replayed, one that began without a moveto
// gets one, as it may now follow a removed subpath.
void begin_subpath(fz_context* ctx, Walk* w) {
  if (w->measuring) {
    finish_measured(w, false);
    if (w->sub + 1 >= w->p->keep_capacity) {
      const int capacity = w->p->keep_capacity ? w->p->keep_capacity * 2 : 16;
      w->p->keep = fz_realloc_array(ctx, w->p->keep, capacity, unsigned char);
      w->p->keep_capacity = capacity;
    }
  }
  ++w->sub;
  w->open = true;
  w->start = w->cur;
  if (w->measuring) {
    w->box = SubpathBox{};
    include(w, w->cur.x, w->cur.y);
  } else if (kept(w)) {
    emit<&pdf_processor::op_m>(ctx, w->p, w->cur.x, w->cur.y);
  }
}

void walk_moveto(fz_context* ctx, void* arg, float x, float y) {
  Walk* w = static_cast<Walk*>(arg);
  w->cur = fz_make_point(x, y);
  begin_subpath(ctx, w);
}
void walk_lineto(fz_context* ctx, void* arg, float x, float y) {
  Walk* w = static_cast<Walk*>(arg);
  if (!w->open) begin_subpath(ctx, w);
  const fz_point to = fz_make_point(x, y);
  if (w->measuring) {
    w->box.segment(w->cur, to);
    include(w, x, y);
  } else if (kept(w)) {
    emit<&pdf_processor::op_l>(ctx, w->p, x, y);
  }
  w->cur = to;
}
void walk_curveto(fz_context* ctx, void* arg, float x1, float y1, float x2, float y2, float x3,
                  float y3) {
  Walk* w = static_cast<Walk*>(arg);
  if (!w->open) begin_subpath(ctx, w);
  if (w->measuring) {
    // The curve lies inside the hull of its control points.
    w->box.curve();
    include(w, x1, y1);
    include(w, x2, y2);
    include(w, x3, y3);
  } else if (kept(w)) {
    emit<&pdf_processor::op_c>(ctx, w->p, x1, y1, x2, y2, x3, y3);
  }
  w->cur = fz_make_point(x3, y3);
}
void walk_closepath(fz_context* ctx, void* arg) {
  Walk* w = static_cast<Walk*>(arg);
  if (!w->open) return;
  if (w->measuring)
    w->box.segment(w->cur, w->start);
  else if (kept(w))
    emit<&pdf_processor::op_h>(ctx, w->p);
  w->cur = w->start;
}
void walk_rectto(fz_context* ctx, void* arg, float x0, float y0, float x1, float y1) {
  Walk* w = static_cast<Walk*>(arg);
  w->cur = fz_make_point(x0, y0);
  if (w->measuring) {
    begin_subpath(ctx, w);
    include(w, x1, y0);
    include(w, x1, y1);
    include(w, x0, y1);
  } else {
    ++w->sub;
    w->start = w->cur;
    if (kept(w)) emit<&pdf_processor::op_re>(ctx, w->p, x0, y0, x1 - x0, y1 - y0);
  }
  w->open = false;
}

const fz_path_walker kWalker = {walk_moveto, walk_lineto, walk_curveto, walk_closepath,
                                nullptr,     nullptr,     nullptr,      walk_rectto};

// Marks which subpaths survive; false when there were subpaths and all of them are covered.
bool measure_path(fz_context* ctx, Culler* p, bool stroke, bool closes_last) {
  Walk w;
  w.p = p;
  w.measuring = true;
  w.ctm = fz_concat(state(p).ctm, p->base);
  w.stroke = stroke;
  fz_walk_path(ctx, p->path, &kWalker, &w);
  finish_measured(&w, closes_last && w.open);
  return w.subpaths == 0 || w.removed < w.subpaths;
}

void replay_path(fz_context* ctx, Culler* p, bool all) {
  if (!p->path) return;
  Walk w;
  w.p = p;
  w.all = all;
  fz_walk_path(ctx, p->path, &kWalker, &w);
}

void drop_path(fz_context* ctx, Culler* p) {
  fz_drop_path(ctx, p->path);
  p->path = nullptr;
}

// Clip paths and "n" are never culled: a clip removed would uncover what it hides.
template <auto Op, bool Stroke, bool ClosesLast, bool Cullable = true>
void op_paint(fz_context* ctx, pdf_processor* proc) {
  Culler* p = as_culler(proc);
  const int clip = p->clip;
  p->clip = 0;
  const bool cull = Cullable && !clip && p->path && p->session->mark_count > 0;
  if (cull && !measure_path(ctx, p, Stroke, ClosesLast)) {
    drop_path(ctx, p);
    return;
  }
  replay_path(ctx, p, !cull);
  drop_path(ctx, p);
  if (clip == 1) emit<&pdf_processor::op_W>(ctx, p);
  if (clip == 2) emit<&pdf_processor::op_Wstar>(ctx, p);
  emit<Op>(ctx, p);
}

// ---- text -----------------------------------------------------------------------------------

// MuPDF 1.21 adds a removed text object's pending Td to the next one; an explicit matrix at the
// start of each object makes its filter track an absolute one instead.
void op_BT(fz_context* ctx, pdf_processor* proc) {
  Culler* p = as_culler(proc);
  emit<&pdf_processor::op_BT>(ctx, p);
  if (p->session->reset_text_matrix)
    emit<&pdf_processor::op_Tm>(ctx, p, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f);
}

// ---- forms ----------------------------------------------------------------------------------

bool same_object(fz_context* ctx, pdf_obj* a, pdf_obj* b) {
  const int na = pdf_to_num(ctx, a);
  if (na > 0) return na == pdf_to_num(ctx, b);
  return pdf_resolve_indirect(ctx, a) == pdf_resolve_indirect(ctx, b);
}

bool is_drawing(fz_context* ctx, const Culler* p, pdf_obj* form) {
  for (const Culler* c = p; c; c = c->parent)
    if (c->form && same_object(ctx, c->form, form)) return true;
  return false;
}

Culler* new_culler(fz_context* ctx, CullSession* session, pdf_processor* chain, pdf_obj* xobjects,
                   const Culler* parent, pdf_obj* form, fz_matrix base);

void fresh_name(fz_context* ctx, Culler* p, char* name, size_t size) {
  do {
    std::snprintf(name, size, "Xc%d", p->session->next_name++);
  } while (pdf_dict_gets(ctx, p->xobjects, name));
}

// Runs contents through a culler into a new stream object; dict (NULL for a fresh one) becomes
// its dictionary, without the old /Filter.
pdf_obj* cull_stream(fz_context* ctx, CullSession* session, const Culler* parent, pdf_obj* form,
                     fz_matrix base, pdf_obj* contents, pdf_obj* resources, pdf_obj* dict,
                     pdf_obj* xobjects) {
  pdf_obj* stream = nullptr;
  fz_buffer* buffer = nullptr;
  pdf_processor* out = nullptr;
  Culler* culler = nullptr;
  fz_var(stream);
  fz_var(buffer);
  fz_var(out);
  fz_var(culler);
  fz_try(ctx) {
    buffer = fz_new_buffer(ctx, 4096);
    out = pdf_new_buffer_processor(ctx, buffer, 0);
    culler = new_culler(ctx, session, out, xobjects, parent, form, base);
    // The header names these parameters the other way round; this is the order 1.21 uses.
    pdf_process_contents(ctx, &culler->super, session->doc, resources, contents, nullptr);
    pdf_close_processor(ctx, &culler->super);
    pdf_close_processor(ctx, out);
    stream = pdf_add_stream(ctx, session->doc, buffer, dict, 0);
  }
  fz_always(ctx) {
    pdf_drop_processor(ctx, culler ? &culler->super : nullptr);
    pdf_drop_processor(ctx, out);
    fz_drop_buffer(ctx, buffer);
  }
  fz_catch(ctx) { fz_rethrow(ctx); }
  return stream;
}

// Draws a private copy of the form whose content went through a culler of its own, with the
// form's /Matrix moved into a cm in front of the Do: MuPDF 1.21 applies a form matrix in the
// wrong order when it redacts inside the form, and an identity one cannot be misapplied.
void draw_form_copy(fz_context* ctx, Culler* p, pdf_obj* form, pdf_obj* caller_resources) {
  const fz_matrix matrix = pdf_dict_get_matrix(ctx, form, PDF_NAME(Matrix));
  pdf_obj* resources = pdf_dict_get(ctx, form, PDF_NAME(Resources));
  if (!resources) resources = caller_resources;  // an old-style form uses its caller's
  pdf_obj* copy = nullptr;
  pdf_obj* copy_resources = nullptr;
  pdf_obj* ref = nullptr;
  fz_var(copy);
  fz_var(copy_resources);
  fz_var(ref);
  fz_try(ctx) {
    copy = pdf_copy_dict(ctx, form);
    pdf_dict_del(ctx, copy, PDF_NAME(Matrix));
    pdf_obj* copy_xobjects = nullptr;
    copy_resources = new_private_resources(ctx, p->session->doc, resources, &copy_xobjects);
    pdf_dict_put(ctx, copy, PDF_NAME(Resources), copy_resources);
    const fz_matrix base = fz_concat(matrix, fz_concat(state(p).ctm, p->base));
    ref = cull_stream(ctx, p->session, p, form, base, form, resources, copy, copy_xobjects);
    char name[32];
    fresh_name(ctx, p, name, sizeof name);
    pdf_dict_puts(ctx, p->xobjects, name, ref);
    const bool hoist = !fz_is_identity(matrix);
    if (hoist) {
      emit<&pdf_processor::op_q>(ctx, p);
      emit<&pdf_processor::op_cm>(ctx, p, matrix.a, matrix.b, matrix.c, matrix.d, matrix.e,
                                  matrix.f);
    }
    emit<&pdf_processor::op_Do_form>(ctx, p, static_cast<const char*>(name), ref, caller_resources);
    if (hoist) emit<&pdf_processor::op_Q>(ctx, p);
  }
  fz_always(ctx) {
    pdf_drop_obj(ctx, ref);
    pdf_drop_obj(ctx, copy_resources);
    pdf_drop_obj(ctx, copy);
  }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

void op_Do_form(fz_context* ctx, pdf_processor* proc, const char* name, pdf_obj* form,
                pdf_obj* resources) {
  Culler* p = as_culler(proc);
  // A form that draws itself would make MuPDF's redaction recurse until its stack overflows;
  // it paints nothing a viewer shows, so the repeated Do is dropped.
  if (is_drawing(ctx, p, form)) return;
  if (p->nesting >= kMaxFormNesting) {
    emit<&pdf_processor::op_Do_form>(ctx, p, name, form, resources);
    return;
  }
  draw_form_copy(ctx, p, form, resources);
}

// ---- lifetime -------------------------------------------------------------------------------

void close_culler(fz_context* ctx, pdf_processor* proc) {
  drop_path(ctx, as_culler(proc));  // a path never painted paints nothing
}

void drop_culler(fz_context* ctx, pdf_processor* proc) {
  Culler* p = as_culler(proc);
  fz_drop_path(ctx, p->path);
  fz_free(ctx, p->states);
  fz_free(ctx, p->keep);
}

void set_operators(pdf_processor* s) {
  using P = pdf_processor;
  forward_every_operator<Culler>(s);
  s->close_processor = close_culler;
  s->drop_processor = drop_culler;
  s->op_w = op_line_state<&P::op_w, &LineState::line_width, float>;
  s->op_j = op_line_state<&P::op_j, &LineState::line_join, int>;
  s->op_J = op_line_state<&P::op_J, &LineState::line_cap, int>;
  s->op_M = op_line_state<&P::op_M, &LineState::miter_limit, float>;
  s->op_q = op_q;
  s->op_Q = op_Q;
  s->op_cm = op_cm;
  s->op_m = op_m;
  s->op_l = op_l;
  s->op_c = op_c;
  s->op_v = op_v;
  s->op_y = op_y;
  s->op_h = op_h;
  s->op_re = op_re;
  s->op_S = op_paint<&P::op_S, true, false>;
  s->op_s = op_paint<&P::op_s, true, true>;
  s->op_F = op_paint<&P::op_F, false, false>;
  s->op_f = op_paint<&P::op_f, false, false>;
  s->op_fstar = op_paint<&P::op_fstar, false, false>;
  s->op_B = op_paint<&P::op_B, true, false>;
  s->op_Bstar = op_paint<&P::op_Bstar, true, false>;
  s->op_b = op_paint<&P::op_b, true, true>;
  s->op_bstar = op_paint<&P::op_bstar, true, true>;
  s->op_n = op_paint<&P::op_n, false, false, false>;
  s->op_W = op_W;
  s->op_Wstar = op_Wstar;
  s->op_BT = op_BT;
  s->op_Do_form = op_Do_form;
}

Culler* new_culler(fz_context* ctx, CullSession* session, pdf_processor* chain, pdf_obj* xobjects,
                   const Culler* parent, pdf_obj* form, fz_matrix base) {
  Culler* p = static_cast<Culler*>(pdf_new_processor(ctx, sizeof(Culler)));
  set_operators(&p->super);
  p->chain = chain;
  p->session = session;
  p->parent = parent;
  p->form = form;
  p->xobjects = xobjects;
  p->base = base;
  p->nesting = parent ? parent->nesting + 1 : 0;
  fz_try(ctx) {
    p->capacity = 16;
    p->states = fz_malloc_array(ctx, p->capacity, LineState);
    p->states[0] = LineState{};
  }
  fz_catch(ctx) {
    pdf_drop_processor(ctx, &p->super);
    fz_rethrow(ctx);
  }
  return p;
}

}  // namespace

pdf_obj* cull_to_new_stream(fz_context* ctx, CullSession* session, pdf_obj* contents,
                            pdf_obj* resources, pdf_obj* xobjects) {
  return cull_stream(ctx, session, nullptr, nullptr, fz_identity, contents, resources, nullptr,
                     xobjects);
}

pdf_obj* new_private_resources(fz_context* ctx, pdf_document* doc, pdf_obj* resources,
                               pdf_obj** xobjects) {
  pdf_obj* copy = nullptr;
  fz_var(copy);
  fz_try(ctx) {
    copy = pdf_is_dict(ctx, resources) ? pdf_copy_dict(ctx, resources) : pdf_new_dict(ctx, doc, 4);
    pdf_obj* old = pdf_dict_get(ctx, copy, PDF_NAME(XObject));
    pdf_obj* fresh = pdf_is_dict(ctx, old) ? pdf_copy_dict(ctx, old) : pdf_new_dict(ctx, doc, 4);
    pdf_dict_put_drop(ctx, copy, PDF_NAME(XObject), fresh);
    *xobjects = fresh;
  }
  fz_catch(ctx) {
    pdf_drop_obj(ctx, copy);
    fz_rethrow(ctx);
  }
  return copy;
}

}  // namespace redact
