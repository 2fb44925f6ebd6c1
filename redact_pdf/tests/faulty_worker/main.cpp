// A worker for the tests only: it crashes or hangs on the files the environment names, in the
// middle of writing their copies, and does the real work on every other file. A hanging one
// writes its process id to INKVEIL_FAULTY_WORKER_PID_FILE when that is set. Each job's file name
// and thread count are appended to INKVEIL_FAULTY_WORKER_THREADS_LOG when that is set, its file
// name, OCR choice (1 or 0) and image handling to INKVEIL_FAULTY_WORKER_OPTIONS_LOG. On the file
// INKVEIL_FAULTY_WORKER_NOISE_ON names it writes garbled step lines before the real ones. A job
// that renders pages crashes or hangs on the same files, before it renders any.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/processes.h"
#include "redact_pdf/page_render_worker.h"
#include "redact_pdf/redact.h"
#include "redact_pdf/worker_process.h"
#include "worker_protocol.h"

namespace {

bool named_by(const char* variable, const std::string& src) {
  const char* name = std::getenv(variable);
  return name && *name && std::filesystem::path(src).filename() == name;
}

// A temporary file beside the output, as a save that is cut short leaves it.
void start_writing_copy(const std::string& dst) {
  const std::filesystem::path p(dst);
  std::string name = (p.parent_path() / ("." + p.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(name.data());
  if (fd < 0) return;
  const char partial[] = "%PDF-1.7\n% cut short\n";
  [[maybe_unused]] const auto written = write(fd, partial, sizeof partial - 1);
  close(fd);
}

[[noreturn]] void crash() {
  signal(SIGSEGV, SIG_DFL);  // past any handler a sanitizer installed
  raise(SIGSEGV);
  std::abort();
}

// A page rendering job's file, or nothing for any other job.
std::string render_source(const std::string& text) {
  try {
    const auto json = nlohmann::json::parse(text);
    if (json.value("task", "") == "render") return json.at("src").get<std::string>();
  } catch (const std::exception&) {
  }
  return {};
}

}  // namespace

int main() {
  const std::string text(std::istreambuf_iterator<char>(std::cin), {});
  if (const std::string src = render_source(text); !src.empty()) {
    if (named_by("INKVEIL_FAULTY_WORKER_CRASH_ON", src)) crash();
    if (named_by("INKVEIL_FAULTY_WORKER_HANG_ON", src))
      for (;;) pause();
    redact::serve_render_job(text, std::cout);
    return 0;
  }
  const redact::WorkerJob job = redact::read_job(text);
  const std::string dst = redact::copy_path(job.src, job.options);
  if (!redact::platform::end_with_parent(job.parent_id)) return 1;
  if (const char* log = std::getenv("INKVEIL_FAULTY_WORKER_THREADS_LOG"); log && *log)
    std::ofstream(log, std::ios::app)
        << std::filesystem::path(job.src).filename().string() << ' ' << job.options.threads << '\n';
  if (const char* log = std::getenv("INKVEIL_FAULTY_WORKER_OPTIONS_LOG"); log && *log)
    std::ofstream(log, std::ios::app)
        << std::filesystem::path(job.src).filename().string() << ' ' << job.options.ocr << ' '
        << (job.options.images == redact::ImageHandling::Pixels ? "pixels" : "remove") << '\n';
  if (named_by("INKVEIL_FAULTY_WORKER_NOISE_ON", job.src)) {
    // Not JSON, a step past its total, another key, and a step cut short that runs into the
    // first real one.
    std::cout << "noise\n{\"progress\":[5,2]}\n{\"progress\":\"x\"}\n\n{\"progress\":[1,"
              << std::flush;
  }
  if (named_by("INKVEIL_FAULTY_WORKER_CRASH_ON", job.src)) {
    start_writing_copy(dst);
    crash();
  }
  if (named_by("INKVEIL_FAULTY_WORKER_HANG_ON", job.src)) {
    start_writing_copy(dst);
    if (const char* pid_file = std::getenv("INKVEIL_FAULTY_WORKER_PID_FILE"))
      std::ofstream(pid_file) << getpid() << '\n';
    for (;;) pause();
  }
  if (named_by("INKVEIL_FAULTY_WORKER_CRASH_AFTER_SAVE_ON", job.src)) {
    // A copy renamed into place whose check never finished.
    std::ofstream(dst, std::ios::binary) << "%PDF-1.7\n% never checked\n";
    crash();
  }
  std::istringstream again(text);
  return redact::serve_worker_job(again, std::cout);
}
