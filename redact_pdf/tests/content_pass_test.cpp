/*
 * Exercises redact::rewrite_page_content on small PDFs built in memory and checks both that
 * covered content is gone and that everything else survived. The path through most cases is
 * PdfBuilder to a source file, redact_file to a copy, then comparison of the two. The copy is
 * judged by separate readers: a recording MuPDF device gives path bounds, poppler gives text and
 * pixels, and qpdf checks the file structure. Marks and recorded bounds are in PDF user space with
 * y pointing up, and page indices are zero-based until they go to a command-line tool. The source
 * is never overwritten by the redaction, so it stays available as the reference.
 */
#include "content_pass.h"

#include <gtest/gtest.h>
#include <mupdf/pdf.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "redact_pdf/library.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "test_dir.h"

// Each case builds a page, runs the content pass as the engine does (glyphs under the marks,
// covered line art and touching images removed, black boxes), saves, and reads the copy back.

namespace {

using redact::mupdf::guarded;

// Ordered x0, y0, x1, y1. The line-art coordinates are chosen around these edges: a line from x
// 120 to 180 lies inside, one from 50 to 250 crosses both sides, and one starting at 300 is clear
// of it.
constexpr fz_rect kMark = {100, 100, 200, 200};

// ---- redaction as the engine runs it ---------------------------------------------------------

struct RedactRun {
  bool redact = true;  // false: the copy holds only what the culling made
};

// Changes the open document only; nothing reaches disk until save runs. The page handle is
// released on return, so redact_file can work through several pages of one document before writing
// it once.
void redact_page(fz_context* ctx, pdf_document* doc, int index, const std::vector<fz_rect>& marks,
                 RedactRun run) {
  redact::mupdf::Page page(ctx, guarded(ctx, [&] { return pdf_load_page(ctx, doc, index); }));
  redact::ContentPassOptions options;
  options.remove_under_marks = run.redact;
  redact::rewrite_page_content(ctx, doc, page.get(), marks, options);
}

// Garbage level 3 drops unreferenced objects, renumbers the rest and merges identical ones. Cases
// that need duplicate objects kept apart must pass 0. Compression means the content streams of a
// copy can't be read from the raw file bytes; page_content decodes them first.
void save(fz_context* ctx, pdf_document* doc, const std::string& path, int garbage = 3) {
  pdf_write_options o = pdf_default_write_options;
  o.do_garbage = garbage;
  o.do_compress = 1;
  guarded(ctx, [&] { pdf_save_document(ctx, doc, path.c_str(), &o); });
}

redact::mupdf::Document open(fz_context* ctx, const std::string& path) {
  return {ctx, guarded(ctx, [&] { return pdf_open_document(ctx, path.c_str()); })};
}

// Redacts page `index` of src with the same marks and saves the whole document as dst.
void redact_file(fz_context* ctx, const std::string& src, const std::string& dst,
                 const std::map<int, std::vector<fz_rect>>& marks_by_page, RedactRun run = {}) {
  // Opens the source afresh on each call, so two calls with the same src don't build on each
  // other's changes.
  redact::mupdf::Document doc = open(ctx, src);
  for (const auto& [index, marks] : marks_by_page) redact_page(ctx, doc.get(), index, marks, run);
  save(ctx, doc.get(), dst);
}

// ---- what a copy paints, in PDF user space ---------------------------------------------------

struct Painted {
  // Text has no kind here because the recording device installs no text callbacks; text is checked
  // through pdftotext instead.
  char kind;       // 'f' fill, 's' stroke, 'c' clip
  fz_rect bounds;  // geometry only, without the stroke width
};

// Paths past this number are dropped by record without an error, so counts taken from painted stop
// at 256. Comparing the counts of two files says nothing once both reach the limit.
constexpr int kMaxPainted = 256;

// Plain C data only: MuPDF calls these across its own frames.
struct PathDevice {
  // Must stay the first member: MuPDF hands the callbacks an fz_device pointer, and they cast it
  // back to PathDevice, which works only while both share one address.
  fz_device super;
  Painted items[kMaxPainted];
  int count;
  int images;
};

// The path arrives in the coordinates of the content that drew it. Applying ctm, which already
// includes form matrices and cm operators, puts all bounds in the one space that painted asked
// for.
void record(fz_context* ctx, fz_device* dev, char kind, const fz_path* path, fz_matrix ctm) {
  PathDevice* d = reinterpret_cast<PathDevice*>(dev);
  if (d->count < kMaxPainted) d->items[d->count++] = {kind, fz_bound_path(ctx, path, nullptr, ctm)};
}
void fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm,
               fz_colorspace*, const float*, float, fz_color_params) {
  record(ctx, dev, 'f', path, ctm);
}
void stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state*,
                 fz_matrix ctm, fz_colorspace*, const float*, float, fz_color_params) {
  record(ctx, dev, 's', path, ctm);
}
void clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_rect) {
  record(ctx, dev, 'c', path, ctm);
}
// Images are only counted, not located, so a case has to arrange its images so that the number
// alone tells which one survived.
void fill_image(fz_context*, fz_device* dev, fz_image*, fz_matrix, float, fz_color_params) {
  reinterpret_cast<PathDevice*>(dev)->images++;
}

