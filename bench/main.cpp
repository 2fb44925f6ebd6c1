// inkveil_bench: the text-only engine against the floor of MuPDF work, per input file, and the
// batch's speed-up with several jobs, and what a worker process per file costs; then the OCR
// stage against Tesseract alone. Prints Markdown tables.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "batch_run.h"
#include "bench_terms.h"
#include "file_threads.h"
#include "floor.h"
#include "leak_check.h"
#include "machine.h"
#include "many_pages.h"
#include "measure.h"
#include "ocr_stage.h"
#include "page_set.h"
#include "redact_pdf/library.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "synthetic_sheets.h"
#include "title_blocks.h"
#include "worker_cost.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

struct Settings {
  fs::path work = "bench-work";
  int repeats = 3;
  fs::path corpus = fs::path(INKVEIL_CORPUS_DIR) / "drawings";
  // The jobs, workers and file_threads switches are read inside Bench::text_only, so they have no
  // effect when text_only is off.
  bool jobs = true;
  int job_files = 16;
  bool workers = true;
  int worker_files = 50;
  bool file_threads = true;
  bool text_only = true;     // the rows of the text-only engine
  bool ocr = true;           // the OCR section
  bool title_blocks = true;  // the strip modes against the title block truth
  bool block_alone = false;  // of them block mode's scores alone
  bool many_pages = true;    // the cost of long files against their pages
  int ocr_set_pages = 16;
  int ocr_repeats = 2;  // readings take seconds: fewer runs than the text-only rows
  // A case-sensitive substring of the file name; empty keeps all inputs. The batch over copies of
  // the heavy sheet and the many-pages section do not look at it.
  std::string only;     // run only inputs whose name contains this
};

// The rows of the text-only engine keep their meaning whatever the default of OCR is.
redact::JobOptions auto_strip() {
  redact::JobOptions options;
  options.strip = "auto";
  options.ocr = false;
  return options;
}

// The job a child process measures: "floor SRC COPY" or "engine SRC TERMS" (peak memory), or
// "ocr-engine SRC TERMS THREADS" and "ocr-floor SRC TERMS" (time and peak memory).
int run_child(int argc, char** argv) {
  // argv[1] is "--child", so the kind is argv[2] and its own arguments start at argv[3]: "floor
  // SRC COPY" makes argc 5, "ocr-engine SRC TERMS THREADS" makes it 6. A wrong kind or count
  // returns 2 without running a job.
  const std::string kind = argc > 2 ? argv[2] : "";
  if (kind == "ocr-engine" && argc == 6)
    return bench::run_ocr_engine_child(argv[3], argv[4], std::stoi(argv[5]));
  if (kind == "ocr-floor" && argc == 5) return bench::run_ocr_floor_child(argv[3], argv[4]);
  if (argc != 5) return 2;
  redact::Library library;
  redact::Context context(library);
  if (kind == "floor") {
    bench::run_floor(context.get(), argv[3], argv[4]);
  } else if (kind == "engine") {
    redact::redact_file(argv[3], auto_strip(), bench::read_term_file(argv[4]), context);
  } else {
    return 2;
  }
  // Comes after the job, because a peak read earlier would miss the memory the job itself takes.
  bench::print_peak_kib();
  return 0;
}

// Tesseract's OpenMP takes its thread limit from the environment as it loads. The engine shares
// out its threads itself, and every OCR figure is of one thread per reader, so the bench runs
// again with the limit set, as the worker does.
void limit_openmp_threads(char** argv) {
#ifndef _WIN32
  // This test ends the restart: the first pass sets the variable and starts the program again, the
  // second finds "1" and returns. Without it the program would replace itself forever. Children
  // inherit the variable and pass straight through.
  const char* limit = std::getenv("OMP_THREAD_LIMIT");
  if (limit && std::strcmp(limit, "1") == 0) return;
  // A successful execv does not return, so the throw below is reached only when setenv or execv
  // failed.
  if (setenv("OMP_THREAD_LIMIT", "1", 1) == 0) execv("/proc/self/exe", argv);
  throw std::runtime_error("cannot run again with OMP_THREAD_LIMIT=1");
#else
  (void)argv;
#endif
}

