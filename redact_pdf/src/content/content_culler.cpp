#include "content_culler.h"

#include <cstdio>
#include <cstring>

#include "glyph_rule.h"
#include "image_blanking.h"
#include "image_placement.h"
#include "line_art_cover.h"
#include "mark_index.h"
#include "processor_forwarding.h"
#include "recorded_path.h"
#include "shared_images.h"

// Everything here runs inside MuPDF's interpreter, which longjmps through these frames on
// errors: no object with a destructor lives in them, and nothing throws a C++ exception. All
// memory belongs to the processor and is freed by its drop callback.

namespace redact {

namespace {

// Forms nested deeper than this are drawn as they stand, not copied and judged: no real drawing
// nests so deep, and the check still reads what they show.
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
  RecordedPath path;    // path object under construction
  int clip;             // 0, or 1 after W, 2 after W*
  unsigned char* keep;  // per subpath of the path being painted
  int keep_capacity;
  double pending_cm[6];  // cm operators not yet passed on, multiplied together
  int has_pending_cm;
  pdf_obj* replaced;  // names of xobjects no longer drawn under their own name (a set)
  pdf_obj* drawn;     // names of xobjects still drawn under their own name (a set)
};

// A deep copy (an empty dictionary for anything else than a dictionary). Sharing direct
// containers between two objects is not safe: saving with garbage collection renumbers the
// references inside such a container once for each object that reaches it.
pdf_obj* private_dict(fz_context* ctx, pdf_document* doc, pdf_obj* dict) {
  if (!pdf_is_dict(ctx, dict)) return pdf_new_dict(ctx, doc, 4);
  return pdf_deep_copy_obj(ctx, pdf_resolve_indirect(ctx, dict));
}

Culler* as_culler(pdf_processor* proc) { return reinterpret_cast<Culler*>(proc); }
bool has_marks(const CullSession* s) { return s->marks && !s->marks->empty(); }
LineState& state(Culler* p) { return p->states[p->top]; }

void flush_cm(fz_context* ctx, Culler* p);

// Held-back cm operators go out before anything else reaches the chain.
void before_passing_on(fz_context* ctx, Culler* p) { flush_cm(ctx, p); }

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
// Once covered line art between them is gone, CAD content often leaves long runs of relative
// cm operators. MuPDF's filter multiplies such a run together in single precision, and over a
// few thousand steps the drawing after it drifts by a tenth of a point. A run is therefore
// multiplied here in double precision and passed on as one cm.
void op_cm(fz_context*, pdf_processor* proc, float a, float b, float c, float d, float e, float f) {
  Culler* p = as_culler(proc);
  state(p).ctm = fz_concat(fz_make_matrix(a, b, c, d, e, f), state(p).ctm);
  double* m = p->pending_cm;
  if (!p->has_pending_cm) {
    m[0] = m[3] = 1;
    m[1] = m[2] = m[4] = m[5] = 0;
    p->has_pending_cm = 1;
  }
  const double r[6] = {a * m[0] + b * m[2], a * m[1] + b * m[3],        c * m[0] + d * m[2],
                       c * m[1] + d * m[3], e * m[0] + f * m[2] + m[4], e * m[1] + f * m[3] + m[5]};
  for (int i = 0; i < 6; ++i) m[i] = r[i];
}

void flush_cm(fz_context* ctx, Culler* p) {
  if (!p->has_pending_cm) return;
  p->has_pending_cm = 0;
  const double* m = p->pending_cm;
  if (m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 && m[4] == 0 && m[5] == 0) return;
  pdf_processor* chain = p->chain;
  if (chain->op_cm)
    chain->op_cm(ctx, chain, float(m[0]), float(m[1]), float(m[2]), float(m[3]), float(m[4]),
                 float(m[5]));
}

// ---- path construction: recorded, replayed at the painting operator --------------------------

template <char Op>
void op_segment0(fz_context* ctx, pdf_processor* proc) {
  record_segment(ctx, &as_culler(proc)->path, Op);
}
template <char Op>
void op_segment2(fz_context* ctx, pdf_processor* proc, float a, float b) {
  record_segment(ctx, &as_culler(proc)->path, Op, a, b);
}
template <char Op>
void op_segment4(fz_context* ctx, pdf_processor* proc, float a, float b, float c, float d) {
  record_segment(ctx, &as_culler(proc)->path, Op, a, b, c, d);
}
void op_c(fz_context* ctx, pdf_processor* proc, float x1, float y1, float x2, float y2, float x3,
          float y3) {
  record_segment(ctx, &as_culler(proc)->path, 'c', x1, y1, x2, y2, x3, y3);
}
void op_W(fz_context*, pdf_processor* proc) { as_culler(proc)->clip = 1; }
void op_Wstar(fz_context*, pdf_processor* proc) { as_culler(proc)->clip = 2; }

// ---- subpaths ------------------------------------------------------------------------------

struct Measure {
  Culler* p = nullptr;
  fz_matrix ctm = fz_identity;
  const LineState* stroke = nullptr;  // NULL for a fill
  int current = -1;                   // subpath being measured
  SubpathBox box;
  int subpaths = 0;
  int removed = 0;
};

void include(Measure* m, float x, float y) {
  m->box.point(fz_transform_point(fz_make_point(x, y), m->ctm));
}

void finish_subpath(Measure* m) {
  if (m->current < 0) return;
  const bool covered = is_covered(m->box, m->stroke, m->ctm, *m->p->session->marks);
  m->p->keep[m->current] = covered ? 0 : 1;
  ++m->subpaths;
  if (covered) ++m->removed;
}

void begin_subpath(fz_context* ctx, Measure* m, int index) {
  finish_subpath(m);
  Culler* p = m->p;
  if (index >= p->keep_capacity) {
    const int capacity = p->keep_capacity ? p->keep_capacity * 2 : 16;
    p->keep = fz_realloc_array(ctx, p->keep, capacity, unsigned char);
    p->keep_capacity = capacity;
  }
  m->current = index;
  m->box = SubpathBox{};
}

void measure_segment(fz_context* ctx, Measure* m, const Segment& s, const SegmentPlace& at,
                     fz_point start) {
  if (at.starts) begin_subpath(ctx, m, at.subpath);
  if (at.needs_moveto) include(m, at.from.x, at.from.y);
  const float* v = s.v;
  switch (s.op) {
    case 'm':
      include(m, v[0], v[1]);
      break;
    case 'l':
      m->box.segment(at.from, fz_make_point(v[0], v[1]));
      include(m, v[0], v[1]);
      break;
    case 'h':
      if (at.subpath >= 0) m->box.segment(at.from, start);
      break;
    case 'r':
      include(m, v[0], v[1]);
      include(m, v[0] + v[2], v[1]);
      include(m, v[0] + v[2], v[1] + v[3]);
      include(m, v[0], v[1] + v[3]);
      break;
    default:  // c, v, y: the curve lies inside the hull of its control points
      m->box.curve();
      include(m, v[0], v[1]);
      include(m, v[2], v[3]);
      if (s.op == 'c') include(m, v[4], v[5]);
      break;
  }
}

// Marks which subpaths survive; false when there were subpaths and all of them are covered.
bool measure_path(fz_context* ctx, Culler* p, bool stroke, bool closes_last) {
  Measure m;
  m.p = p;
  m.ctm = fz_concat(state(p).ctm, p->base);
  m.stroke = stroke ? &state(p) : nullptr;
  SubpathCursor cursor;
  for (int i = 0; i < p->path.count; ++i) {
    const fz_point start = cursor.start();
    const SegmentPlace at = cursor.place(p->path.segments[i]);
    measure_segment(ctx, &m, p->path.segments[i], at, start);
  }
  if (closes_last && cursor.open()) m.box.segment(cursor.current(), cursor.start());
  finish_subpath(&m);
  return m.subpaths == 0 || m.removed < m.subpaths;
}

void emit_segment(fz_context* ctx, Culler* p, const Segment& s) {
  const float* v = s.v;
  switch (s.op) {
    case 'm':
      emit<&pdf_processor::op_m>(ctx, p, v[0], v[1]);
      break;
    case 'l':
      emit<&pdf_processor::op_l>(ctx, p, v[0], v[1]);
      break;
    case 'c':
      emit<&pdf_processor::op_c>(ctx, p, v[0], v[1], v[2], v[3], v[4], v[5]);
      break;
    case 'v':
      emit<&pdf_processor::op_v>(ctx, p, v[0], v[1], v[2], v[3]);
      break;
    case 'y':
      emit<&pdf_processor::op_y>(ctx, p, v[0], v[1], v[2], v[3]);
      break;
    case 'h':
      emit<&pdf_processor::op_h>(ctx, p);
      break;
    case 'r':
      emit<&pdf_processor::op_re>(ctx, p, v[0], v[1], v[2], v[3]);
      break;
  }
}

// Writes the path again as it came, without the removed subpaths. A subpath that began
// without a moveto gets one where the subpath before it was removed.
void replay_path(fz_context* ctx, Culler* p, bool all) {
  SubpathCursor cursor;
  for (int i = 0; i < p->path.count; ++i) {
    const Segment& s = p->path.segments[i];
    const SegmentPlace at = cursor.place(s);
    if (!all && at.subpath >= 0 && !p->keep[at.subpath]) continue;
    if (!all && at.needs_moveto && at.subpath > 0 && !p->keep[at.subpath - 1])
      emit<&pdf_processor::op_m>(ctx, p, at.from.x, at.from.y);
    emit_segment(ctx, p, s);
  }
}

void drop_path(Culler* p) { p->path.count = 0; }

// Clip paths and "n" are never culled: a clip removed would uncover what it hides.
template <auto Op, bool Stroke, bool ClosesLast, bool Cullable = true>
void op_paint(fz_context* ctx, pdf_processor* proc) {
  Culler* p = as_culler(proc);
  const int clip = p->clip;
  p->clip = 0;
  const bool cull = Cullable && !clip && p->path.count > 0 && has_marks(p->session);
  if (cull && !measure_path(ctx, p, Stroke, ClosesLast)) {
    drop_path(p);
    return;
  }
  replay_path(ctx, p, !cull);
  drop_path(p);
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
                   const Culler* parent, pdf_obj* form, fz_matrix base, const LineState& inherited);

void fresh_name(fz_context* ctx, Culler* p, char* name, size_t size) {
  do {
    std::snprintf(name, size, "Xc%d", p->session->next_name++);
  } while (pdf_dict_gets(ctx, p->xobjects, name));
}

void prune_unused_names(fz_context* ctx, Culler* p);

pdf_obj* cull_stream(fz_context* ctx, CullSession* session, const Culler* parent, pdf_obj* form,
                     fz_matrix base, const LineState& inherited, pdf_obj* contents,
                     pdf_obj* resources, int struct_parents, pdf_obj* dict,
                     pdf_obj** new_resources);

void note_name(fz_context* ctx, Culler* p, pdf_obj** set, const char* name);

// The first copy of a form takes the form's own name, so that a page keeps the names it came
// with; each further copy gets a fresh one.
void name_for_copy(fz_context* ctx, Culler* p, const char* drawn_as, char* name, size_t size) {
  if (!p->drawn || !pdf_dict_gets(ctx, p->drawn, drawn_as)) {
    fz_strlcpy(name, drawn_as, size);
    note_name(ctx, p, &p->drawn, drawn_as);
    return;
  }
  fresh_name(ctx, p, name, size);
}

// Draws a private copy of the form whose content went through a chain of its own, judged in
// the page's space where this Do draws it. The form's /Matrix moves into a cm in front of the
// Do, so that the copy's own space is the one it was judged in.
void draw_form_copy(fz_context* ctx, Culler* p, pdf_obj* form, const char* drawn_as,
                    pdf_obj* caller_resources) {
  const fz_matrix matrix = pdf_dict_get_matrix(ctx, form, PDF_NAME(Matrix));
  pdf_obj* resources = pdf_dict_get(ctx, form, PDF_NAME(Resources));
  if (!resources) resources = caller_resources;  // an old-style form uses its caller's
  pdf_obj* struct_parents = pdf_dict_get(ctx, form, PDF_NAME(StructParents));
  pdf_obj* copy = nullptr;
  pdf_obj* copy_resources = nullptr;
  pdf_obj* ref = nullptr;
  fz_var(copy);
  fz_var(copy_resources);
  fz_var(ref);
  fz_try(ctx) {
    copy = private_dict(ctx, p->session->doc, form);
    pdf_dict_del(ctx, copy, PDF_NAME(Matrix));
    pdf_dict_del(ctx, copy, PDF_NAME(Resources));
    const fz_matrix base = fz_concat(matrix, fz_concat(state(p).ctm, p->base));
    LineState inherited = state(p);
    inherited.ctm = fz_identity;
    ref = cull_stream(ctx, p->session, p, form, base, inherited, form, resources,
                      pdf_is_number(ctx, struct_parents) ? pdf_to_int(ctx, struct_parents) : -1,
                      copy, &copy_resources);
    pdf_dict_put(ctx, ref, PDF_NAME(Resources), copy_resources);
    char name[256];
    name_for_copy(ctx, p, drawn_as, name, sizeof name);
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

// Names this stream no longer uses come out of its private /XObject dictionary, so that a
// saved copy does not keep the forms they point to alive next to their replacements.
void note_name(fz_context* ctx, Culler* p, pdf_obj** set, const char* name) {
  if (!*set) *set = pdf_new_dict(ctx, p->session->doc, 8);
  pdf_dict_puts(ctx, *set, name, PDF_TRUE);
}

void prune_unused_names(fz_context* ctx, Culler* p) {
  for (int i = p->replaced ? pdf_dict_len(ctx, p->replaced) - 1 : -1; i >= 0; --i) {
    pdf_obj* key = pdf_dict_get_key(ctx, p->replaced, i);
    if (!p->drawn || !pdf_dict_get(ctx, p->drawn, key)) pdf_dict_del(ctx, p->xobjects, key);
  }
}

void op_Do_form(fz_context* ctx, pdf_processor* proc, const char* name, pdf_obj* form,
                pdf_obj* resources) {
  Culler* p = as_culler(proc);
  if (p->session->reorder_only) {
    emit<&pdf_processor::op_Do_form>(ctx, p, name, form, resources);
    return;
  }
  if (p->nesting >= kMaxFormNesting && !is_drawing(ctx, p, form)) {
    note_name(ctx, p, &p->drawn, name);
    emit<&pdf_processor::op_Do_form>(ctx, p, name, form, resources);
    return;
  }
  note_name(ctx, p, &p->replaced, name);
  // A form that draws itself would make this pass recurse until its stack overflows;
  // it paints nothing a viewer shows, so the repeated Do is dropped.
  if (is_drawing(ctx, p, form)) return;
  draw_form_copy(ctx, p, form, name, resources);
}

void op_Do_image(fz_context* ctx, pdf_processor* proc, const char* name, fz_image* image) {
  Culler* p = as_culler(proc);
  note_name(ctx, p, &p->drawn, name);
  pdf_obj* ref = p->xobjects ? pdf_dict_gets(ctx, p->xobjects, name) : nullptr;
  p->session->drawn_image = pdf_is_indirect(ctx, ref) ? pdf_to_num(ctx, ref) : 0;
  emit<&pdf_processor::op_Do_image>(ctx, p, name, image);
  p->session->drawn_image = 0;
}

// ---- lifetime -------------------------------------------------------------------------------

void close_culler(fz_context*, pdf_processor* proc) {
  drop_path(as_culler(proc));  // a path never painted paints nothing
}

void drop_culler(fz_context* ctx, pdf_processor* proc) {
  Culler* p = as_culler(proc);
  free_recorded_path(ctx, &p->path);
  fz_free(ctx, p->states);
  fz_free(ctx, p->keep);
  pdf_drop_obj(ctx, p->replaced);
  pdf_drop_obj(ctx, p->drawn);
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
  s->op_m = op_segment2<'m'>;
  s->op_l = op_segment2<'l'>;
  s->op_c = op_c;
  s->op_v = op_segment4<'v'>;
  s->op_y = op_segment4<'y'>;
  s->op_h = op_segment0<'h'>;
  s->op_re = op_segment4<'r'>;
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
  s->op_Do_image = op_Do_image;
}

Culler* new_culler(fz_context* ctx, CullSession* session, pdf_processor* chain, pdf_obj* xobjects,
                   const Culler* parent, pdf_obj* form, fz_matrix base,
                   const LineState& inherited) {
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
    p->states[0] = inherited;
  }
  fz_catch(ctx) {
    pdf_drop_processor(ctx, &p->super);
    fz_rethrow(ctx);
  }
  return p;
}

// ---- the chain each stream runs through ------------------------------------------------------

// A deep copy of resources (an empty dictionary for NULL) with an /XObject dictionary of its
// own, so that names can be added without touching what other pages or forms share.
pdf_obj* new_private_resources(fz_context* ctx, pdf_document* doc, pdf_obj* resources,
                               pdf_obj** xobjects) {
  pdf_obj* copy = nullptr;
  fz_var(copy);
  fz_try(ctx) {
    copy = private_dict(ctx, doc, resources);
    pdf_obj* fresh = private_dict(ctx, doc, pdf_dict_get(ctx, copy, PDF_NAME(XObject)));
    pdf_dict_put_drop(ctx, copy, PDF_NAME(XObject), fresh);
    *xobjects = fresh;
  }
  fz_catch(ctx) {
    pdf_drop_obj(ctx, copy);
    fz_rethrow(ctx);
  }
  return copy;
}

template <typename T>
void push(fz_context* ctx, T** items, int* count, int* capacity, const T& item) {
  if (*count == *capacity) {
    const int grown = *capacity ? *capacity * 2 : 8;
    *items = fz_realloc_array(ctx, *items, grown, T);
    *capacity = grown;
  }
  (*items)[(*count)++] = item;
}

// A glyph under a mark goes (MuPDF's filter asks for each one, with its cell in glyph space).
int text_under_marks(fz_context* ctx, void* opaque, int*, int, fz_matrix trm, fz_matrix ctm,
                     fz_rect cell) {
  CullSession* s = static_cast<CullSession*>(opaque);
  const fz_rect box = fz_transform_rect(cell, fz_concat(trm, ctm));
  const fz_rect* mark = mark_taking_glyph(*s->marks, box);
  if (!mark) return 0;
  const bool inside =
      mark->x0 <= box.x0 && mark->y0 <= box.y0 && box.x1 <= mark->x1 && box.y1 <= mark->y1;
  // The glyph's own cell, not its box: a turned letter's box is far larger than the letter.
  if (!inside && !fz_is_empty_rect(box))
    push(ctx, &s->overpaint, &s->overpaint_count, &s->overpaint_capacity,
         fz_transform_quad(fz_quad_from_rect(cell), fz_concat(trm, ctm)));
  return 1;
}

// The filter drops what it gets back for an inline image, but not the image an XObject is
// drawn with when it comes back unchanged: only the inline one needs a reference of its own.
fz_image* unchanged(fz_context* ctx, const char* name, fz_image* image) {
  return std::strcmp(name, "<inline>") == 0 ? fz_keep_image(ctx, image) : image;
}

// An image that a mark touches goes whole, or, with a blanker, loses the pixels under the
// marks; an image wholly inside a mark goes whole either way.
// The image object's other drawings must lose what this one's marks touch.
void note_touched(CullSession* s, fz_matrix ctm) {
  if (s->touched && s->drawn_image > 0) s->touched->note(s->drawn_image, ctm, s->marks->marks());
}

fz_image* image_under_marks(fz_context* ctx, void* opaque, fz_matrix ctm, const char* name,
                            fz_image* image) {
  CullSession* s = static_cast<CullSession*>(opaque);
  if (!s->marks->any_overlaps(fz_transform_rect(fz_unit_rect, ctm)))
    return unchanged(ctx, name, image);
  if (s->blanker) {
    const BlankOutcome outcome = s->blanker->blank(ctx, ctm, image);
    if (outcome.kind != BlankOutcome::Untouched) note_touched(s, ctm);
    switch (outcome.kind) {
      case BlankOutcome::Untouched:
        return unchanged(ctx, name, image);
      case BlankOutcome::Blanked:
        ++s->blanked_images;
        return outcome.image;  // the filter stores it under a fresh name
      case BlankOutcome::Covered:
        ++s->removed_images;
        return nullptr;
      case BlankOutcome::Unblankable:
        break;
    }
  } else {
    note_touched(s, ctm);
  }
  s->removed_image_area += ImagePlacement(ctm).area_within(s->page_box);
  ++s->removed_images;
  return nullptr;
}

// MuPDF's filter starts from a line width, cap and join of 0 whatever the stream inherits, and
// drops a "0 w" it takes to be in force already: hairlines came out one unit wide. So the
// stream starts from what the filter believes, and the filter is told what really holds.
void settle_line_state(fz_context* ctx, fz_buffer* buffer, pdf_processor* filter,
                       const LineState& inherited) {
  fz_append_string(ctx, buffer, "0 w 0 J 0 j\n");
  filter->op_w(ctx, filter, inherited.line_width);
  filter->op_J(ctx, filter, inherited.line_cap);
  filter->op_j(ctx, filter, inherited.line_join);
}

// Runs contents through the chain into a new stream object; dict (NULL for a fresh one) becomes
// its dictionary. Removing under the marks, the chain is culler -> MuPDF's filter (glyphs and
// images, with the tests above) -> tidier (state operators back in front of their paths) ->
// printer; culling only, it is culler -> printer.
pdf_obj* cull_stream(fz_context* ctx, CullSession* session, const Culler* parent, pdf_obj* form,
                     fz_matrix base, const LineState& inherited, pdf_obj* contents,
                     pdf_obj* resources, int struct_parents, pdf_obj* dict,
                     pdf_obj** new_resources) {
  pdf_document* doc = session->doc;
  CullSession tidying = {doc, nullptr, 0, 1, 0, 0, nullptr, 0, 0, nullptr, 0, 0};
  pdf_filter_options options{};
  pdf_obj* stream = nullptr;
  pdf_obj* own_resources = nullptr;
  pdf_obj* used_resources = nullptr;
  fz_buffer* buffer = nullptr;
  pdf_processor* out = nullptr;
  Culler* tidier = nullptr;
  pdf_processor* filter = nullptr;
  Culler* culler = nullptr;
  fz_var(stream);
  fz_var(own_resources);
  fz_var(used_resources);
  fz_var(buffer);
  fz_var(out);
  fz_var(tidier);
  fz_var(filter);
  fz_var(culler);
  fz_try(ctx) {
    pdf_obj* xobjects = nullptr;
    own_resources = new_private_resources(ctx, doc, resources, &xobjects);
    buffer = fz_new_buffer(ctx, 4096);
    pdf_processor* chain = nullptr;
    if (session->remove_under_marks) {
      out = pdf_new_buffer_processor(ctx, buffer, 1);
      tidier = new_culler(ctx, &tidying, out, nullptr, nullptr, nullptr, fz_identity, LineState{});
      options.opaque = session;
      options.text_filter = text_under_marks;
      options.image_filter = image_under_marks;
      options.sanitize = 1;
      options.ascii = 1;
      used_resources = pdf_new_dict(ctx, doc, 4);
      filter = pdf_new_filter_processor(ctx, doc, &tidier->super, own_resources, used_resources,
                                        struct_parents, base, &options);
      settle_line_state(ctx, buffer, filter, inherited);
      chain = filter;
    } else {
      out = pdf_new_buffer_processor(ctx, buffer, 0);
      chain = out;
    }
    culler = new_culler(ctx, session, chain, xobjects, parent, form, base, inherited);
    // The original resources: a form's name may come to stand for its copy in our own.
    // The header names these parameters the other way round; this is the order 1.21 uses.
    pdf_process_contents(ctx, &culler->super, doc, resources, contents, nullptr);
    pdf_close_processor(ctx, &culler->super);
    if (filter) pdf_close_processor(ctx, filter);
    if (tidier) pdf_close_processor(ctx, &tidier->super);
    pdf_close_processor(ctx, out);
    prune_unused_names(ctx, culler);
    stream = pdf_add_stream(ctx, doc, buffer, dict, 0);
    push(ctx, &session->written, &session->written_count, &session->written_capacity,
         WrittenStream{pdf_keep_obj(ctx, stream), fz_keep_buffer(ctx, buffer)});
    *new_resources = pdf_keep_obj(ctx, used_resources ? used_resources : own_resources);
  }
  fz_always(ctx) {
    pdf_drop_processor(ctx, culler ? &culler->super : nullptr);
    pdf_drop_processor(ctx, filter);
    pdf_drop_processor(ctx, tidier ? &tidier->super : nullptr);
    pdf_drop_processor(ctx, out);
    fz_drop_buffer(ctx, buffer);
    pdf_drop_obj(ctx, used_resources);
    pdf_drop_obj(ctx, own_resources);
  }
  fz_catch(ctx) {
    pdf_drop_obj(ctx, stream);
    fz_rethrow(ctx);
  }
  return stream;
}

}  // namespace

pdf_obj* rewrite_content_stream(fz_context* ctx, CullSession* session, pdf_obj* contents,
                                pdf_obj* resources, int struct_parents, pdf_obj** new_resources) {
  return cull_stream(ctx, session, nullptr, nullptr, fz_identity, LineState{}, contents, resources,
                     struct_parents, nullptr, new_resources);
}

void release_session(fz_context* ctx, CullSession* session) {
  for (int i = 0; i < session->written_count; ++i) {
    pdf_drop_obj(ctx, session->written[i].ref);
    fz_drop_buffer(ctx, session->written[i].plain);
  }
  fz_free(ctx, session->written);
  fz_free(ctx, session->overpaint);
  session->written = nullptr;
  session->overpaint = nullptr;
  session->written_count = session->written_capacity = 0;
  session->overpaint_count = session->overpaint_capacity = 0;
}

}  // namespace redact