// Replays one page into a PathDevice and returns the recorded paths in painting order. Pass images
// to get the number of images drawn as well; when it is null the count is discarded.
std::vector<Painted> painted(fz_context* ctx, const std::string& path, int index,
                             int* images = nullptr) {
  redact::mupdf::Document doc = open(ctx, path);
  redact::mupdf::Page page(ctx, guarded(ctx, [&] { return pdf_load_page(ctx, doc.get(), index); }));
  fz_rect box;
  fz_matrix to_fitz;
  guarded(ctx, [&] { pdf_page_transform(ctx, page.get(), &box, &to_fitz); });
  // MuPDF allocates the device zero-filled, which is what starts count and images at 0. Callbacks
  // left null are skipped, so operations without a handler below simply leave no record.
  redact::mupdf::Device dev(
      ctx, guarded(ctx, [&] { return fz_new_device_of_size(ctx, sizeof(PathDevice)); }));
  dev->fill_path = fill_path;
  dev->stroke_path = stroke_path;
  dev->clip_path = clip_path;
  dev->fill_image = fill_image;
  guarded(ctx, [&] {
    // MuPDF applies its own page transform, which flips y, before the matrix given here. Passing
    // the inverse cancels it: on a 792 pt page the mark from y 100 to 200 would otherwise be
    // reported at 592 to 692 and match nothing.
    fz_run_page_contents(ctx, &page->super, dev.get(), fz_invert_matrix(to_fitz), nullptr);
    fz_close_device(ctx, dev.get());
  });
  const PathDevice* d = reinterpret_cast<const PathDevice*>(dev.get());
  if (images) *images = d->images;
  // Copied out here because the items live inside the device, which is freed when dev goes out of
  // scope.
  std::vector<Painted> out(d->items, d->items + d->count);
  return out;
}

// Compares with a tolerance of 0.01 pt, since coordinates pass through float matrices and through
// decimal text in the saved file.
bool near(fz_rect a, fz_rect b) {
  return std::fabs(a.x0 - b.x0) < 0.01 && std::fabs(a.y0 - b.y0) < 0.01 &&
         std::fabs(a.x1 - b.x1) < 0.01 && std::fabs(a.y1 - b.y1) < 0.01;
}

// What the copy paints apart from the black boxes MuPDF adds over the marks.
std::vector<Painted> painted_besides_boxes(fz_context* ctx, const std::string& path, int index,
                                           const std::vector<fz_rect>& marks) {
  std::vector<Painted> out;
  for (const Painted& p : painted(ctx, path, index)) {
    bool box = false;
    for (const fz_rect& m : marks) box = box || (p.kind == 'f' && near(p.bounds, m));
    if (!box) out.push_back(p);
  }
  return out;
}

// Form bounding boxes arrive as clips; these cases are about strokes.
std::vector<Painted> strokes(const std::vector<Painted>& items) {
  std::vector<Painted> out;
  for (const Painted& p : items)
    if (p.kind == 's') out.push_back(p);
  return out;
}

// Serves failure messages and also, in the shared-stream case, as a way to compare two lists. %g
// keeps six significant digits, so smaller differences don't show in the string.
std::string describe(const std::vector<Painted>& items) {
  std::string s;
  char buf[128];
  for (const Painted& p : items) {
    std::snprintf(buf, sizeof buf, "%c [%g %g %g %g] ", p.kind, p.bounds.x0, p.bounds.y0,
                  p.bounds.x1, p.bounds.y1);
    s += buf;
  }
  return s.empty() ? "nothing" : s;
}

// ---- independent readers ---------------------------------------------------------------------

std::string pdftotext(const std::string& path, int page) {
  // Poppler counts pages from 1, so index 0 becomes "-f 1 -l 1".
  const std::string p = std::to_string(page + 1);
  return fixture::run_command("pdftotext -f " + p + " -l " + p + " " + fixture::shell_quote(path) +
                              " - 2>/dev/null");
}

// Word -> (xMin, yMin) as poppler places it, top-left origin.
std::map<std::string, fz_point> word_positions(const std::string& path, int page) {
  const std::string p = std::to_string(page + 1);
  const std::string html = fixture::run_command("pdftotext -bbox -f " + p + " -l " + p + " " +
                                                fixture::shell_quote(path) + " - 2>/dev/null");
  std::map<std::string, fz_point> out;
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)"[^>]*>([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator();
       ++it) {
    out[(*it)[3]] = {std::stof((*it)[1]), std::stof((*it)[2])};
  }
  return out;
}

bool qpdf_accepts(const std::string& path) {
  // Starts at a value that isn't accepted, so a status that is never filled in counts as a
  // failure.
  int status = -1;
  fixture::run_command("qpdf --check " + fixture::shell_quote(path) + " >/dev/null 2>&1", &status);
  return status == 0 || status == 3;  // 3: warnings only
}

struct Gray {
  int width = 0, height = 0;
  std::string pixels;
};

// Renders one page at 72 dpi with poppler: one pixel per point.
Gray render(const fixture::TempDir& dir, const std::string& path, int page,
            const std::string& tag) {
  const std::string p = std::to_string(page + 1);
  const std::string prefix = dir.file("render-" + tag);
  fixture::run_command("pdftoppm -r 72 -gray -singlefile -f " + p + " -l " + p + " " +
                       fixture::shell_quote(path) + " " + fixture::shell_quote(prefix));
  const std::string pgm = fixture::read_file(prefix + ".pgm");
  Gray g;
  int maxval = 0, consumed = 0;
  // Fewer than three numbers means there was no usable image, for instance because pdftoppm
  // failed. The empty Gray returned then has width 0, which differences_outside turns into -1. %n
  // stores the header length and isn't counted in the result of sscanf.
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &g.width, &g.height, &maxval, &consumed) != 3)
    return {};
  // Exactly one whitespace byte separates maxval from the pixel data. Skipping more could eat
  // pixels, since a dark gray value can equal a whitespace character.
  g.pixels = pgm.substr(consumed + 1);
  return g;
}