int page_count(fz_context* ctx, const std::string& pdf) {
  using redact::mupdf::guarded;
  redact::mupdf::Document doc(ctx,
                              guarded(ctx, [&] { return pdf_open_document(ctx, pdf.c_str()); }));
  return guarded(ctx, [&] { return pdf_count_pages(ctx, doc.get()); });
}

// Adds up the places masked over all terms: hits of 2 for one term and 3 for another give 5, while
// r.hits.size() gives 2.
int total_hits(const redact::Result& r) {
  int n = 0;
  for (const auto& [term, count] : r.hits) n += count;
  return n;
}

// snprintf keeps within buf, so a number too long for it is cut short instead of running over.
// fixed(1.234, 2) gives "1.23".
std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// 0.3 s against a floor of 0.2 s reads "0.300 s (1.50x)".
std::string time_and_ratio(double seconds, double floor) {
  return fixed(seconds, 3) + " s (" + fixed(seconds / floor, 2) + "x)";
}

// The figures of one input, kept after its table line is printed because summary() needs them all
// together. Times are in seconds, each the best of its runs. The fields none, present and thousand
// are engine times that differ only in the term list.
struct Row {
  std::string name;
  double floor = 0, none = 0, present = 0, thousand = 0, leak = 0;
  long floor_kib = 0, engine_kib = 0;
};

// Runs the chosen sections in a fixed order and prints each table as it goes. One library and one
// context serve all in-process measurements, so the cost of setting them up is in none of the
// figures taken through ctx_ or context_. The text-only rows are also collected in rows_, from
// which the summary is computed.
class Bench {
 public:
  explicit Bench(Settings settings)
      : settings_(std::move(settings)), context_(library_), ctx_(context_.get()) {}

  void run() {
    // inputs() writes its files into this directory and does not create it itself.
    fs::create_directories(settings_.work / "inputs");
    std::cout << bench::machine_summary() << "\n";
    if (settings_.text_only) text_only(inputs());
    // This section has no generated substitute, so without a corpus directory it is left out. It
    // is given the parent of the drawings directory.
    if (settings_.title_blocks && !settings_.corpus.empty() && fs::is_directory(settings_.corpus))
      bench::title_blocks(library_, settings_.corpus.parent_path(), settings_.work, settings_.only,
                          settings_.repeats, settings_.block_alone);
    if (settings_.ocr) ocr();
    if (settings_.many_pages) bench::many_pages(library_, settings_.work / "many-pages", 1);
  }

 private:
  void text_only(const std::vector<fs::path>& files) {
    std::cout << "\n| input | pages | MiB | terms found (hits) | floor | engine, no terms | "
                 "engine, 20 terms | engine, 1,000 terms | leak check alone | peak floor | "
                 "peak engine (1,000 terms) |\n"
              << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    std::cout.flush();
    // Each input that succeeds adds to rows_, so summary() has to follow the loop.
    for (const auto& input : files) measure_input(input);
    summary();
    if (settings_.file_threads)
      bench::file_threads(library_, files, settings_.work / "file-threads", settings_.repeats);
    if (settings_.jobs) jobs_speedup();
    if (settings_.workers)
      bench::worker_cost(library_, settings_.work / "workers", settings_.worker_files,
                         settings_.repeats);
  }

