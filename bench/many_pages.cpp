/*
 * Writes files of 1,000, 5,000 and 10,000 pages and times redact_file on each. The time is also
 * given per 1,000 pages, so a cost in step with the page count keeps the last column level and a
 * steeper one makes it rise.
 */
#include "many_pages.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "redact_pdf/redact.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// A file of `pages` letter pages, each with a line of text (the term on every page) and a line.
void write_pages(const fs::path& path, int pages) {
  // An object's number is its index plus one: catalog 1, page tree 2, font 3. The page tree stays
  // empty until the loop has collected the page numbers for its Kids.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    const std::string content = "BT /F1 12 Tf 72 720 Td (Sheet " + std::to_string(i + 1) +
                                " of the Acme works) Tj ET 0 0 m 500 500 l S";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");
    // After the push, the size is the number of the object just added: the first page has content
    // 4 and page object 5, the next 6 and 7.
    const int content_num = static_cast<int>(objects.size());
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
        "<< /F1 3 0 R >> >> /Contents " +
        std::to_string(content_num) + " 0 R >>");
    kids += std::to_string(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "] >>";
  std::ofstream(path, std::ios::binary) << fixture::objects_file(objects);
}

}  // namespace

void many_pages(const redact::Library& library, const fs::path& work, int repeats) {
  fs::create_directories(work);
  std::cout << "\n| pages, one term, one thread | redact_file | per 1,000 pages |\n"
            << "|---:|---:|---:|\n";
  for (const int pages : {1000, 5000, 10000}) {
    const fs::path src = work / ("pages-" + std::to_string(pages) + ".pdf");
    write_pages(src, pages);
    redact::JobOptions options;
    options.strip = "auto";
    options.ocr = false;
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
      // Built anew for each repeat and before the clock starts, so nothing cached in an earlier
      // context helps a later run.
      redact::Context context(library);
      const auto start = std::chrono::steady_clock::now();
      const redact::Result result = redact::redact_file(src.string(), options, {"Acme"}, context);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!result.ok) std::cout << "(copy not clean) ";
      best = std::min(best, seconds);
    }
    // 2.5 s for 5,000 pages gives 0.500 s per 1,000.
    std::printf("| %d | %.2f s | %.3f s |\n", pages, best, best / pages * 1000);
    std::cout.flush();
  }
}

}  // namespace bench