// Pixels that differ clearly between the two renders outside the marks (each grown by 2 pt):
// poppler's anti-aliasing of an edge can change by a few levels when the path around it changes.
// The page is taken to have its MediaBox at the origin.
int differences_outside(const fixture::TempDir& dir, const std::string& a, const std::string& b,
                        int page, double page_height, const std::vector<fz_rect>& marks) {
  const Gray ga = render(dir, a, page, "a"), gb = render(dir, b, page, "b");
  if (ga.width == 0 || ga.width != gb.width || ga.height != gb.height ||
      ga.pixels.size() != gb.pixels.size())
    return -1;
  int diff = 0;
  for (int y = 0; y < ga.height; ++y) {
    for (int x = 0; x < ga.width; ++x) {
      // Takes the centre of the pixel and flips the row, because image rows run from the top: on a
      // 792 pt page row 0 has its centre at y 791.5 in user space.
      const double px = x + 0.5, py = page_height - (y + 0.5);
      bool inside = false;
      // For kMark this exempts pixel centres strictly between 98 and 202 on both axes. Damage in
      // that 2 pt rim isn't seen here, so cases about the edge of a mark also check the recorded
      // paths.
      for (const fz_rect& m : marks)
        inside = inside || (px > m.x0 - 2 && px < m.x1 + 2 && py > m.y0 - 2 && py < m.y1 + 2);
      const size_t i = static_cast<size_t>(y) * ga.width + x;
      // The bytes go through unsigned char first; with a signed char, 127 and 128 would seem 255
      // levels apart.
      if (!inside && std::abs(static_cast<unsigned char>(ga.pixels[i]) -
                              static_cast<unsigned char>(gb.pixels[i])) > 64)
        ++diff;
    }
  }
  return diff;
}

// Owns the MuPDF context and the temporary directory that the cases share.
class ContentPrepass : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping inside SetUp also keeps the test body from running, so the cases can rely on these
    // tools without checking again.
    for (const char* tool : {"pdftotext", "pdftoppm", "qpdf"})
      if (!fixture::have_program(tool)) GTEST_SKIP() << tool << " is not installed";
  }

  // Builds one page per content, redacts each under kMark and checks the copy with qpdf.
  void redact_page_each(const std::vector<std::string>& contents, const std::string& src,
                        const std::string& dst) {
    fixture::PdfBuilder b;
    for (const auto& c : contents) b.add_page().content = c;
    b.save(src);
    std::map<int, std::vector<fz_rect>> marks;
    // The content at position i becomes page i, so callers use the index of a case as its page
    // number when they read the copy.
    for (size_t i = 0; i < contents.size(); ++i) marks[static_cast<int>(i)] = {kMark};
    redact_file(ctx_, src, dst, marks);
    EXPECT_TRUE(qpdf_accepts(dst));
  }

  // Members are built in this order and destroyed in reverse: context_ is made from library_, and
  // ctx_ is a plain pointer taken from context_.
  redact::Library library_;
  redact::Context context_{library_};
  fz_context* ctx_ = context_.get();
  fixture::TempDir dir_;
};

// ---- line art --------------------------------------------------------------------------------

struct LineArtCase {
  const char* name;
  std::string content;
  std::vector<Painted> expected;  // what remains of it besides the black box
};

