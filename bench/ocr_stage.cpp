/*
 * Measures what OCR adds to a redaction job and sets it against a floor, the time Tesseract alone
 * needs for the page images. For a file, the terms are chosen first and fix the languages; a child
 * then redacts with OCR on and leaves a copy, and the floor reads the pages of the copy and of the
 * source. Page rows are printed as they are measured, while file rows are kept for a later table.
 * Memory peaks and the timings with OCR on come from child processes. Files with the same
 * languages share their readers.
 */
#include "ocr_stage.h"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "bench_terms.h"
#include "drawn_text.h"
#include "ligature_names.h"
#include "machine.h"
#include "measure.h"
#include "ocr_languages.h"
#include "ocr_renders.h"
#include "ocr_service.h"
#include "ocr_setup.h"
#include "page_plan.h"
#include "page_tree.h"
#include "parallel_floor.h"
#include "reading_schedule.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "strip_mode.h"
#include "tesseract_floor.h"

namespace bench {

namespace {

namespace fs = std::filesystem;
using redact::mupdf::guarded;

// One resolution for the renders, the floor and the engine's reader, so that the times compared
// are for images of the same size.
constexpr int kDpi = redact::kDrawnTextDpi;

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// 10 s against 8 s prints as 1.25x. A whole of 0, as from a file without pages, prints inf or nan
// instead of stopping the run.
std::string times(double part, double whole) { return fixed(part / whole, 2) + "x"; }

std::string mib(long kib) { return fixed(double(kib) / 1024.0, 0) + " MiB"; }

// strip has to stay the mode that text_layer_blanks parses, or the floor would read images
// whitened differently from the engine's. The suffix keeps its default, which the callers rely on
// to find the copy.
redact::JobOptions ocr_options(bool ocr, int threads) {
  redact::JobOptions options;
  options.strip = "auto";
  options.ocr = ocr;
  options.threads = threads;
  return options;
}

// The words of the text layer the other rows use; a file without one (a scan) gets made-up
// names, so that it is read at all: the reading costs the same whatever the terms.
std::vector<std::string> terms_for(fz_context* ctx, const std::string& src) {
  // These terms also decide the languages Tesseract loads, and they go to the children through a
  // file, so parent and children work on one list.
  std::vector<std::string> terms = choose_terms(ctx, src).present;
  if (terms.empty()) terms = {"Harrowgate", "Quarry Road", "Veltmann"};
  return terms;
}

// The source opened as the engine opens it: page tree rebuilt, ligature names spelled out.
redact::mupdf::Document open_as_engine(fz_context* ctx, const std::string& src) {
  redact::mupdf::Document doc(ctx,
                              guarded(ctx, [&] { return pdf_open_document(ctx, src.c_str()); }));
  redact::rebuild_page_tree(ctx, doc.get());
  redact::spell_out_ligature_names(ctx, doc.get());
  return doc;
}

// Tesseract's time on the two images of each page, and what making them took. `blank` gives
// each page what is whited out before reading (none when empty); each_page sees every page.
struct Reading {
  // tesseract sums, over the pages, the fastest upright plus the fastest turned reading; render
  // counts one render a page, however often its images are read.
  double tesseract = 0, render = 0;
  long words = 0;
  std::vector<std::pair<double, double>> images;  // each page's upright and turned reading
};

using PageVisit = std::function<void(int index, pdf_page* page, const PageRenders& renders,
                                     double upright, double turned, long words)>;
using PageWork = std::function<void(int index, pdf_page* page, const PageRenders& renders)>;

// Each image read `repeats` times, the fastest counted: a reading of a few seconds varies by a
// fifth on a shared machine. `alongside` runs after each of the floor's readings of a page, so
// that what is compared with the floor runs under the same load; each_page sees every page.
Reading read_pages(fz_context* ctx, pdf_document* doc,
                   const std::vector<std::vector<fz_rect>>& blanks, TesseractFloor& floor,
                   int repeats, const PageWork& alongside, const PageVisit& each_page) {
  Reading reading;
  const int pages = guarded(ctx, [&] { return pdf_count_pages(ctx, doc); });
  for (int i = 0; i < pages; ++i) {
    redact::mupdf::Page page(ctx, guarded(ctx, [&] { return pdf_load_page(ctx, doc, i); }));
    // blanks is either empty or holds an entry for each page, indexed from 0; a shorter list would
    // be read past its end.
    const PageRenders renders = render_for_ocr(
        ctx, &page.get()->super, blanks.empty() ? std::vector<fz_rect>{} : blanks[size_t(i)], kDpi);
    const long words_before = floor.words_read();  // of the last reading
    double upright = 0, turned = 0;
    for (int r = 0; r < repeats; ++r) {
      const double u = floor.seconds_to_read(renders.upright, kDpi);
      const double t = floor.seconds_to_read(renders.turned, kDpi);
      // The two minimums are taken separately: rounds of 2.1 + 1.4 s and 1.9 + 1.5 s count as 1.9
      // + 1.4 = 3.3 s.
      upright = r == 0 ? u : std::min(upright, u);
      turned = r == 0 ? t : std::min(turned, t);
      // An empty function is skipped here and at each_page below, which is how callers switch off
      // the engine's readings and the page rows.
      if (alongside) alongside(i, page.get(), renders);
    }
    reading.tesseract += upright + turned;
    reading.images.emplace_back(upright, turned);
    reading.render += renders.seconds;
    // The counter runs on from page to page, so the difference covers this page's rounds: 900 more
    // words after 3 rounds are 300 for the page. repeats must be at least 1.
    const long words = (floor.words_read() - words_before) / repeats;
    reading.words += words;
    if (each_page) each_page(i, page.get(), renders, upright, turned, words);
  }
  return reading;
}

// What the engine whitens on each page before reading it: the plan of the text layer (strip,
// terms found, the file's own redactions), made by the engine's planner without OCR.
std::vector<std::vector<fz_rect>> text_layer_blanks(fz_context* ctx, pdf_document* doc,
                                                    const std::vector<std::string>& terms) {
  const redact::StripMode mode = redact::parse_strip_mode(std::string("auto"));
  const redact::PagePlanner planner(mode, terms);
  std::vector<std::vector<fz_rect>> blanks;
  const int pages = guarded(ctx, [&] { return pdf_count_pages(ctx, doc); });
  for (int i = 0; i < pages; ++i) {
    redact::mupdf::Page page(ctx, guarded(ctx, [&] { return pdf_load_page(ctx, doc, i); }));
    // A page with nothing marked still adds its entry, which keeps the index equal to the page
    // number.
    blanks.push_back(planner.plan(ctx, page.get()).marks.visible_rects());
  }
  return blanks;
}

// One line of the file table, filled by measure_file. Its times come from different places: source
// and copy from the floor in this process, off from redact_file in this process, on and
// floor_alone from children.
struct FileRow {
  std::string name, languages, terms_file;
  int pages = 0;
  Reading source, copy;
  double off = 0;
  ChildRun on, floor_alone;  // floor_alone: the source pages read by Tesseract alone
  long off_kib = 0;
  std::string off_hits;

