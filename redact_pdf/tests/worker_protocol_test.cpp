// The job the batch hands its worker arrives whole: every option, the terms, the thread count.
#include "worker_protocol.h"

#include <gtest/gtest.h>

#include <string>

#include "redact_pdf/errors.h"

namespace {

void expect_same_job(const redact::WorkerJob& got, const redact::WorkerJob& sent,
                     const std::string& name) {
  EXPECT_EQ(got.src, sent.src) << name;
  EXPECT_EQ(got.options.strip, sent.options.strip) << name;
  EXPECT_EQ(got.options.suffix, sent.options.suffix) << name;
  EXPECT_EQ(got.options.label, sent.options.label) << name;
  EXPECT_EQ(got.options.terms, sent.options.terms) << name;
  EXPECT_EQ(got.options.terms_file, sent.options.terms_file) << name;
  EXPECT_EQ(got.options.threads, sent.options.threads) << name;
  EXPECT_EQ(got.terms, sent.terms) << name;
  EXPECT_EQ(got.parent_id, sent.parent_id) << name;
}

TEST(WorkerProtocol, AJobArrivesAsItWasSent) {
  const struct {
    const char* name;
    redact::WorkerJob job;
  } cases[] = {
      {"defaults", {"plan.pdf", {}, {}, 12}},
      {"every option and threads",
       {"/a/pl\xe9n.pdf",
        {"0.90", "_mask", std::string(""), "ACME;Site 7", std::string(""), 6},
        {"ACME", "Site 7"},
        4242}},
      {"many threads", {"x.pdf", {"auto", "_C", "TOP", {}, "/s.txt", 64}, {"\xff"}, 1}},
  };
  for (const auto& c : cases)
    expect_same_job(redact::read_job(redact::job_text(c.job)), c.job, c.name);
  EXPECT_EQ(redact::WorkerJob{}.options.threads, 1);
}

TEST(WorkerProtocol, AJobWithoutAWholeThreadCountIsNotReadable) {
  const std::string good = redact::job_text({"plan.pdf", {}, {"ACME"}, 12});
  const std::string key = "\"threads\":1";
  ASSERT_NE(good.find(key), std::string::npos) << good;
  for (const char* bad : {"", "\"threads\":\"2\"", "\"threads\":1.5", "\"threads\":null",
                          "\"threads\":0", "\"threads\":-2", "\"threads\":4294967297"}) {
    std::string text = good;
    const size_t at = text.find(key);
    std::string replacement = bad;
    // Without the entry, the comma before it goes too.
    if (replacement.empty())
      text.replace(at - 1, key.size() + 1, "");
    else
      text.replace(at, key.size(), replacement);
    EXPECT_THROW(redact::read_job(text), redact::Error) << text;
  }
}

}  // namespace