// The rule under test is that a subpath goes only when its whole painted extent, stroke width and
// joins included, lies inside the mark. The stroke at y 199.5 shows it: at width 0.5 it reaches
// 199.75 and goes, at width 2 it reaches 200.5 and stays. The sharp angle with its apex at 190
// reaches about 192 with a round join, but its miter tip extends about 16 pt, to roughly 206, so
// that one stays.
TEST_F(ContentPrepass, RemovesLineArtOnlyWhereAMarkCoversItEntirely) {
  // Three expectations are less obvious. Subpaths are judged one by one, so a covered one goes
  // while its neighbour in the same operator stays. A line drawn on after re starts at the corner
  // of the rectangle, 120 120, and that start must survive. A clip must stay even when covered, or
  // the page-sized fill after it would spread beyond the clip.
  const std::vector<LineArtCase> cases = {
      {"covered line", fixture::line(120, 150, 180, 150), {}},
      {"covered stroked re", fixture::rect_stroke(120, 120, 50, 50), {}},
      {"covered filled re", fixture::rect_fill(130, 130, 20, 30), {}},
      {"covered curve", "120 120 m 130 190 170 190 180 120 c S\n", {}},
      {"covered fill and stroke", "110 110 m 190 110 l 150 190 l h B\n", {}},
      {"thin stroke just inside the edge", fixture::line(120, 199.5, 180, 199.5, 0.5), {}},
      {"round join just inside the edge", "4 w 1 j 142.44 130 m 150 190 l 157.56 130 l S\n", {}},
      {"crossing line", fixture::line(50, 150, 250, 150), {{'s', {50, 150, 250, 150}}}},
      {"partly covered line", fixture::line(150, 150, 250, 150), {{'s', {150, 150, 250, 150}}}},
      {"line outside", fixture::line(300, 300, 400, 300), {{'s', {300, 300, 400, 300}}}},
      {"wide stroke reaching past the edge",
       fixture::line(120, 199.5, 180, 199.5, 2),
       {{'s', {120, 199.5, 180, 199.5}}}},
      {"miter tip reaching past the edge",
       "4 w 142.44 130 m 150 190 l 157.56 130 l S\n",
       {{'s', {142.44f, 130, 157.56f, 190}}}},
      {"inner subpath of a two-subpath stroke",
       "120 150 m 180 150 l 50 300 m 250 300 l S\n",
       {{'s', {50, 300, 250, 300}}}},
      {"rectangle beside a covered one in the same fill",
       "120 120 20 20 re 300 300 20 20 re f\n",
       {{'f', {300, 300, 320, 320}}}},
      {"line continuing from a covered re",
       "120 120 20 20 re 300 300 l S\n",
       {{'s', {120, 120, 300, 300}}}},
      {"clip inside the mark",
       "q 120 120 50 50 re W n 0 0 1 rg 0 0 612 792 re f Q\n",
       {{'c', {120, 120, 170, 170}}, {'f', {0, 0, 612, 792}}}},
  };
  std::vector<std::string> contents;
  for (const auto& c : cases) contents.push_back(c.content);
  const std::string src = dir_.file("src.pdf"), dst = dir_.file("dst.pdf");
  redact_page_each(contents, src, dst);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // The order of the list matters, because the loop below pairs got and expected by position.
    const std::vector<Painted> got = painted_besides_boxes(ctx_, dst, static_cast<int>(i), {kMark});
    bool same = got.size() == cases[i].expected.size();
    // The size check above comes first and ends the loop at once when it fails, which keeps both
    // indices in range.
    for (size_t k = 0; same && k < got.size(); ++k)
      same = got[k].kind == cases[i].expected[k].kind &&
             near(got[k].bounds, cases[i].expected[k].bounds);
    EXPECT_TRUE(same) << "got " << describe(got) << ", expected " << describe(cases[i].expected);
    // The recorded paths carry no colour, width or clipping effect, so the pixel comparison covers
    // what the list can't show.
    EXPECT_EQ(differences_outside(dir_, src, dst, static_cast<int>(i), 792, {kMark}), 0);
  }
}

// ---- forms -----------------------------------------------------------------------------------

// Page space of the form content below: Matrix translate(50, 0), drawn under scale(2).
// "FOO" and a line land under kFormMark; "BAR" and another line beside it.
constexpr fz_rect kFormMark = {110, 110, 200, 230};

struct FormCase {
  const char* name;
  bool nested;    // FOO and its line sit in a second form inside the first
  bool compress;  // streams Flate-compressed by qpdf
};

// Both variants put the same text and lines at the same place on the page, which lets one set of
// expectations serve them.
fixture::PdfBuilder form_fixture(bool nested) {
  fixture::PdfBuilder b;
  fixture::Page& page = b.add_page();
  page.content = "q 2 0 0 2 0 0 cm /Fm1 Do Q\n";
  fixture::Form outer;
  outer.name = "Fm1";
  outer.content = fixture::text(100, 100, 10, "BAR") + fixture::line(100, 60, 140, 60);
  outer.matrix = "1 0 0 1 50 0";
  if (nested) {
    fixture::Form inner;
    inner.name = "Fm2";
    inner.content = fixture::text(10, 80, 10, "FOO") + fixture::line(10, 40, 40, 40);
    // Moves the inner content up by 20, which is why it is written 20 lower than in the flat
    // variant: FOO at y 80 and the line at y 40 arrive at 100 and 60 in the outer form.
    inner.matrix = "1 0 0 1 0 20";
    outer.content = "/Fm2 Do\n" + outer.content;
    outer.forms = {"Fm2"};
    page.forms = {outer, inner};
  } else {
    outer.content += fixture::text(10, 100, 10, "FOO") + fixture::line(10, 60, 40, 60);
    page.forms = {outer};
  }
  return b;
}