  double floor() const { return source.tesseract + copy.tesseract; }
};

// Tesseract alone on `threads` threads over every reading of a file: its pages as the planning
// reads them, then its copy's as the check does, each round ending before the next begins.
double parallel_floor(fz_context* ctx, const std::string& src,
                      const std::vector<std::string>& terms, int threads) {
  const std::string languages = redact::language_list(redact::languages_for_terms(terms));
  double seconds = 0;
  // false is the round on the source, true the round on its copy, which an earlier run of the
  // engine must have written.
  for (const bool check : {false, true}) {
    const std::string path = check ? redact::output_path(src, redact::JobOptions().suffix) : src;
    redact::mupdf::Document doc =
        check ? redact::mupdf::Document(
                    ctx, guarded(ctx, [&] { return pdf_open_document(ctx, path.c_str()); }))
              : open_as_engine(ctx, src);
    const std::vector<std::vector<fz_rect>> blanks =
        check ? std::vector<std::vector<fz_rect>>{} : text_layer_blanks(ctx, doc.get(), terms);
    // The pages are rendered up front and kept, so rendering stays out of the time and the threads
    // have the round's images to hand; memory grows with the number of pages.
    std::vector<PageRenders> renders;
    const int pages = guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); });
    for (int i = 0; i < pages; ++i) {
      redact::mupdf::Page page(ctx, guarded(ctx, [&] { return pdf_load_page(ctx, doc.get(), i); }));
      renders.push_back(render_for_ocr(ctx, &page.get()->super,
                                       check ? std::vector<fz_rect>{} : blanks[size_t(i)], kDpi));
    }
    // Pointers are taken once renders is full, because a growing vector moves its elements and
    // would leave them dangling.
    std::vector<const redact::GreyImage*> images;
    for (const PageRenders& r : renders) images.push_back(&r.upright), images.push_back(&r.turned);
    seconds += parallel_reading_seconds(images, languages, threads, kDpi);
  }
  return seconds;
}

