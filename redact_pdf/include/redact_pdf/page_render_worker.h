#pragma once
// Pages of an untrusted PDF rendered in a worker process, so that a file that crashes or hangs
// the PDF library costs the one rendering, never the program that shows the pages.
#include <functional>
#include <iosfwd>
#include <stop_token>
#include <string>

#include "redact_pdf/worker_process.h"

namespace redact {

// How large a page is rendered: as large as fits width by height points of the screen (0 for
// no limit), at most `scale` pixels a point (0 for no limit), times pixel_ratio.
struct PageFit {
  double width = 0, height = 0, scale = 0;
  double pixel_ratio = 1.0;
};

// A page as displayed (its rotation applied): RGB samples, three bytes a pixel, row after row.
struct RenderedPage {
  int index = 0;
  int width = 0, height = 0;
  std::string rgb;
};

// Hears each page as it arrives, on the calling thread; false stops the rendering.
using RenderedPageSink = std::function<bool(RenderedPage page)>;

// Renders pages first to last - 1 (from 0) of the PDF at `src` in a worker, handing each to
// `take`, and returns the document's number of pages (first == last renders none). Throws
// PdfError with the reason when the file cannot be opened or a page rendered, and when the
// worker crashes or passes the worker's time limit (as a batch words that file's error record);
// Error when the worker cannot be started. A stop asked for through `stop` ends the worker and
// throws Stopped.
int render_pages_in_worker(const std::string& src, int first, int last, const PageFit& fit,
                           const WorkerProgram& worker, const RenderedPageSink& take = {},
                           std::stop_token stop = {});

// The worker's side: true when `job` is a rendering job, which it then serves, writing each
// page and the reply to `out`.
bool serve_render_job(const std::string& job, std::ostream& out);

}  // namespace redact