TEST_F(ContentPrepass, JudgesTextAndLineArtInsideFormsWhereTheyAppear) {
  const std::vector<FormCase> cases = {
      {"form with a translating matrix", false, false},
      {"nested forms with matrices", true, false},
      {"compressed form streams", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string src = dir_.file(std::string("form-") + c.name + ".pdf");
    const std::string dst = dir_.file(std::string("form-") + c.name + "-out.pdf");
    form_fixture(c.nested).save(src);
    if (c.compress) {
      // qpdf writes to a second file, which then replaces the source, as the input can't double as
      // the output.
      fixture::run_command("qpdf --compress-streams=y " + fixture::shell_quote(src) + " " +
                           fixture::shell_quote(src + ".z"));
      std::rename((src + ".z").c_str(), src.c_str());
      // Makes sure the case really exercises compressed streams and not the plain ones again.
      ASSERT_NE(fixture::read_file(src).find("FlateDecode"), std::string::npos);
    }
    // Guards against a hollow pass: if FOO couldn't be read from the source, its absence from the
    // copy would prove nothing.
    ASSERT_NE(pdftotext(src, 0).find("FOO"), std::string::npos);
    redact_file(ctx_, src, dst, {{0, {kFormMark}}});
    EXPECT_TRUE(qpdf_accepts(dst));
    const std::string text = pdftotext(dst, 0);
    EXPECT_NE(text.find("BAR"), std::string::npos) << text;
    // Looks for either letter and not the whole word, so a single glyph left behind fails as well.
    // BAR contains neither.
    EXPECT_EQ(text.find_first_of("FO"), std::string::npos) << text;
    const auto got = strokes(painted(ctx_, dst, 0));
    ASSERT_EQ(got.size(), 1u) << describe(got);
    // The line beside BAR runs from (100, 60) to (140, 60) in the form, which gives x 300 to 380
    // at y 120 on the page.
    EXPECT_TRUE(near(got[0].bounds, {300, 120, 380, 120})) << describe(got);
    EXPECT_EQ(differences_outside(dir_, src, dst, 0, 792, {kFormMark}), 0);
  }
}

// A form that reaches itself, directly or through another, must neither send the pass into endless
// recursion nor have its content repeated.
TEST_F(ContentPrepass, FormThatDrawsItselfIsDrawnOnce) {
  struct Case {
    const char* name;
    std::vector<fixture::Form> forms;
  };
  const std::string body = fixture::line(300, 300, 400, 300) + fixture::text(300, 400, 12, "SELF");
  const std::vector<Case> cases = {
      {"directly", {{"Fm1", body + "/Fm1 Do\n", "1 0 0 1 0 0", "0 0 10000 10000", {"Fm1"}}}},
      {"through another form",
       {{"Fm1", body + "/Fm2 Do\n", "1 0 0 1 0 0", "0 0 10000 10000", {"Fm2"}},
        {"Fm2",
         fixture::line(300, 500, 400, 500) + "/Fm1 Do\n",
         "1 0 0 1 0 0",
         "0 0 10000 10000",
         {"Fm1"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::PdfBuilder b;
    fixture::Page& page = b.add_page();
    // This line lies under kMark and gives the pass something to remove, so the strokes left over
    // are the ones from the forms.
    page.content = "/Fm1 Do\n" + fixture::line(120, 150, 180, 150);
    page.forms = c.forms;
    const std::string src = dir_.file(std::string("self-") + c.name + ".pdf");
    const std::string dst = dir_.file(std::string("self-") + c.name + "-out.pdf");
    b.save(src);
    redact_file(ctx_, src, dst, {{0, {kMark}}});
    EXPECT_TRUE(qpdf_accepts(dst));
    const std::string text = pdftotext(dst, 0);
    // Equal first and last positions mean at most one occurrence; both are npos when the word is
    // missing, which is why the next check is needed.
    EXPECT_EQ(text.find("SELF"), text.rfind("SELF")) << text;
    EXPECT_NE(text.find("SELF"), std::string::npos) << text;
    const auto got = strokes(painted(ctx_, dst, 0));
    // Each form in these cases draws one line of its own, so the number of strokes equals the
    // number of forms.
    const size_t lines = c.forms.size();
    EXPECT_EQ(got.size(), lines) << describe(got);
    EXPECT_EQ(differences_outside(dir_, src, dst, 0, 792, {kMark}), 0);
  }
}

// ---- text ------------------------------------------------------------------------------------

TEST_F(ContentPrepass, TextAfterARemovedTextObjectStaysInPlace) {
  // The third object places its word by two relative moves, 60 0 and then 100 30, so ALSO starts
  // at (160, 30). Losing either Td, or carrying over a position from the removed text, would shift
  // it.
  const std::string text = fixture::text(150, 150, 12, "GONE") +
                           fixture::text(300, 250, 12, "KEEP") +
                           "BT /F1 12 Tf 60 0 Td 100 30 Td (ALSO) Tj ET\n";
  for (const bool in_form : {false, true}) {
    SCOPED_TRACE(in_form ? "inside a form" : "page content");
    fixture::PdfBuilder b;
    fixture::Page& page = b.add_page();
    if (in_form) {
      page.content = "/Fm1 Do\n";
      fixture::Form form;
      form.name = "Fm1";
      form.content = text;
      page.forms = {form};
    } else {
      page.content = text;
    }
    const std::string src = dir_.file("text.pdf"), dst = dir_.file("text-out.pdf");
    b.save(src);
    const fz_rect mark = {140, 140, 200, 170};
    redact_file(ctx_, src, dst, {{0, {mark}}});
    EXPECT_TRUE(qpdf_accepts(dst));
    const auto before = word_positions(src, 0), after = word_positions(dst, 0);
    EXPECT_EQ(after.count("GONE"), 0u);
    for (const char* word : {"KEEP", "ALSO"}) {
      SCOPED_TRACE(word);
      // Must be an assertion: the lookups below throw if the word is absent.
      ASSERT_EQ(after.count(word), 1u);
      EXPECT_NEAR(after.at(word).x, before.at(word).x, 0.5);
      EXPECT_NEAR(after.at(word).y, before.at(word).y, 0.5);
    }
    EXPECT_EQ(differences_outside(dir_, src, dst, 0, 792, {mark}), 0);
  }
}

// ---- what the marks do not reach ---------------------------------------------------------------

TEST_F(ContentPrepass, LeavesOtherPagesSharingStreamsAndFormsAsTheyWere) {
  const std::string built = dir_.file("built.pdf"), src = dir_.file("shared.pdf");
  const std::string dst = dir_.file("shared-out.pdf");
  fixture::PdfBuilder b = form_fixture(false);
  b.add_page().content = "placeholder";
  b.save(built);
  {
    // Page 2 uses page 1's very content stream and resources, as some writers do.
    redact::mupdf::Document doc = open(ctx_, built);
    guarded(ctx_, [&] {
      pdf_obj* first = pdf_lookup_page_obj(ctx_, doc.get(), 0);
      pdf_obj* second = pdf_lookup_page_obj(ctx_, doc.get(), 1);
      pdf_obj* res =
          pdf_add_object(ctx_, doc.get(), pdf_dict_get(ctx_, first, PDF_NAME(Resources)));
      // Gives up this code's reference to res. The pointer stays usable afterwards because the
      // dictionary of the first page now holds it.
      pdf_dict_put_drop(ctx_, first, PDF_NAME(Resources), res);
      pdf_dict_put(ctx_, second, PDF_NAME(Resources), res);
      // Copies the reference, not the stream, so a change made in place to the content of page 0
      // would show on page 1 too.
      pdf_dict_put(ctx_, second, PDF_NAME(Contents), pdf_dict_get(ctx_, first, PDF_NAME(Contents)));
      // The font moves to the last object number and its old one falls out, so saving the copy
      // renumbers the references to it, also those inside the form both pages draw.
      pdf_obj* font = pdf_add_object_drop(ctx_, doc.get(),
                                          pdf_copy_dict(ctx_, pdf_dict_getp(ctx_, res, "Font/F1")));
      pdf_dict_putp(ctx_, res, "Font/F1", font);
      pdf_dict_putp(ctx_, pdf_dict_getp(ctx_, res, "XObject/Fm1"), "Resources/Font/F1", font);
      // Both dictionaries keep references of their own, so the one obtained on creation has to be
      // released here.
      pdf_drop_obj(ctx_, font);
    });
    save(ctx_, doc.get(), src, 0);  // merging would make the two pages one object
  }
  // Without the redaction the form copies stay in the file next to the originals.
  for (const bool redact : {true, false}) {
    SCOPED_TRACE(redact ? "redacted" : "pre-pass only");
    // Only page 0 is marked. Page 1 shares its stream, resources, form and font, so the pass has
    // to put its results into new objects instead of editing the shared ones.
    redact_file(ctx_, src, dst, {{0, {kFormMark}}}, {.redact = redact});
    EXPECT_TRUE(qpdf_accepts(dst));
    EXPECT_EQ(pdftotext(dst, 1), pdftotext(src, 1));
    EXPECT_EQ(describe(painted(ctx_, dst, 1)), describe(painted(ctx_, src, 1)));
    // An empty list of marks compares every pixel, since nothing on this page may change.
    EXPECT_EQ(differences_outside(dir_, src, dst, 1, 792, {}), 0);
    const std::string first = pdftotext(dst, 0);
    EXPECT_NE(first.find("BAR"), std::string::npos) << first;
    if (redact) {
      EXPECT_EQ(first.find("FOO"), std::string::npos) << first;
    }
  }
}

TEST_F(ContentPrepass, InlineImagesPassThroughToMupdf) {
  fixture::PdfBuilder b;
  // Each image is 2 by 2 RGB pixels, 12 bytes written as 24 hex digits, and scaled to 20 pt. The
  // first sits at (300, 300), clear of the mark; the second, at (120, 120), lies inside it.
  b.add_page().content =
      "q 20 0 0 20 300 300 cm BI /W 2 /H 2 /CS /RGB /BPC 8 /F /AHx ID ff000000ff000000ff808080> "
      "EI Q\n"
      "q 20 0 0 20 120 120 cm BI /W 2 /H 2 /CS /RGB /BPC 8 /F /AHx ID ff000000ff000000ff808080> "
      "EI Q\n";
  const std::string src = dir_.file("inline.pdf"), dst = dir_.file("inline-out.pdf");
  b.save(src);
  redact_file(ctx_, src, dst, {{0, {kMark}}});
  EXPECT_TRUE(qpdf_accepts(dst));
  int images = 0;
  painted(ctx_, dst, 0, &images);
  EXPECT_EQ(images, 1);
  EXPECT_EQ(differences_outside(dir_, src, dst, 0, 792, {kMark}), 0);
}

// With an empty list of marks nothing counts as covered, so even the line and the clip placed
// where kMark would be have to survive. The nested forms on page 0 send the rewriting through form
// content too.
TEST_F(ContentPrepass, WithoutMarksThePageLooksTheSame) {
  fixture::PdfBuilder b = form_fixture(true);
  b.add_page().content = fixture::text(100, 700, 12, "Hello") + fixture::line(120, 150, 180, 150) +
                         "q 100 100 50 50 re W n 0 0 1 rg 0 0 612 792 re f Q\n";
  const std::string src = dir_.file("plain.pdf"), dst = dir_.file("plain-out.pdf");
  b.save(src);
  {
    redact::mupdf::Document doc = open(ctx_, src);
    for (int i = 0; i < 2; ++i) {
      redact::mupdf::Page page(ctx_,
                               guarded(ctx_, [&] { return pdf_load_page(ctx_, doc.get(), i); }));
      // Called directly, not through redact_page, so the pass runs with its default options.
      redact::rewrite_page_content(ctx_, doc.get(), page.get(), {});
    }
    save(ctx_, doc.get(), dst);
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pdftotext(dst, i), pdftotext(src, i));
    EXPECT_EQ(painted(ctx_, dst, i).size(), painted(ctx_, src, i).size());
    EXPECT_EQ(differences_outside(dir_, src, dst, i, 792, {}), 0);
  }
}

// Malformed or unusual operator sequences must keep their visible effect. The last case shows why
// state can't be dropped along with a path: 6 w stands inside the covered line, but it also sets
// the width of the line at y 300, which remains.
TEST_F(ContentPrepass, ContentOutsideTheRulesComesThroughAsAViewerShowsIt) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"q never restored", "q q 2 w 300 300 m 400 300 l S\n"},
      {"path never painted", "300 300 m 400 400 l " + fixture::text(300, 500, 12, "AFTER")},
      {"painting without a path", "S f n 300 300 m 400 300 l S\n"},
      {"state inside a path object", "300 300 m 1 0 0 RG 3 w 400 300 l S\n"},
      {"clip without a path", "q W n 300 300 m 400 300 l S Q\n"},
      {"width changed inside a covered line", "120 150 m 180 150 l 6 w S 300 300 m 400 300 l S\n"},
  };
  std::vector<std::string> contents;
  for (const auto& c : cases) contents.push_back(c.second);
  const std::string src = dir_.file("odd.pdf"), dst = dir_.file("odd-out.pdf");
  redact_page_each(contents, src, dst);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    EXPECT_EQ(differences_outside(dir_, src, dst, static_cast<int>(i), 792, {kMark}), 0);
    EXPECT_EQ(pdftotext(dst, static_cast<int>(i)), pdftotext(src, static_cast<int>(i)));
  }
}