std::string hits_text(const redact::Result& r) {
  int n = 0;
  for (const auto& [term, count] : r.hits) n += count;
  return std::to_string(n);
}

// Holds the readers that are costly to start and runs the measurements one after another. run
// prints the page rows during the measuring and the remaining tables afterwards; measure_file does
// the work for one file, and engine_child, floor_for and service_for supply it with child runs and
// cached readers.
class OcrStage {
 public:
  OcrStage(const redact::Library& library, fs::path work, int repeats, int text_repeats)
      : context_(library),
        ctx_(context_.get()),
        work_(std::move(work)),
        repeats_(repeats),
        text_repeats_(text_repeats) {
    fs::create_directories(work_);
  }

  void run(const OcrInputs& inputs) {
    // getenv gives null when the variable is not set, and a null char* must not be streamed.
    const char* limit = std::getenv("OMP_THREAD_LIMIT");
    std::cout << "\nTesseract " << tesseract::TessBaseAPI::Version()
              << ", OMP_THREAD_LIMIT=" << (limit ? limit : "unset") << ", " << kDpi
              << " dpi; load average " << load_average() << "\n";
    std::cout << "\n### OCR, page by page, one thread\n\n"
              << "| input | page | render (px) | render + whiten + turn | Tesseract, upright + "
                 "turned | words | the engine's reader on these images | read_drawn_text | "
                 "read_drawn_text / Tesseract |\n"
              << "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    std::cout.flush();
    std::vector<FileRow> rows;
    for (const fs::path& file : inputs.files) {
      // A failing file loses its row in the file table and the others go on. Page rows already
      // printed for it stay.
      try {
        rows.push_back(measure_file(file, true));
      } catch (const std::exception& e) {
        std::cout << "| " << file.filename().string() << " | failed: " << e.what() << " |||||||\n";
      }
    }
    std::optional<FileRow> set;
    ChildRun set_many;
    double set_parallel_floor = 0;
    if (!inputs.set.empty()) {
      try {
        set = measure_file(inputs.set, false);
        rows.push_back(*set);
        set_many = engine_child(inputs.set.string(), set->terms_file, inputs.set_threads);
        // After the run on threads, whose copy the check's round reads.
        const std::vector<std::string> terms = read_term_file(set->terms_file);
        for (int r = 0; r < repeats_; ++r) {
          const double t = parallel_floor(ctx_, inputs.set.string(), terms, inputs.set_threads);
          set_parallel_floor = r == 0 ? t : std::min(set_parallel_floor, t);
        }
      } catch (const std::exception& e) {
        std::cout << "\n" << inputs.set.filename().string() << " failed: " << e.what() << "\n";
        // A failure after the push above leaves the set in the file table; what is dropped is the
        // table on threads.
        set.reset();
      }
    }
    std::cout << "\nLoad average after the pages: " << load_average() << "\n";
    print_files(rows);
    if (set) print_set(*set, set_many, set_parallel_floor, inputs.set_threads);
    print_starts();
    std::cout << "Load average at the end: " << load_average() << "\n";
  }