  // A few drawings of each kind (small and large sheets, scans) page by page, and a set of pages
  // on several threads; generated sheets when the corpus is absent.
  void ocr() {
    const fs::path dir = settings_.work / "ocr";
    fs::create_directories(dir);
    bench::OcrInputs inputs;
    // With an error_code, is_directory returns false for a missing or unreadable path instead of
    // throwing, and the generated sheets are used.
    std::error_code error;
    if (fs::is_directory(settings_.corpus, error)) {
      for (const char* name : {"od-kegonsa-erosion-control.pdf",
                               "od-facility-civil3d-site-plan.pdf", "autocad-road-profile-a1.pdf"})
        inputs.files.push_back(copied_into(dir, settings_.corpus / name));
      std::vector<std::string> scans;
      for (const char* name : {"od-facility-scan-set-9p.pdf", "od-kegonsa-bath-raster-4p.pdf",
                               "solidworks-gearbox-raster-3p.pdf"})
        scans.push_back((settings_.corpus / name).string());
      // The page count is part of the name, so another --ocr-set-pages value makes a new file: 16
      // pages go to scans-16p.pdf, and a later run with 8 does not pick that one up by mistake.
      inputs.set = dir / ("scans-" + std::to_string(settings_.ocr_set_pages) + "p.pdf");
      if (!fs::exists(inputs.set))
        bench::write_page_set(ctx_, scans, settings_.ocr_set_pages, inputs.set.string());
    } else {
      inputs.files.push_back(dir / "ocr-sheet-a1.pdf");
      if (!fs::exists(inputs.files.back()))
        fixture::write_sheets(ctx_, inputs.files.back().string(), 1, fixture::kSetSheet);
      inputs.set = dir / ("ocr-set-" + std::to_string(settings_.ocr_set_pages) + "p.pdf");
      if (!fs::exists(inputs.set))
        fixture::write_sheets(ctx_, inputs.set.string(), settings_.ocr_set_pages,
                              fixture::kSetSheet);
    }
    // The set is a single path, so a set that does not match is dropped by emptying the path,
    // while the files are erased from their list.
    if (!settings_.only.empty()) {
      std::erase_if(inputs.files, [&](const fs::path& p) {
        return p.filename().string().find(settings_.only) == std::string::npos;
      });
      if (inputs.set.filename().string().find(settings_.only) == std::string::npos)
        inputs.set.clear();
    }
    bench::ocr_stage(library_, inputs, dir, settings_.ocr_repeats, settings_.repeats);
  }

  // Copied, because the engine writes each copy beside its source.
  static fs::path copied_into(const fs::path& dir, const fs::path& source) {
    const fs::path copy = dir / source.filename();
    // A copy from an earlier run is kept as it is. When a source changes under the same name, the
    // work directory has to be emptied for the change to count.
    if (!fs::exists(copy)) {
      fs::copy_file(source, copy);
      // copy_file carries over the permissions of the source, so a copy from a read-only corpus
      // would be read-only too, and later writing to it would fail.
      fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    }
    return copy;
  }

  std::vector<fs::path> inputs() {
    std::vector<fs::path> files;
    const fs::path dir = settings_.work / "inputs";
    const struct {
      const char* name;
      int pages;
      fixture::SheetDensity density;
    } synthetic[] = {{"heavy-sheet-a1.pdf", 1, fixture::kHeavySheet},
                     {"sheet-set-10p.pdf", 10, fixture::kSetSheet},
                     {"sheet-set-50p.pdf", 50, fixture::kSetSheet}};
    for (const auto& s : synthetic) {
      const fs::path p = dir / s.name;
      // Generated once and then reused, so repeated runs measure the same bytes. A change to the
      // sheet writer or to a density shows only after the old file is deleted.
      if (!fs::exists(p)) fixture::write_sheets(ctx_, p.string(), s.pages, s.density);
      files.push_back(p);
    }
    std::error_code error;
    if (fs::is_directory(settings_.corpus, error)) {
      std::vector<fs::path> corpus;
      for (const auto& e : fs::directory_iterator(settings_.corpus))
        if (e.path().extension() == ".pdf") corpus.push_back(e.path());
      // directory_iterator gives no particular order; sorting keeps the table rows in the same
      // order from run to run.
      std::sort(corpus.begin(), corpus.end());
      for (const auto& p : corpus) files.push_back(copied_into(dir, p));
    }
    // Filtered last, after all files are in place, so the heavy sheet that jobs_speedup() copies
    // exists even when the filter leaves it out of the rows.
    if (!settings_.only.empty()) {
      std::erase_if(files, [&](const fs::path& p) {
        return p.filename().string().find(settings_.only) == std::string::npos;
      });
    }
    return files;
  }

