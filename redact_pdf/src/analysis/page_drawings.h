#pragma once
// The straight segments of a page's vector drawings, as items: a line gives one segment, a
// rectangle its two sides that are vertical in the coordinates delivered; curves give none.
#include <mupdf/fitz.h>

#include <functional>

namespace redact {

using SegmentSink = std::function<void(fz_point, fz_point)>;

// A device that hands every segment of every filled or stroked path to sink, its points mapped
// by after_ctm, and passes text on to text (if any), so that one run of the contents serves both.
// Drop it with fz_drop_device; it does not drop text. The sink must outlive it.
fz_device* new_segment_device(fz_context* ctx, const SegmentSink& sink, fz_matrix after_ctm,
                              fz_device* text);
// True when the sink threw: it may have seen only part of the page.
bool segment_device_failed(fz_device* dev);

}  // namespace redact