 private:
  // The order matters: the child with OCR on writes the copy, the copy is read and closed, then
  // the source is read, and redact_file without OCR comes after that, when the copy is no longer
  // needed here. page_rows turns on the output for each page.
  FileRow measure_file(const fs::path& file, bool page_rows) {
    FileRow row;
    row.name = file.filename().string();
    const std::string src = file.string();
    const std::vector<std::string> terms = terms_for(ctx_, src);
    row.languages = redact::language_list(redact::languages_for_terms(terms));
    row.terms_file = (work_ / (row.name + ".terms.txt")).string();
    write_term_file(row.terms_file, terms);
    TesseractFloor& floor = floor_for(row.languages);
    redact::OcrService& service = service_for(row.languages);

    // With OCR on first, so that its copy is there for the floor of the check's readings.
    row.on = engine_child(src, row.terms_file, 1);
    const std::string copy = redact::output_path(src, redact::JobOptions().suffix);
    {
      redact::mupdf::Document doc(
          ctx_, guarded(ctx_, [&] { return pdf_open_document(ctx_, copy.c_str()); }));
      row.copy = read_pages(ctx_, doc.get(), {}, floor, repeats_, nullptr, nullptr);
    }
    redact::mupdf::Document doc = open_as_engine(ctx_, src);
    row.pages = guarded(ctx_, [&] { return pdf_count_pages(ctx_, doc.get()); });
    const std::vector<std::vector<fz_rect>> blanks = text_layer_blanks(ctx_, doc.get(), terms);
    // The engine's reader on the floor's own images (apart from its render and mapping), and
    // read_drawn_text: the fastest of the runs on the page being read.
    double reader = 0, engine = 0;
    // True while a page has no time yet, so that its first reading replaces the previous page's
    // figures instead of being compared with them. page_row sets it again once the row is printed.
    bool first_run = true;
    const PageWork engine_reads = [&](int index, pdf_page* page, const PageRenders& renders) {
      const double r = best_seconds([&] { service.read({&renders.upright, &renders.turned}); }, 1);
      const double e = best_seconds(
          [&] { redact::read_drawn_text(ctx_, &page->super, blanks[size_t(index)], service); }, 1);
      reader = first_run ? r : std::min(reader, r);
      engine = first_run ? e : std::min(engine, e);
      first_run = false;
    };
    const PageVisit page_row = [&](int index, pdf_page*, const PageRenders& renders, double upright,
                                   double turned, long words) {
      std::cout << "| " << row.name << " | " << index + 1 << " | " << renders.upright.width << " x "
                << renders.upright.height << " | " << seconds_text(renders.seconds) << " | "
                << seconds_text(upright) << " + " << seconds_text(turned) << " = "
                << seconds_text(upright + turned) << " | " << words << " | " << seconds_text(reader)
                << " | " << seconds_text(engine) << " | " << times(engine, upright + turned)
                << " |\n";
      std::cout.flush();
      first_run = true;
    };
    row.source =
        read_pages(ctx_, doc.get(), blanks, floor, repeats_, page_rows ? engine_reads : PageWork(),
                   page_rows ? page_row : PageVisit());
    // Each run overwrites off, so the hits are those of the last run while the time is the
    // fastest.
    redact::Result off;
    row.off = best_seconds(
        [&] { off = redact::redact_file(src, ocr_options(false, 1), terms, context_); },
        text_repeats_);
    row.off_hits = hits_text(off);
    row.off_kib =
        child_peak_kib({"--child", "engine", src, row.terms_file}, (work_ / "peak.txt").string());
    // A process of its own, so that its peak leaves out the engine's reader and whatever this
    // process has loaded so far; print_files shows that peak.
    row.floor_alone =
        timed_child({"--child", "ocr-floor", src, row.terms_file}, (work_ / "child.txt").string());
    return row;
  }