// ---- tidying ---------------------------------------------------------------------------------

// Operators other than path construction found between the start of a path and its painting
// operator. The content must hold no strings, inline images or dictionaries.
std::vector<std::string> operators_inside_paths(const std::string& content) {
  // Matches either a name with its slash or a run of characters free of whitespace, brackets and
  // slashes.
  static const std::regex token(R"([^\s\[\]<>()/]+|/[^\s\[\]<>()/]+)");
  static const std::regex construction("m|l|c|v|y|h|re");
  static const std::regex painting("S|s|f|F|f\\*|B|B\\*|b|b\\*|n|W|W\\*");
  std::vector<std::string> out;
  bool in_path = false;
  for (auto it = std::sregex_iterator(content.begin(), content.end(), token);
       it != std::sregex_iterator(); ++it) {
    const std::string t = it->str();
    // Numbers and names start with a digit, sign, point or slash, so this leaves the operators.
    if (!std::isalpha(static_cast<unsigned char>(t[0]))) continue;
    if (std::regex_match(t, construction)) {
      in_path = true;
    } else if (std::regex_match(t, painting)) {
      in_path = false;
    } else if (in_path) {
      out.push_back(t);
    }
  }
  return out;
}

// Returns the decoded content of one page. pdf_load_stream needs a stream object, so Contents must
// be a single stream and not an array.
std::string page_content(fz_context* ctx, const std::string& path, int index) {
  redact::mupdf::Document doc = open(ctx, path);
  redact::mupdf::Page page(ctx, guarded(ctx, [&] { return pdf_load_page(ctx, doc.get(), index); }));
  redact::mupdf::Buffer buf(
      ctx, guarded(ctx, [&] { return pdf_load_stream(ctx, pdf_page_contents(ctx, page.get())); }));
  unsigned char* data = nullptr;
  const size_t len = fz_buffer_storage(ctx, buf.get(), &data);
  // Copied with an explicit length while buf is still alive, as the data belongs to the buffer and
  // isn't a terminated string.
  return std::string(reinterpret_cast<const char*>(data), len);
}