  // Measures one input and prints its row. Times are taken in this process, peak memory in child
  // processes, and everything is later divided by the floor. An exception anywhere in between
  // turns the row into a failure line, and the run goes on.
  void measure_input(const fs::path& input) {
    Row row;
    row.name = input.filename().string();
    const std::string src = input.string();
    try {
      const int pages = page_count(ctx_, src);
      const double mib = static_cast<double>(fs::file_size(input)) / (1024.0 * 1024.0);
      const bench::TermLists terms = bench::choose_terms(ctx_, src);
      const std::string floor_copy = (settings_.work / (row.name + ".floor.pdf")).string();
      const std::string terms_file = (settings_.work / (row.name + ".terms.txt")).string();
      // The child that measures the engine's memory cannot be handed a vector, so it reads the
      // long list from this file.
      bench::write_term_file(terms_file, terms.thousand);
      const int n = settings_.repeats;

      row.floor = bench::best_seconds([&] { bench::run_floor(ctx_, src, floor_copy); }, n);
      // Declared outside the lambdas because the results are needed afterwards: the hits are
      // compared below, and the leak check reads the copy at thousand.dst. That check therefore
      // has to follow the run with the long list, and it searches for the same terms.
      redact::Result none, present, thousand;
      row.none = bench::best_seconds([&] { none = engine(src, {}); }, n);
      row.present = bench::best_seconds([&] { present = engine(src, terms.present); }, n);
      row.thousand = bench::best_seconds([&] { thousand = engine(src, terms.thousand); }, n);
      row.leak =
          bench::best_seconds([&] { redact::leak_check(ctx_, thousand.dst, terms.thousand); }, n);
      // A process's peak never goes down, so after the runs above this process could not tell the
      // floor's memory from the engine's. Each gets a fresh child. The two calls can share the
      // scratch file because they run one after the other.
      const std::string scratch = (settings_.work / "peak.txt").string();
      row.floor_kib = bench::child_peak_kib({"--child", "floor", src, floor_copy}, scratch);
      row.engine_kib = bench::child_peak_kib({"--child", "engine", src, terms_file}, scratch);

      // With 18 entries in hits for 20 terms, and counts that add up to 45, the cell reads "18/20
      // (45)".
      std::string found = std::to_string(present.hits.size()) + "/" +
                          std::to_string(terms.present.size()) + " (" +
                          std::to_string(total_hits(present)) + ")";
      // The 980 made-up terms occur nowhere: they must not change what is masked.
      if (thousand.hits.size() != present.hits.size() ||
          total_hits(thousand) != total_hits(present))
        found += " MISMATCH with 1,000 terms: " + std::to_string(total_hits(thousand));
      std::cout << "| " << row.name << " | " << pages << " | " << fixed(mib, 1) << " | " << found
                << " | " << fixed(row.floor, 3) << " s | " << time_and_ratio(row.none, row.floor)
                << " | " << time_and_ratio(row.present, row.floor) << " | "
                << time_and_ratio(row.thousand, row.floor) << " | "
                << time_and_ratio(row.leak, row.floor) << " | " << fixed(row.floor_kib / 1024.0, 0)
                << " MiB | " << fixed(row.engine_kib / 1024.0, 0) << " MiB ("
                << fixed(double(row.engine_kib) / double(row.floor_kib), 2) << "x) |\n";
      // Reached only when every measurement worked, so a failed input does not pull zeros into the
      // summary.
      rows_.push_back(row);
      // Not removed earlier, because the floor child writes to this path again after the timed
      // runs.
      fs::remove(floor_copy);
      fs::remove(thousand.dst);
    } catch (const std::exception& e) {
      std::cout << "| " << row.name << " | failed: " << e.what() << " |||||||||\n";
    }
    std::cout.flush();
  }