  // The fastest of the runs, with its peak memory.
  ChildRun engine_child(const std::string& src, const std::string& terms_file, int threads) {
    ChildRun best;
    for (int r = 0; r < repeats_; ++r) {
      const ChildRun run =
          timed_child({"--child", "ocr-engine", src, terms_file, std::to_string(threads)},
                      (work_ / "child.txt").string());
      // The whole run is kept, so peak and note belong to the run whose time is shown. best starts
      // at 0 seconds, which no run would beat, hence the test for the first.
      if (r == 0 || run.seconds < best.seconds) best = run;
    }
    return best;
  }

  // A reader is started once for a language list and kept until the stage ends. The map owns it
  // through a pointer, so the reference stays valid while further languages are added.
  TesseractFloor& floor_for(const std::string& languages) {
    auto it = floors_.find(languages);
    if (it == floors_.end())
      it = floors_.emplace(languages, std::make_unique<TesseractFloor>(languages)).first;
    return *it->second;
  }

  // The engine's own reader, one thread, started before any page is timed.
  redact::OcrService& service_for(const std::string& languages) {
    auto it = services_.find(languages);
    if (it == services_.end()) {
      it = services_
               .emplace(languages, std::make_unique<redact::OcrService>(
                                       redact::language_data_folder(), languages, 1, kDpi))
               .first;
      const auto start = std::chrono::steady_clock::now();
      // A read of no images is timed as the reader's start, which keeps that cost out of the first
      // page's figures.
      it->second->read({});
      service_starts_[languages] =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return *it->second;
  }

  void print_files(const std::vector<FileRow>& rows) const {
    std::cout << "\n### OCR, file by file, one thread\n\n"
              << "| input | pages | languages | floor: source pages | floor: copy pages | floor, "
                 "all readings | redact_file, OCR off | OCR on | on - off (/ floor) | per "
                 "reading | renders, all readings | peak off | peak on | peak floor | hits off "
                 "/ on, check |\n"
              << "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
    for (const FileRow& r : rows) {
      // Taking off the run without OCR leaves what OCR added. With on 12 s, off 2 s and a floor of
      // 8 s the cell reads 10.000 s (1.25x).
      const double ocr = r.on.seconds - r.off;
      std::cout << "| " << r.name << " | " << r.pages << " | " << r.languages << " | "
                << seconds_text(r.source.tesseract) << " | " << seconds_text(r.copy.tesseract)
                << " | " << seconds_text(r.floor()) << " | " << seconds_text(r.off) << " | "
                << seconds_text(r.on.seconds) << " | " << seconds_text(ocr) << " ("
                << times(ocr, r.floor()) << ") | " << seconds_text(ocr / (2.0 * r.pages)) << " | "
                << seconds_text(r.source.render + r.copy.render) << " | " << mib(r.off_kib) << " | "
                << mib(r.on.peak_kib) << " | " << mib(r.floor_alone.peak_kib) << " | " << r.off_hits
                << " / " << r.on.note << " |\n";
    }
    std::cout.flush();
  }

  // The rows are divided by the same one-thread floor, so the ratios show the gain from threads: a
  // floor of 40 s and a run of 12 s give 0.30x. The last two rows are Tesseract without the
  // engine, hence the dashes for peak and hits.
  void print_set(const FileRow& set, const ChildRun& many, double parallel, int threads) const {
    std::cout << "\n### OCR, " << set.pages << " pages on " << threads << " threads\n\n"
              << "| " << set.name << " | redact_file, OCR on | / one-thread floor of all "
              << "readings (" << seconds_text(set.floor()) << ") | peak | hits, check |\n"
              << "|---|---:|---:|---:|---|\n"
              << "| threads = 1 | " << seconds_text(set.on.seconds) << " | "
              << times(set.on.seconds, set.floor()) << " | " << mib(set.on.peak_kib) << " | "
              << set.on.note << " |\n"
              << "| threads = " << threads << " | " << seconds_text(many.seconds) << " | "
              << times(many.seconds, set.floor()) << " | " << mib(many.peak_kib) << " | "
              << many.note << " |\n";
    // The planning's readings end before the copy is written, and the check's start after.
    const double least =
        reading_makespan(set.source.images, threads) + reading_makespan(set.copy.images, threads);
    std::cout << "| Tesseract alone on " << threads << " threads, scheduled as the engine "
              << "queues the images | " << seconds_text(least) << " | " << times(least, set.floor())
              << " | - | - |\n"
              << "| Tesseract alone on " << threads << " threads at once, the planning's "
              << "readings, then the check's | " << seconds_text(parallel) << " | "
              << times(parallel, set.floor()) << " | - | - |\n";
    std::cout.flush();
  }

  void print_starts() const {
    std::cout << "\nStarting Tesseract:";
    for (const auto& [languages, floor] : floors_)
      std::cout << " " << languages << " " << seconds_text(floor->start_seconds()) << " (floor)";
    for (const auto& [languages, seconds] : service_starts_)
      std::cout << ", " << languages << " " << seconds_text(seconds) << " (engine's reader)";
    std::cout << "\n";
    std::cout.flush();
  }

  // Declared first because ctx_ is taken from it in the constructor and members are built in this
  // order. It is also destroyed last, after the readers below.
  redact::Context context_;
  fz_context* ctx_;
  const fs::path work_;
  const int repeats_;       // of each reading and each run with OCR
  const int text_repeats_;  // of the runs without
  std::map<std::string, std::unique_ptr<TesseractFloor>> floors_;
  std::map<std::string, std::unique_ptr<redact::OcrService>> services_;
  std::map<std::string, double> service_starts_;
};

}  // namespace