TEST_F(ContentPrepass, TidyingMovesStateOperatorsOutOfPathObjects) {
  fixture::PdfBuilder b;
  // Colour, width and cap changes are placed between the paths, and the last line is covered by
  // the mark, so removing it also has to leave the stream in order.
  b.add_page().content =
      "1 0 0 RG 2 w 50 50 m 250 250 l S 0 0 1 rg 300 300 50 50 re f 0.5 G 3 w 1 J 300 100 m "
      "400 100 l S\n" +
      fixture::line(120, 150, 180, 150);
  const std::string src = dir_.file("tidy.pdf"), dst = dir_.file("tidy-out.pdf");
  const std::string untidy = dir_.file("untidy-out.pdf");
  b.save(src);
  redact_file(ctx_, src, untidy, {{0, {kMark}}});
  redact_file(ctx_, src, dst, {{0, {kMark}}}, {});
  EXPECT_TRUE(qpdf_accepts(dst));
  const std::string content = page_content(ctx_, dst, 0);
  // Covers the whole stream of the copy, so the operators that paint the black boxes are held to
  // the same rule.
  EXPECT_TRUE(operators_inside_paths(content).empty()) << content;
  EXPECT_EQ(differences_outside(dir_, untidy, dst, 0, 792, {}), 0);
  EXPECT_EQ(painted(ctx_, dst, 0).size(), painted(ctx_, untidy, 0).size());
}

// Operators and operands in order, whitespace aside; no strings, inline images or dictionaries.
std::string tokens(const std::string& content) {
  static const std::regex token(R"([^\s\[\]<>()/]+|/[^\s\[\]<>()/]+)");
  std::string out;
  for (auto it = std::sregex_iterator(content.begin(), content.end(), token);
       it != std::sregex_iterator(); ++it)
    out += it->str() + " ";
  return out;
}

