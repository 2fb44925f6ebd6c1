#pragma once
// Filters in front of another pdf_processor: every operator a filter does not handle itself is
// passed on to its chain unchanged. A filter is a struct whose first member is the
// pdf_processor MuPDF calls (`super`) and which holds the next processor as `chain`.
//
// These run inside MuPDF's interpreter: MuPDF-style code, no C++ exceptions.
#include <mupdf/pdf.h>

#include <type_traits>
#include <utility>

namespace redact {

// A filter that holds operators back declares before_passing_on(ctx, filter), which then runs
// before anything reaches its chain.
template <auto Op, typename Filter, typename... Args>
void emit(fz_context* ctx, Filter* p, Args... args) {
  if constexpr (requires { before_passing_on(ctx, p); }) before_passing_on(ctx, p);
  pdf_processor* chain = p->chain;
  if (chain->*Op) (chain->*Op)(ctx, chain, args...);
}

template <typename Filter, typename OpType>
struct Forward;
template <typename Filter, typename... Args>
struct Forward<Filter, void (*)(fz_context*, pdf_processor*, Args...)> {
  template <auto Op>
  static void to_chain(fz_context* ctx, pdf_processor* proc, Args... args) {
    emit<Op>(ctx, reinterpret_cast<Filter*>(proc), args...);
  }
};

template <typename Filter, auto Op>
constexpr auto forwarder() {
  using OpType = std::remove_cvref_t<decltype(std::declval<pdf_processor&>().*Op)>;
  return &Forward<Filter, OpType>::template to_chain<Op>;
}

template <typename Filter, auto... Ops>
void forward_all(pdf_processor* proc) {
  ((proc->*Ops = forwarder<Filter, Ops>()), ...);
}

// Sets every operator to pass on to the chain; the filter then replaces those it handles.
template <typename Filter>
void forward_every_operator(pdf_processor* s) {
  using P = pdf_processor;
  forward_all<Filter, &P::op_w, &P::op_j, &P::op_J, &P::op_M, &P::op_d, &P::op_ri, &P::op_i,
              &P::op_gs_begin, &P::op_gs_BM, &P::op_gs_ca, &P::op_gs_CA, &P::op_gs_SMask,
              &P::op_gs_end, &P::op_q, &P::op_Q, &P::op_cm, &P::op_m, &P::op_l, &P::op_c, &P::op_v,
              &P::op_y, &P::op_h, &P::op_re, &P::op_S, &P::op_s, &P::op_F, &P::op_f, &P::op_fstar,
              &P::op_B, &P::op_Bstar, &P::op_b, &P::op_bstar, &P::op_n, &P::op_W, &P::op_Wstar,
              &P::op_BT, &P::op_ET, &P::op_Tc, &P::op_Tw, &P::op_Tz, &P::op_TL, &P::op_Tf,
              &P::op_Tr, &P::op_Ts, &P::op_Td, &P::op_TD, &P::op_Tm, &P::op_Tstar, &P::op_TJ,
              &P::op_Tj, &P::op_squote, &P::op_dquote, &P::op_d0, &P::op_d1, &P::op_CS, &P::op_cs,
              &P::op_SC_pattern, &P::op_sc_pattern, &P::op_SC_shade, &P::op_sc_shade,
              &P::op_SC_color, &P::op_sc_color, &P::op_G, &P::op_g, &P::op_RG, &P::op_rg, &P::op_K,
              &P::op_k, &P::op_BI, &P::op_sh, &P::op_Do_image, &P::op_Do_form, &P::op_MP, &P::op_DP,
              &P::op_BMC, &P::op_BDC, &P::op_EMC, &P::op_BX, &P::op_EX, &P::op_gs_OP, &P::op_gs_op,
              &P::op_gs_OPM, &P::op_gs_UseBlackPtComp, &P::op_END>(s);
}

}  // namespace redact