  redact::Result engine(const std::string& src, const std::vector<std::string>& terms) {
    return redact::redact_file(src, auto_strip(), terms, context_);
  }

  // Geometric means and worst cases of the ratios, over all inputs and over the inputs whose
  // floor takes long enough for a ratio to mean much.
  void summary() const {
    // Without rows the mean below would divide by zero.
    if (rows_.empty()) return;
    constexpr double kSubstantialFloor = 0.05;
    std::cout << "\n| ratio to the floor | geometric mean | worst (input) | worst where the floor "
                 "takes >= 50 ms | target |\n|---|---:|---:|---:|---:|\n";
    // Prints one line of the summary for any ratio computed from a Row, so a new figure needs only
    // another call with its own lambda.
    const auto line = [&](const char* name, const std::function<double(const Row&)>& ratio,
                          const char* target) {
      // The geometric mean is the exponential of the average logarithm: ratios of 1.0 and 4.0 give
      // 2.00x, where the plain average would be 2.50x. It needs ratios above zero.
      double log_sum = 0;
      const Row* worst = nullptr;
      const Row* worst_substantial = nullptr;
      for (const Row& r : rows_) {
        log_sum += std::log(ratio(r));
        if (!worst || ratio(r) > ratio(*worst)) worst = &r;
        // An input with a floor of 0.01 s and an engine time of 0.03 s can be the worst overall at
        // 3.00x but is passed over here. If no floor reaches the limit, the pointer stays null and
        // the cell shows "-".
        if (r.floor >= kSubstantialFloor &&
            (!worst_substantial || ratio(r) > ratio(*worst_substantial)))
          worst_substantial = &r;
      }
      const auto named = [&](const Row* r) {
        return r ? fixed(ratio(*r), 2) + "x (" + r->name + ")" : std::string("-");
      };
      std::cout << "| " << name << " | " << fixed(std::exp(log_sum / rows_.size()), 2) << "x | "
                << named(worst) << " | " << named(worst_substantial) << " | " << target << " |\n";
    };
    line(
        "engine, no terms", [](const Row& r) { return r.none / r.floor; }, "<= 1.5x");
    line(
        "engine, 20 terms", [](const Row& r) { return r.present / r.floor; }, "-");
    line(
        "engine, 1,000 terms", [](const Row& r) { return r.thousand / r.floor; }, "<= 2.0x");
    line(
        "leak check alone", [](const Row& r) { return r.leak / r.floor; }, "-");
    line(
        "peak memory, engine / floor",
        [](const Row& r) { return double(r.engine_kib) / double(r.floor_kib); }, "<= 2.0x");
    std::cout.flush();
  }

  // redact_pdf over copies of the heavy sheet, one job against four.
  void jobs_speedup() {
    const fs::path heavy = settings_.work / "inputs" / "heavy-sheet-a1.pdf";
    // The sheet is written by inputs(), which text_only's caller runs first; this method does not
    // generate it.
    if (!fs::exists(heavy)) return;
    const fs::path dir = settings_.work / "jobs";
    fs::create_directories(dir);
    std::vector<std::string> files;
    // Every job works on a path of its own, since the engine writes its copy beside the source.
    // Copies left by an earlier run are reused.
    for (int i = 0; i < settings_.job_files; ++i) {
      const fs::path p = dir / ("sheet-" + std::to_string(i + 1) + ".pdf");
      if (!fs::exists(p)) fs::copy_file(heavy, p);
      files.push_back(p.string());
    }
    const std::vector<std::string> terms = bench::choose_terms(ctx_, heavy.string()).present;
    std::cout << "\n| run_jobs over " << files.size()
              << " heavy sheets, 20 terms | wall time | speed-up |\n|---|---:|---:|\n";
    double one = 0;
    std::string first_report;
    for (int jobs : {1, 2, 4, 8}) {
      // Stops at the first count above the hardware threads: with 4 of them the rows are 1, 2 and
      // 4. hardware_concurrency() may return 0 when it cannot tell, and then only the first row is
      // printed.
      if (jobs > 1 && static_cast<unsigned>(jobs) > std::thread::hardware_concurrency()) break;
      std::string report;
      const double t = bench::text_only_batch_seconds(files, terms, jobs, &report);
      // The first round sets the base for both comparisons, so 1 has to stay first in the list.
      // With 8.0 s here, a later 2.5 s prints as 3.20x.
      if (jobs == 1) one = t, first_report = report;
      std::cout << "| -j " << jobs << " | " << fixed(t, 2) << " s | " << fixed(one / t, 2) << "x"
                << (report != first_report ? " (report differs from -j 1)" : "") << " |\n";
      std::cout.flush();
    }
  }