TEST_F(ContentPrepass, PathsAwayFromTheMarksAreWrittenAsTheyCame) {
  // A moveto before re, v and y curves, a zero-length line with round caps (a dot) and a line
  // drawn on from a closed subpath: forms a path library would normalise.
  const std::string paths =
      "1 J 0 0 m 27 0 -27 -72 re S 10 10 m 20 30 40 40 v 50 50 60 60 y S 5 5 m 5 5 l S "
      "100 100 m 200 100 l 150 150 l h 300 300 l S 10 10 20 20 re 30 30 l f* .5 0 0 2 10 20 cm "
      "1 2 m 3.25 4.125 l S";
  fixture::PdfBuilder b;
  b.add_page().content = paths + "\n";
  const std::string src = dir_.file("paths.pdf"), dst = dir_.file("paths-out.pdf");
  b.save(src);
  // The mark lies away from all the paths, and redaction is off so that no box operators are
  // added; the copy should then hold exactly the source's tokens.
  redact_file(ctx_, src, dst, {{0, {{500, 500, 600, 600}}}}, {.redact = false});
  EXPECT_EQ(tokens(page_content(ctx_, dst, 0)), tokens(paths));
  EXPECT_EQ(differences_outside(dir_, src, dst, 0, 792, {}), 0);
}

TEST_F(ContentPrepass, DrawingAfterALongRunOfRemovedLinesStaysInPlace) {
  // CAD output places each short line with a relative cm; once the lines under the mark are
  // gone, thousands of cm operators follow each other.
  std::string content = "1 0 0 1 1000 1000 cm\n";
  // The offsets add up to 3000 x 0.0123 = 36.9 and 3000 x 0.0077 = 23.1, so each short line stays
  // between 1000 and about 1037, inside the mark below.
  for (int i = 0; i < 3000; ++i) content += "1 0 0 1 .0123 .0077 cm 0 0 m .01 0 l S\n";
  content += "1 0 0 1 200 300 cm 0 0 m 50 0 l S\n";
  fixture::PdfBuilder b;
  b.add_page(2000, 2000).content = content;
  const std::string src = dir_.file("run.pdf"), dst = dir_.file("run-out.pdf");
  b.save(src);
  const fz_rect mark = {990, 990, 1100, 1100};
  redact_file(ctx_, src, dst, {{0, {mark}}});
  const auto got = strokes(painted(ctx_, dst, 0));
  ASSERT_EQ(got.size(), 1u) << describe(got);
  // The start is 1000 + 36.9 + 200 = 1236.9 and 1000 + 23.1 + 300 = 1323.1, and the line is 50
  // long. With a tolerance of 0.01 over 3000 moves, even a tiny rounding error in each cm would
  // add up to a failure.
  EXPECT_TRUE(near(got[0].bounds, {1236.9f, 1323.1f, 1286.9f, 1323.1f})) << describe(got);
}

// Counts every form object in the file, whether or not a page still uses it, so an original left
// behind next to its rewritten copy would raise the number.
int form_objects(fz_context* ctx, const std::string& path) {
  redact::mupdf::Document doc = open(ctx, path);
  return guarded(ctx, [&] {
    int forms = 0;
    // Object 0 is the head of the free list and never a real object. Entries that are free or
    // aren't dictionaries have no Subtype and don't match.
    for (int i = 1; i < pdf_xref_len(ctx, doc.get()); ++i) {
      pdf_obj* obj = pdf_new_indirect(ctx, doc.get(), i, 0);
      if (pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Form))) ++forms;
      pdf_drop_obj(ctx, obj);
    }
    return forms;
  });
}

TEST_F(ContentPrepass, TidyingLeavesOneCopyOfEachForm) {
  const std::string src = dir_.file("forms.pdf"), dst = dir_.file("forms-out.pdf");
  const std::string untidy = dir_.file("forms-untidy.pdf");
  form_fixture(true).save(src);
  redact_file(ctx_, src, untidy, {{0, {kFormMark}}});
  redact_file(ctx_, src, dst, {{0, {kFormMark}}}, {});
  // The nested fixture has two forms, Fm1 and Fm2, and each should exist once after the rewrite.
  EXPECT_EQ(form_objects(ctx_, dst), 2);
  EXPECT_EQ(form_objects(ctx_, untidy), 2);
  EXPECT_EQ(differences_outside(dir_, untidy, dst, 0, 792, {}), 0);
}

}  // namespace

namespace {

// Tools that audit redactions look for filled rectangles: each box is its own "re f", the cell
// of a glyph sticking out of a mark as well.
TEST_F(ContentPrepass, EachBoxIsAFilledRectangle) {
  fixture::PdfBuilder b;
  b.add_page().content = fixture::text(150, 150, 60, "W") + fixture::text(50, 700, 12, "Keep");
  const std::string src = dir_.file("boxes.pdf"), dst = dir_.file("boxes-out.pdf");
  b.save(src);
  // The second mark covers no content and still has to get its box. With the box for the first
  // mark and the one for the cell of the large W, that makes three.
  redact_file(ctx_, src, dst, {{0, {kMark, {300, 300, 350, 320}}}});
  // pikepdf's reading of the page's operators, one a line.
  const std::string ops = fixture::run_command(
      "/usr/bin/python3 -c 'import pikepdf, sys\n"
      "pdf = pikepdf.open(sys.argv[1])\n"
      "for operands, op in pikepdf.parse_content_stream(pdf.pages[0]): print(op)' " +
      fixture::shell_quote(dst));
  // The last g operator sets the fill colour for the boxes. Searching from the end skips any
  // earlier g that belongs to the page content.
  const size_t boxes = ops.rfind("\ng\n");
  ASSERT_NE(boxes, std::string::npos) << ops;
  const std::string tail = ops.substr(boxes + 3);
  // Exact equality also rules out anything after the boxes that could paint over them, and one
  // path holding several rectangles.
  EXPECT_EQ(tail, "re\nf\nre\nf\nre\nf\n") << tail;
  EXPECT_NE(pdftotext(dst, 0).find("Keep"), std::string::npos);
}

}  // namespace
