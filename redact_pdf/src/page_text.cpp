/*
 * Extracts a recorded page's text once, in the constructor, and answers word listing and term
 * search from that one extraction. The text stays in the recording's visible space; each box is
 * turned into page space as it is handed out. The object keeps a reference to the recording's
 * geometry, so the PageRecording must outlive it.
 */
#include "page_text.h"

#include <cmath>

#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/text.h"

namespace redact {

namespace {

// Appends the code point's UTF-8 bytes; they carry no terminator, so the count that comes back
// sets the length.
void append_utf8(std::string& out, int c) {
  char buf[8];
  const int n = fz_runetochar(buf, c);
  out.append(buf, n);
}

// Two quads lie on one text line when they share a direction and their centres are closer
// across that direction than half a quad's height.
bool same_line(const fz_quad& a, const fz_quad& b) {
  const float dx = a.ur.x - a.ul.x, dy = a.ur.y - a.ul.y;
  const float len = std::hypot(dx, dy);
  // A quad without width has no direction and matches nothing. search() relies on this: its zeroed
  // first line_quad makes the first hit open a rectangle.
  if (len <= 0) return false;
  const float ux = dx / len, uy = dy / len;
  const float bdx = b.ur.x - b.ul.x, bdy = b.ur.y - b.ul.y;
  const float blen = std::hypot(bdx, bdy);
  // The cross product over blen is the sine of the angle between the two: 0.01 allows about half a
  // degree. Its sign is dropped, so opposite directions also count as shared.
  if (blen <= 0 || std::fabs(ux * bdy - uy * bdx) / blen > 0.01f) return false;
  const float height = std::hypot(a.ll.x - a.ul.x, a.ll.y - a.ul.y);
  const fz_point ca = {(a.ul.x + a.lr.x) / 2, (a.ul.y + a.lr.y) / 2};
  const fz_point cb = {(b.ul.x + b.lr.x) / 2, (b.ul.y + b.lr.y) / 2};
  // The step between the centres, measured along the normal (-uy, ux). For level quads 12 high,
  // centres 5 apart vertically share a line and centres 7 apart do not, whatever their horizontal
  // distance.
  const float across = std::fabs(-(cb.x - ca.x) * uy + (cb.y - ca.y) * ux);
  return across < height / 2;
}

}  // namespace

PageText::PageText(fz_context* ctx, const PageRecording& page)
    : ctx_(ctx), geometry_(page.geometry) {
  fz_stext_options options{};
  options.flags = FZ_STEXT_DEHYPHENATE;  // as MuPDF's own page search does
  const fz_rect bounds = fz_bound_display_list(ctx, page.list.get());
  stext_ = mupdf::StextPage(ctx, mupdf::guarded(ctx, [&] { return fz_new_stext_page(ctx, bounds); }));
  fz_device* dev = mupdf::guarded(ctx, [&] { return fz_new_stext_device(ctx, stext_.get(), &options); });
  mupdf::Device owner(ctx, dev);
  mupdf::guarded(ctx, [&] {
    fz_run_display_list(ctx, page.list.get(), dev, fz_identity, fz_infinite_rect, nullptr);
    // Closing lets the device finish its pending output, so it must come before stext_ is read.
    fz_close_device(ctx, dev);
  });
}

std::vector<Word> PageText::words() const {
  std::vector<Word> words;
  for (fz_stext_block* block = stext_->first_block; block; block = block->next) {
    if (block->type != FZ_STEXT_BLOCK_TEXT) continue;
    for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
      // Starts afresh with each line, so a word never spans two lines.
      Word current{{}, fz_empty_rect};
      auto finish = [&] {
        if (!current.text.empty()) {
          // The union is built in visible space and converted once, when the word is complete.
          current.box = geometry_.visible_rect_to_page(current.box);
          words.push_back(std::move(current));
        }
        current = Word{{}, fz_empty_rect};
      };
      for (fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
        if (ch->c < 0 || text::is_whitespace(static_cast<char32_t>(ch->c))) {
          finish();
          continue;
        }
        append_utf8(current.text, ch->c);
        current.box = fz_union_rect(current.box, fz_rect_from_quad(ch->quad));
      }
      finish();
    }
  }
  return words;
}

std::vector<fz_rect> PageText::search(const std::string& needle) const {
  std::vector<fz_quad> quads(256);
  std::vector<int> marks(256);
  int n = 0;
  for (;;) {
    n = mupdf::guarded(ctx_, [&] {
      return fz_search_stext_page(ctx_, stext_.get(), needle.c_str(), marks.data(), quads.data(),
                                  static_cast<int>(quads.size()));
    });
    // A count equal to the capacity may hide further hits, so only a smaller one ends the loop.
    // The buffers go from 256 to 1024, then 4096.
    if (n < static_cast<int>(quads.size())) break;
    quads.resize(quads.size() * 4);  // the result was cut off at the buffer's size
    marks.resize(quads.size());
  }
  std::vector<fz_rect> rects;
  fz_quad line_quad{};
  fz_rect line_rect = fz_empty_rect;
  auto flush = [&] {
    // The flush before the first hit finds the empty rectangle and adds nothing.
    if (!fz_is_empty_rect(line_rect)) rects.push_back(geometry_.visible_rect_to_page(line_rect));
    line_rect = fz_empty_rect;
  };
  for (int i = 0; i < n; ++i) {
    // A new hit, or the same hit continuing on another line, starts a new rectangle.
    if (marks[i] || !same_line(line_quad, quads[i])) {
      flush();
      line_quad = quads[i];
    }
    line_rect = fz_union_rect(line_rect, fz_rect_from_quad(quads[i]));
  }
  flush();
  return rects;
}

std::string plain_text(fz_context* ctx, fz_stext_page* stext) {
  mupdf::Buffer buf(ctx, mupdf::guarded(ctx, [&] { return fz_new_buffer_from_stext_page(ctx, stext); }));
  unsigned char* data = nullptr;
  const size_t len = fz_buffer_storage(ctx, buf.get(), &data);
  // Copies the bytes out before buf releases its storage on return.
  return std::string(reinterpret_cast<const char*>(data), len);
}

}  // namespace redact
