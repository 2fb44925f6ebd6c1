// The job the batch hands its worker arrives whole: every option, the terms and patterns, the
// thread count; the worker's step lines are heard as they come and never spoil the reply after
// them.
#include "worker_protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "progress_lines.h"
#include "redact_pdf/errors.h"

namespace {

// A job as the batch sends one: what a case names, every other field as a fresh job has it.
redact::WorkerJob job(std::string src, redact::JobOptions options, std::vector<std::string> terms,
                      long parent_id) {
  redact::WorkerJob j;
  j.src = std::move(src);
  j.options = std::move(options);
  // The terms list is separate from the terms string in the options: nothing here splits one into
  // the other. A case that wants both gives both, as "ACME;Site 7" next to {"ACME", "Site 7"}.
  j.terms = std::move(terms);
  j.parent_id = parent_id;
  return j;
}

// The options in the order JobOptions holds them, up to the patterns.
redact::JobOptions options(std::optional<std::string> strip, std::string suffix,
                           std::optional<std::string> label, std::optional<std::string> terms,
                           std::optional<std::string> terms_file, int threads, bool ocr = true,
                           redact::ImageHandling images = redact::ImageHandling::Remove,
                           std::vector<std::string> patterns = {}) {
  // Arguments go by position and several neighbours are strings, so swapped ones still compile.
  // For the optional ones {} means absent, while "" means present but empty.
  redact::JobOptions o;
  o.strip = std::move(strip);
  o.suffix = std::move(suffix);
  o.label = std::move(label);
  o.terms = std::move(terms);
  o.terms_file = std::move(terms_file);
  o.threads = threads;
  o.ocr = ocr;
  o.images = images;
  o.patterns = std::move(patterns);
  return o;
}

// Compares field by field with EXPECT, so one run reports every field that differs, labelled with
// the case's name. A field added to WorkerJob or JobOptions goes unchecked until it gets a line
// here.
void expect_same_job(const redact::WorkerJob& got, const redact::WorkerJob& sent,
                     const std::string& name) {
  EXPECT_EQ(got.src, sent.src) << name;
  EXPECT_EQ(got.options.strip, sent.options.strip) << name;
  EXPECT_EQ(got.options.suffix, sent.options.suffix) << name;
  EXPECT_EQ(got.options.label, sent.options.label) << name;
  EXPECT_EQ(got.options.terms, sent.options.terms) << name;
  EXPECT_EQ(got.options.terms_file, sent.options.terms_file) << name;
  EXPECT_EQ(got.options.threads, sent.options.threads) << name;
  EXPECT_EQ(got.options.ocr, sent.options.ocr) << name;
  EXPECT_EQ(got.options.images, sent.options.images) << name;
  EXPECT_EQ(got.options.patterns, sent.options.patterns) << name;
  EXPECT_EQ(got.terms, sent.terms) << name;
  EXPECT_EQ(got.parent_id, sent.parent_id) << name;
}

TEST(WorkerProtocol, AJobArrivesAsItWasSent) {
  // The cases aim at what a text form easily loses: an empty label against an absent one, bytes
  // that are not valid UTF-8 (\xe9, \xff), and backslashes, quotes and a line break inside
  // patterns.
  const struct {
    const char* name;
    redact::WorkerJob job;
  } cases[] = {
      {"defaults", job("plan.pdf", {}, {}, 12)},
      {"every option and threads",
       job("/a/pl\xe9n.pdf", options("0.90", "_mask", "", "ACME;Site 7", "", 6), {"ACME", "Site 7"},
           4242)},
      {"many threads", job("x.pdf", options("auto", "_C", "TOP", {}, "/s.txt", 64), {"\xff"}, 1)},
      {"no reading of drawn text, pixels kept",
       job("y.pdf", options("none", "_C", {}, {}, {}, 1, false, redact::ImageHandling::Pixels), {},
           3)},
      {"pattern terms",
       job("z.pdf",
           options("auto", "_C", {}, {}, {}, 1, true, redact::ImageHandling::Remove,
                   {R"(\d{3}-\d{4})", "[a-z]+@x\\.com", "\"quoted\";\n"}),
           {"ACME"}, 5)},
  };
  for (const auto& c : cases)
    expect_same_job(redact::read_job(redact::job_text(c.job)), c.job, c.name);
  // The next test relies on this default: it looks for a thread count of 1 in the text of a job
  // that sets none.
  EXPECT_EQ(redact::WorkerJob{}.options.threads, 1);
}

TEST(WorkerProtocol, AJobWithoutAWholeThreadCountIsNotReadable) {
  const std::string good = redact::job_text(job("plan.pdf", {}, {"ACME"}, 12));
  const std::string key = "\"threads\":1";
  // Without this stop, a changed spelling of the entry would make find return npos, and the
  // replacements below would throw std::out_of_range instead of testing read_job.
  ASSERT_NE(good.find(key), std::string::npos) << good;
  // The empty string stands for leaving the entry out. 4294967297 is 2^32 + 1: cut down to 32 bits
  // it would become 1 and pass for a valid count.
  for (const char* bad : {"", "\"threads\":\"2\"", "\"threads\":1.5", "\"threads\":null",
                          "\"threads\":0", "\"threads\":-2", "\"threads\":4294967297"}) {
    // Each round damages a fresh copy, so just one thing is wrong with the text. Removing the
    // entry takes 12 characters, the 11 of the key and the comma at at - 1, which needs another
    // entry before this one.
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

using Steps = std::vector<std::pair<int, int>>;

TEST(WorkerProtocol, OnlyWholeStepLinesAreSteps) {
  // The writer ends its line with a line break; the reader below is given lines without it.
  EXPECT_EQ(redact::progress_line_text(3, 8), "{\"progress\":[3,8]}\n");
  // The bounds are 0 <= done <= total with total at least 1, so [0,1] and [8,8] count but [9,8]
  // and [0,0] do not. In [1,4294967297] the total would wrap to 1 in 32 bits and look like a
  // finished step.
  const struct {
    const char* line;
    bool step;
  } cases[] = {
      {"{\"progress\":[3,8]}", true},
      {"{\"progress\":[0,1]}\r", true},
      {"{\"progress\":[8,8]}", true},
      {"{\"progress\":[9,8]}", false},
      {"{\"progress\":[-1,8]}", false},
      {"{\"progress\":[0,0]}", false},
      {"{\"progress\":[1.5,8]}", false},
      {"{\"progress\":[1]}", false},
      {"{\"progress\":[1,2,3]}", false},
      {"{\"progress\":[1,4294967297]}", false},
      {"{\"progress\":\"1/8\"}", false},
      {"{\"progress\":[1,8],\"x\":1}", false},
      {"{\"progress\":[1,", false},
      {"", false},
      {"[1,8]", false},
      {"{\"result\":{}}", false},
  };
  for (const auto& c : cases) {
    const auto step = redact::read_progress_line(c.line);
    EXPECT_EQ(step.has_value(), c.step) << c.line;
  }
  // The table checks only whether a step is found; this checks that its two numbers come back in
  // the right order.
  const auto step = redact::read_progress_line("{\"progress\":[3,8]}");
  ASSERT_TRUE(step);
  EXPECT_EQ(std::make_pair(step->done, step->total), std::make_pair(3, 8));
}

// Steps, noise and the reply in one output, however the pipe cuts it into pieces.
TEST(WorkerProtocol, StepsAreHeardAndTheReplyReadWhateverComesBeforeIt) {
  redact::Result result;
  result.src = "plan.pdf";
  result.dst = "plan_C.pdf";
  result.strip = "none";
  result.ok = true;
  result.notices = {"page 1: an image covering most of the page was removed"};
  result.diagnostics = {"Error in boxClipToRectangle: box outside rectangle"};
  const std::string reply = redact::result_reply_text(result);
  // A line of noise far longer than any step line, which must not hide the steps after it.
  const std::string long_noise(300, 'x');
  // The step begun with 2 has no line break, so step 3 lands on the same line:
  // {"progress":[2,{"progress":[3,4]} is no whole step, and neither is reported. The line break
  // after it lets step 4 be heard again.
  const std::string output = redact::progress_line_text(1, 4) + "noise\n" + long_noise + "\n" +
                             "{\"progress\":[2," + redact::progress_line_text(3, 4) +
                             redact::progress_line_text(4, 4) + "\n" + reply;
  const Steps expected = {{1, 4}, {4, 4}};  // the cut line swallows the step after it

  // One piece with everything, single bytes, and sevens that cut lines at shifting places: a line
  // split over several feeds must still be heard once, and several lines in one feed each in turn.
  for (const std::size_t piece : {output.size(), std::size_t{1}, std::size_t{7}}) {
    Steps heard;
    const redact::ProgressReport report = [&](int done, int total) {
      heard.emplace_back(done, total);
    };
    redact::ProgressLines lines(report);
    // substr shortens the last piece by itself when fewer than piece bytes are left.
    for (std::size_t at = 0; at < output.size(); at += piece)
      lines.feed(std::string_view(output).substr(at, piece));
    EXPECT_EQ(heard, expected) << "pieces of " << piece;
  }
  // The reply must be found after steps and noise, alone, and with either kind of line end behind
  // it.
  for (const std::string& text : {output, reply, reply + "\n", output + "\r\n"}) {
    const auto back = redact::read_reply(redact::reply_line(text));
    // Both levels are checked before the dereference below: that a reply was read, and that it
    // holds a result.
    ASSERT_TRUE(back && back->result) << text;
    EXPECT_EQ(*back->result, result);
  }
  // An error record comes back as one, also with an empty message.
  for (const char* message : {"cannot open b.pdf", ""}) {
    const redact::Result failed = redact::error_record("b.pdf", message);
    const auto back = redact::read_reply(redact::result_reply_text(failed));
    ASSERT_TRUE(back && back->result) << message;
    EXPECT_EQ(*back->result, failed);
  }
  // A worker cut off after its steps has no reply.
  EXPECT_FALSE(redact::read_reply(redact::reply_line(redact::progress_line_text(1, 4))));
  // Three bytes are more than a line end, so the reply itself is damaged. The whole steps and
  // noise before it must not be taken for a reply instead.
  EXPECT_FALSE(redact::read_reply(redact::reply_line(output.substr(0, output.size() - 3))));
}

}  // namespace
