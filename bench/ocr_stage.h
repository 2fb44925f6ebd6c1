#pragma once
// The OCR stage against its floor, Tesseract alone on the same images: page by page, file by
// file with OCR on and off, and a set of pages on several threads.
#include <filesystem>
#include <string>
#include <vector>

#include "redact_pdf/library.h"

namespace bench {

struct OcrInputs {
  std::vector<std::filesystem::path> files;  // each read page by page on one thread
  std::filesystem::path set;                 // the multi-page set, empty for none
  int set_threads = 4;
};

// Prints the tables; each reading and each run with OCR is the fastest of `repeats`, each run
// without of `text_repeats`. Every figure is of one thread per reader: the process must run with
// OMP_THREAD_LIMIT=1.
void ocr_stage(const redact::Library& library, const OcrInputs& inputs,
               const std::filesystem::path& work, int repeats, int text_repeats);

// The child run that ocr_stage times: redact_file of src with OCR on, terms from a file, on
// `threads`; prints its seconds, peak memory and what it found.
int run_ocr_engine_child(const std::string& src, const std::string& terms_file, int threads);

// The child that measures the floor's peak memory: the source pages read by Tesseract alone as
// the engine reads them when planning.
int run_ocr_floor_child(const std::string& src, const std::string& terms_file);

}  // namespace bench
