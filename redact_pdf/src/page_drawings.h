#pragma once
// The straight segments of a page's vector drawings, as items: a line gives one segment, a
// rectangle its two sides that are vertical in the coordinates delivered; curves give none.
#include <mupdf/fitz.h>

#include <functional>

namespace redact {

using SegmentSink = std::function<void(fz_point, fz_point)>;

// Replays the list with ctm and hands every segment of every filled or stroked path to sink.
// Returns false when reading failed (sink may have seen part of the page).
bool for_each_drawn_segment(fz_context* ctx, fz_display_list* list, fz_matrix ctm,
                            const SegmentSink& sink);

}  // namespace redact