  Settings settings_;
  // Members are built in the order of declaration and destroyed in reverse: context_ needs
  // library_, and ctx_ is taken from context_, so these three must keep this order.
  redact::Library library_;
  redact::Context context_;
  fz_context* ctx_;
  std::vector<Row> rows_;
};

// Arguments apply from left to right over the defaults, so a later one overrides an earlier one.
// Counts below one are raised to one: "--repeat 0" runs once. Text that is no number makes
// std::stoi throw, which ends the program through main's handler.
Settings parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it as an option. It
    // is taken even when it starts with dashes.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++i];
    };
    if (a == "--work")
      s.work = value();
    else if (a == "--repeat")
      s.repeats = std::max(1, std::stoi(value()));
    else if (a == "--corpus")
      s.corpus = value();
    else if (a == "--no-corpus")
      s.corpus.clear();
    else if (a == "--no-jobs")
      s.jobs = false;
    else if (a == "--job-files")
      s.job_files = std::max(1, std::stoi(value()));
    else if (a == "--no-workers")
      s.workers = false;
    else if (a == "--worker-files")
      s.worker_files = std::max(1, std::stoi(value()));
    else if (a == "--no-file-threads")
      s.file_threads = false;
    else if (a == "--only")
      s.only = value();
    else if (a == "--no-ocr")
      s.ocr = false;
    else if (a == "--ocr-only") {
      s.text_only = false;
      s.title_blocks = false;
    } else if (a == "--no-title-blocks") {
      s.title_blocks = false;
    } else if (a == "--title-blocks-only") {
      s.text_only = false;
      s.ocr = false;
    } else if (a == "--block-scores-only") {
      s.text_only = s.ocr = s.many_pages = false;
      // title_blocks keeps its value, because this flag only narrows that section.
      s.block_alone = true;
    } else if (a == "--no-many-pages") {
      s.many_pages = false;
    } else if (a == "--many-pages-only") {
      s.text_only = s.ocr = s.title_blocks = false;
    } else if (a == "--ocr-repeat")
      s.ocr_repeats = std::max(1, std::stoi(value()));
    else if (a == "--ocr-set-pages")
      s.ocr_set_pages = std::max(1, std::stoi(value()));
    else
      throw std::runtime_error(
          "unknown argument " + a +
          " (options: --work DIR, --repeat N, --corpus DIR, --no-corpus, "
          "--no-jobs, --job-files N, --no-workers, --worker-files N, --no-file-threads, "
          "--only TEXT, --no-ocr, --ocr-only, --ocr-repeat N, --ocr-set-pages N, "
          "--no-title-blocks, --title-blocks-only, --block-scores-only, --no-many-pages, "
          "--many-pages-only)");
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Has to come first: a restart throws away all that the process has done so far. argv is
    // passed on unchanged, so "--child" survives it.
    limit_openmp_threads(argv);
    // Handled before parse(), which would reject "--child" as an unknown argument.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return run_child(argc, argv);
    Bench(parse(argc, argv)).run();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "inkveil_bench: " << e.what() << '\n';
    return 1;
  }
}