void ocr_stage(const redact::Library& library, const OcrInputs& inputs, const fs::path& work,
               int repeats, int text_repeats) {
  OcrStage(library, work, repeats, text_repeats).run(inputs);
}

// Child side of the floor's memory figure: reads the source's pages once without building an
// OcrService, so the peak is that of the document, the renders and Tesseract. The copy is left
// out.
int run_ocr_floor_child(const std::string& src, const std::string& terms_file) {
  redact::Library library;
  redact::Context context(library);
  fz_context* ctx = context.get();
  const std::vector<std::string> terms = read_term_file(terms_file);
  TesseractFloor floor(redact::language_list(redact::languages_for_terms(terms)));
  redact::mupdf::Document doc = open_as_engine(ctx, src);
  const Reading reading = read_pages(ctx, doc.get(), text_layer_blanks(ctx, doc.get(), terms),
                                     floor, 1, nullptr, nullptr);
  // The seconds are Tesseract's readings alone; opening, planning and rendering are not in them,
  // though they count in the peak.
  print_child_run(reading.tesseract, std::to_string(reading.words) + " words");
  return 0;
}

// Child side of a timed redaction with OCR. Nothing else may go to standard output before the
// figures, because timed_child takes the first two values as seconds and peak memory.
int run_ocr_engine_child(const std::string& src, const std::string& terms_file, int threads) {
  redact::Library library;
  redact::Context context(library);
  // Started after the library and context are set up, to match the run without OCR, which uses a
  // context that already exists.
  const auto start = std::chrono::steady_clock::now();
  const redact::Result r =
      redact::redact_file(src, ocr_options(true, threads), read_term_file(terms_file), context);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string leaked;
  for (const std::string& term : r.leaked) leaked += (leaked.empty() ? "" : ", ") + term;
  // Two leaked terms and five hits give "5, leaking Veltmann, Quarry Road". A leak still returns
  // 0, as a failing status would make child_output throw and lose the figures.
  print_child_run(seconds, hits_text(r) + ", " + (r.ok ? "clean" : "leaking " + leaked));
  return 0;
}

}  // namespace bench
