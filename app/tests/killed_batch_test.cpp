// A batch process killed with SIGKILL at random moments, as a closed window or a power cut
// would end it: afterwards every output name holds nothing or a complete, valid copy, and every
// source keeps every byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "pdf_builder.h"
#include "redact_pdf/redact.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 30;
constexpr int kFiles = 6;
constexpr int kPagesPerFile = 12;

std::string drawing_bytes(int n) {
  fixture::PdfBuilder b;
  for (int i = 0; i < kPagesPerFile; ++i) {
    auto& p = b.add_page(1191, 842, (i % 2) * 90);
    p.with_image = true;
    p.content = fixture::line(1100, 20, 1100, 822, 1.5) + fixture::image(1120, 400, 40, 40) +
                fixture::text(100, 700, 14, "Drawing " + std::to_string(n) + " for ACME Ltd") +
                fixture::text(1110, 300, 8, "Kegonsa Lane, sheet " + std::to_string(i + 1));
    for (int k = 0; k < 40; ++k) p.content += fixture::line(100 + k * 20, 100, 120 + k * 20, 600);
  }
  return b.bytes();
}

int page_count(const std::string& pdf) {
  return std::atoi(
      fixture::run_command("qpdf --show-npages " + fixture::shell_quote(pdf) + " 2>/dev/null")
          .c_str());
}

class KilledBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "appdata" / "Inkveil");
    fs::create_directories(dir.path() / "temp");
    fixture::write_file(dir.file("appdata/Inkveil/stoplist.txt"), "ACME Ltd\nKegonsa Lane\n");
    // Kills at random moments of the text layer's batch; reading drawn text only lengthens it.
    fixture::write_file(dir.file("appdata/Inkveil/config.json"), "{\"ocr\": false}\n");
    for (int i = 0; i < kFiles; ++i) {
      const std::string src = dir.file("drawing " + std::to_string(i) + ".pdf");
      const std::string bytes = drawing_bytes(i);
      fixture::write_file(src, bytes);
      sources.push_back(src);
      originals.push_back(bytes);
    }
  }

  // The self-test is a batch of its own process: it runs the batch runner over the files.
  pid_t start_batch() {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("APPDATA", dir.file("appdata").c_str(), 1);
      setenv("TEMP", dir.file("temp").c_str(), 1);
      std::vector<std::string> args = {INKVEIL_GUI_EXE, "--selftest"};
      args.insert(args.end(), sources.begin(), sources.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  void remove_outputs() {
    for (const auto& src : sources) fs::remove(redact::output_path(src, "_CONFIDENTIAL"));
  }

  // Returns how many outputs held a copy.
  int expect_nothing_lost(const std::string& when) {
    int copies = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
      EXPECT_EQ(fixture::read_file(sources[i]), originals[i]) << when << ": source changed";
      const std::string dst = redact::output_path(sources[i], "_CONFIDENTIAL");
      if (!fs::exists(dst)) continue;
      ++copies;
      std::string report;
      EXPECT_TRUE(fixture::qpdf_check(dst, &report)) << when << ": " << dst << "\n" << report;
      EXPECT_EQ(page_count(dst), kPagesPerFile) << when << ": " << dst;
    }
    return copies;
  }

  fixture::TempDir dir;
  std::vector<std::string> sources;
  std::vector<std::string> originals;
};

TEST_F(KilledBatch, OutputsHoldNothingOrAWholeCopyAndSourcesStay) {
  if (!fixture::have_program("qpdf")) GTEST_SKIP() << "qpdf checks the copies";
  // One whole run tells how long a batch takes on this machine and in this build.
  const auto started = Clock::now();
  const pid_t whole = start_batch();
  ASSERT_GT(whole, 0);
  int status = 0;
  ASSERT_EQ(waitpid(whole, &status, 0), whole);
  const auto duration = Clock::now() - started;
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(expect_nothing_lost("after a whole run"), kFiles);

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
  int killed_midway = 0;
  int copies_checked = 0;
  for (int round = 0; round < kKills; ++round) {
    remove_outputs();
    const pid_t pid = start_batch();
    ASSERT_GT(pid, 0);
    const long long after = moment(random);
    std::this_thread::sleep_for(std::chrono::microseconds(after));
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const int copies = expect_nothing_lost("killed after " + std::to_string(after) + " us");
    if (WIFSIGNALED(status) && copies < kFiles) ++killed_midway;
    copies_checked += copies;
  }
  // Not a timing check: only that the rounds did kill batches in the middle of their work.
  EXPECT_GT(killed_midway, 0);
  RecordProperty("killed_midway", killed_midway);
  RecordProperty("copies_checked", copies_checked);
}

}  // namespace
