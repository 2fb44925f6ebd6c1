/*
 * Renders a range of pages in a child process and hands each bitmap to the caller as soon as its
 * line arrives. render_pages_in_worker is the parent's side: it sends a JSON job, lets PageLines
 * cut the child's output into lines and decode them, then reads the page count from the last line.
 * serve_render_job is the child's side: it checks the job, opens the document, writes one flushed
 * line per page and ends with a count or a failure. The two sides share the task name, the JSON
 * keys and the base64 alphabet, so they have to change together.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

#include "json_bytes.h"
#include "platform/processes.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/library.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/page_render_worker.h"
#include "source_document.h"
#include "worker_end.h"
#include "worker_environment.h"
#include "worker_protocol.h"

namespace redact {

namespace {

using json_bytes::Json;
using json_bytes::unwire;
using json_bytes::wire;

constexpr const char* kTask = "render";
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Samples travel as base64 in the page's line, which then holds no line feed.
std::string base64(std::string_view bytes) {
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Places past the end read as zero, so a short last group needs no branch of its own; the two
    // '=' tests below mark what was missing. The single byte 'M' (0x4D) gives v = 0x4D0000, digits
    // 19 and 16, and so "TQ==".
    const auto byte = [&](size_t k) {
      return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u;
    };
    const unsigned v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

std::string unbase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  // Collects six bits per character and gives out a byte once eight are there; bits counts those
  // still pending at the low end of v, and older ones drop off the top. For "TQ==", 19 << 6 | 16 =
  // 1232 holds 12 bits, and 1232 >> 4 = 77 is 'M'.
  unsigned v = 0;
  int bits = 0;
  for (char c : text) {
    const char* at = std::strchr(kDigits, c);
    // strchr also finds the terminator of kDigits, so a zero byte has to be tested apart. A
    // foreign character ends the decoding without an error; take_line notices the short result by
    // its size.
    if (c == '=' || c == '\0' || !at) break;
    v = v << 6 | static_cast<unsigned>(at - kDigits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(v >> bits & 0xFF);
    }
  }
  return out;
}

// Throws a Json exception, so that in serve_render_job a bad size is worded like other unreadable
// jobs. Zero is let through: factor_for takes a zero width, height or scale as no limit.
double limit_of(const Json& value) {
  const double v = value.get<double>();
  if (!std::isfinite(v) || v < 0) throw Json::other_error::create(501, "not a size", nullptr);
  return v;
}

// The tightest limit wins, and without one the factor is 1. The pixel ratio is applied afterwards,
// so the bitmap may exceed the limits by it: a 600 by 800 page with width 300, height 200, no
// scale and ratio 2 gets min(0.5, 0.25) * 2 = 0.5, which is 300 by 400 pixels. Taking at least 1
// for the page's sides avoids dividing by zero.
float factor_for(const PageFit& fit, float width, float height) {
  double factor = std::numeric_limits<double>::infinity();
  if (fit.width > 0) factor = std::min(factor, fit.width / std::max(width, 1.0f));
  if (fit.height > 0) factor = std::min(factor, fit.height / std::max(height, 1.0f));
  if (fit.scale > 0) factor = std::min(factor, fit.scale);
  if (!std::isfinite(factor)) factor = 1;
  return static_cast<float>(factor * fit.pixel_ratio);
}

std::string page_line(fz_context* ctx, pdf_document* pdf, int index, const PageFit& fit) {
  mupdf::FzPage page(ctx,
                     mupdf::guarded(ctx, [&] { return fz_load_page(ctx, &pdf->super, index); }));
  // The bounds are in displayed space, so a rotated sheet is shown upright.
  const fz_rect bounds = mupdf::guarded(ctx, [&] { return fz_bound_page(ctx, page.get()); });
  const float factor = factor_for(fit, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
  mupdf::Pixmap pix(ctx, mupdf::guarded(ctx, [&] {
                      return fz_new_pixmap_from_page(ctx, page.get(), fz_scale(factor, factor),
                                                     fz_device_rgb(ctx), 0);
                    }));
  const int w = fz_pixmap_width(ctx, pix.get()), h = fz_pixmap_height(ctx, pix.get());
  const size_t stride = static_cast<size_t>(fz_pixmap_stride(ctx, pix.get()));
  const unsigned char* samples = fz_pixmap_samples(ctx, pix.get());
  // Without alpha a pixel is three bytes, but a pixmap row may be longer than w * 3. Rows are
  // copied one by one to leave out such padding, since take_line accepts exactly width * 3 *
  // height bytes.
  std::string rgb;
  rgb.reserve(static_cast<size_t>(w) * 3 * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    rgb.append(reinterpret_cast<const char*>(samples) + static_cast<size_t>(y) * stride,
               static_cast<size_t>(w) * 3);
  return Json{{"page", index}, {"width", w}, {"height", h}, {"rgb", base64(rgb)}}.dump() + "\n";
}

// Thrown through run_child when the sink wants no more. It is no std::exception, so handlers for
// those do not take it for a bad line or a failed worker.
struct StopTaking {};

// The worker's lines as they arrive: each whole page line goes to the sink at once.
class PageLines {
 public:
  explicit PageLines(const RenderedPageSink& take) : take_(take) {}
  // A piece may end in the middle of a line, so line_ keeps the rest for the next call. The
  // closing reply has no line feed and therefore never reaches take_line.
  void feed(std::string_view piece) {
    for (char c : piece) {
      if (c != '\n') {
        line_ += c;
        continue;
      }
      take_line();
      line_.clear();
    }
  }

 private:
  void take_line() {
    if (line_.find("\"rgb\"") == std::string::npos) return;  // a line of something else
    RenderedPage page;
    try {
      const Json json = Json::parse(line_);
      page.index = json.at("page").get<int>();
      page.width = json.at("width").get<int>();
      page.height = json.at("height").get<int>();
      page.rgb = unbase64(json.at("rgb").get<std::string>());
    } catch (const std::exception&) {
      return;  // no page line
    }
    // The signs are tested first, as a negative number cast to size_t would turn huge. A 2 by 3
    // page must bring 18 bytes; one that does not is dropped without an error.
    if (page.width < 0 || page.height < 0 ||
        page.rgb.size() != static_cast<size_t>(page.width) * 3 * static_cast<size_t>(page.height))
      return;
    if (take_ && !take_(std::move(page))) throw StopTaking{};
  }

  // Held by reference, so the sink must outlive this object.
  const RenderedPageSink& take_;
  std::string line_;
};

}  // namespace

// Pages run from first up to but not including last. The result is the page count of the whole
// document, not the number rendered, or 0 when the sink ended the run early. Pages already handed
// over stay with the caller even if a later one makes this throw.
int render_pages_in_worker(const std::string& src, int first, int last, const PageFit& fit,
                           const WorkerProgram& worker, const RenderedPageSink& take,
                           std::stop_token stop) {
  if (stop.stop_requested()) throw Stopped();
  const std::string job = Json{{"task", kTask},
                               {"src", wire(src)},
                               {"first", first},
                               {"last", last},
                               {"fit", {fit.width, fit.height, fit.scale, fit.pixel_ratio}},
                               {"parent", platform::own_process_id()}}
                              .dump();
  PageLines lines(take);
  platform::ChildEnd end;
  try {
    end = platform::run_child(
        worker.path, job, worker.time_limit, [&](std::string_view piece) { lines.feed(piece); },
        stop, worker_environment());
  } catch (const StopTaking&) {
    return 0;  // the caller wants no more pages
  }
  if (end.how != platform::ChildEnd::How::Exited || end.code != 0)
    throw PdfError("cannot show " + src + ": " + abnormal_end_message(end, worker));
  const std::string reply = reply_line(end.output);
  // A page count is no reply that read_reply knows, so success gives nullopt here and the count is
  // read below; only a failure reply comes back with a value.
  if (const std::optional<WorkerReply> failure = read_reply(reply))
    throw PdfError(failure->message);
  try {
    return Json::parse(reply).at("pages").get<int>();
  } catch (const std::exception&) {
    throw PdfError("cannot show " + src + ": the worker gave no reply");
  }
}

// False means the text is no render job and nothing was written. True means it was dealt with,
// also when it failed, because the failure is then sent as the reply.
bool serve_render_job(const std::string& text, std::ostream& out) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const std::exception&) {
    return false;
  }
  // value() throws on JSON that is no object, so the kind is tested first.
  if (!json.is_object() || json.value("task", "") != kTask) return false;
  std::string reply;
  try {
    std::string src;
    int first = 0, last = 0;
    PageFit fit;
    try {
      src = unwire(json.at("src"));
      first = json.at("first").get<int>();
      last = json.at("last").get<int>();
      const Json& f = json.at("fit");
      fit = {limit_of(f.at(0)), limit_of(f.at(1)), limit_of(f.at(2)), limit_of(f.at(3))};
      if (!platform::end_with_parent(json.at("parent").get<long>())) return true;
    } catch (const Json::exception& e) {
      throw Error(std::string("the worker received no readable job: ") + e.what());
    }
    require_regular_source(src);
    // The context is made from the library and the document from the context; the reverse order of
    // destruction takes them down again, also when a page throws.
    Library library;
    Context context(library);
    fz_context* ctx = context.get();
    // Opened as the planner opens it, so that page i here is page i of the file's plan.
    const SourceDocument source = open_source_document(ctx, src);
    const int count = source.pages;
    for (int index = std::max(first, 0); index < last; ++index) {
      out << page_line(ctx, source.doc.get(), index, fit);
      // Without the flush a finished page could wait in the buffer while the next one is rendered.
      out.flush();
    }
    reply = Json{{"pages", count}}.dump();
  } catch (const std::exception& e) {
    reply = failure_reply_text(failure_kind(e), e.what());
  }
  out << reply;
  out.flush();
  return true;
}

}  // namespace redact
