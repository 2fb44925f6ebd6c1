// The JSON lines of a run: resuming from them and merging them into one audit report.
#include "redact_pdf/result_lines.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "redact_pdf/audit_report.h"
#include "redact_pdf/errors.h"
#include "test_dir.h"

namespace {

using redact::ListPlace;
using redact::Result;

// The single page carries the same strip and hits as the file's totals, so the record agrees with
// itself. Nothing here looks at the disk: src and dst may name files that do not exist.
Result clean_result(const std::string& src, const std::string& dst) {
  Result r;
  r.src = src;
  r.dst = dst;
  r.strip = "auto 0.941 y0.35";
  r.hits = {{"ACME", 2}};
  r.ok = true;
  r.pages.push_back({"auto 0.941 y0.35", {{"ACME", 2}}, 1, 0});
  return r;
}

// Every test gets its own folder with two sources and their copies, each file with different
// content, so a test may overwrite them freely.
class ResultLines : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.pdf", "a_C.pdf", "b.pdf", "b_C.pdf"})
      fixture::write_file(dir_.file(name), std::string("content of ") + name);
  }
  std::string file(const char* name) const { return dir_.file(name); }
  fixture::TempDir dir_;
};

TEST_F(ResultLines, AFileIsDoneOnlyWhenItsLineVouchesForItsCopyAsItIs) {
  redact::JobOptions options;
  options.terms = "ACME";
  // The key is made from the options and the term list, and a change in either makes an earlier
  // line count for nothing.
  const std::string job = redact::job_key(options, {"ACME"});
  const std::string src = file("a.pdf"), dst = file("a_C.pdf");
  const std::string line = redact::result_line(clean_result(src, dst), {0, 2}, job);
  ASSERT_TRUE(line.ends_with("\n"));
  // done_line has three answers: no value when the file must be done again, an empty string when
  // its line already stands at this place, and otherwise a line to add that carries the new place.
  // A place is the index from 0 and the length of the list, so {1, 2} is the second of two.
  EXPECT_TRUE(redact::FinishedFiles(line).done_line(src, dst, job, {1, 2}));
  // Done where it stood: nothing to write again, so that reruns add no lines.
  EXPECT_EQ(redact::FinishedFiles(line).done_line(src, dst, job, {0, 2}), std::string());
  EXPECT_NE(redact::FinishedFiles(line).done_line(src, dst, job, {1, 2})->find("\"place\":[1,2]"),
            std::string::npos);

  redact::JobOptions other = options;
  other.strip = "none";
  Result leaking = clean_result(src, dst);
  leaking.ok = false;
  leaking.leaked = {"ACME"};
  // Each row departs in one respect from the call that was just accepted. In the last row a clean
  // line is still there, but the later one for the same source overrules it.
  const struct {
    const char* name;
    std::string lines;
    std::string job;
    std::string dst;
  } not_done[] = {
      {"no line", "", job, dst},
      {"other options", line, redact::job_key(other, {"ACME"}), dst},
      {"other terms", line, redact::job_key(options, {"ACME", "Site 7"}), dst},
      {"another copy path", line, job, file("b_C.pdf")},
      {"leaking", redact::result_line(leaking, {0, 2}, job), job, dst},
      {"an error record", redact::result_line(redact::error_record(src, "x"), {0, 2}, job), job,
       dst},
      {"a later line that is not clean", line + redact::result_line(leaking, {0, 2}, job), job,
       dst},
  };
  // An empty string would still be a value and fail this check, so "done, nothing to write" cannot
  // pass for "not done".
  for (const auto& c : not_done)
    EXPECT_FALSE(redact::FinishedFiles(c.lines).done_line(src, c.dst, c.job, {0, 2})) << c.name;

  // A line cut off by a kill is passed over; the last whole line counts.
  EXPECT_TRUE(redact::FinishedFiles(line + line.substr(0, 40)).done_line(src, dst, job, {0, 2}));
  // A source or a copy changed since: done again.
  fixture::write_file(dst, "edited");
  EXPECT_FALSE(redact::FinishedFiles(line).done_line(src, dst, job, {0, 2}));
  // The copy is put back to its first content, so that the next refusal can only come from the
  // changed source.
  fixture::write_file(dst, "content of a_C.pdf");
  fixture::write_file(src, "a newer drawing");
  EXPECT_FALSE(redact::FinishedFiles(line).done_line(src, dst, job, {0, 2}));
}

TEST_F(ResultLines, TheLinesOfAllTasksMergeIntoTheReportOfTheWholeList) {
  const std::vector<Result> results = {clean_result(file("a.pdf"), file("a_C.pdf")),
                                       redact::error_record(file("gone.pdf"), "not found"),
                                       clean_result(file("b.pdf"), file("b_C.pdf"))};
  const std::string job = "j";
  // The index picks the result and is also its place, so the list order of the report is the order
  // of results.
  const auto line = [&](size_t i) { return redact::result_line(results[i], {i, 3}, job); };
  // Shards in any order; a file done twice (a rerun) counts once, with its last line.
  const Result first_try = redact::error_record(file("b.pdf"), "the PDF library crashed");
  // Four lines come in, with place 2 ahead of 0 and 1, and three files come out in list order. The
  // report is not clean because of gone.pdf alone; the crash recorded for b.pdf is replaced by its
  // later clean line.
  const redact::MergedReport merged = redact::merge_result_lines(
      {redact::result_line(first_try, {2, 3}, job) + line(2), line(0) + line(1)}, "r.json");
  EXPECT_EQ(merged.files, 3u);
  EXPECT_FALSE(merged.clean);
  auto expected = nlohmann::ordered_json::parse(redact::audit_report_json(results));
  auto got = nlohmann::ordered_json::parse(merged.text);
  // This field is taken off both sides, so it is the only one in which the two reports may differ.
  // ordered_json compares the order of keys as well as their values.
  expected.erase("written");
  got.erase("written");
  EXPECT_EQ(got, expected);
  // The ending of the report's name picks the format, and the CSV text has to match in full.
  EXPECT_EQ(redact::merge_result_lines({line(0) + line(2), line(1)}, "r.csv").text,
            redact::audit_report_csv(results));

  // A rerun over a longer list writes each file's line at its new place: its last line counts.
  const Result added = clean_result(file("c.pdf"), file("c_C.pdf"));
  // Seven lines for four files: the first three still count a list of 3, but each of those files
  // has a later line that counts 4, so the lengths agree in the end. The files of the added result
  // were never written, and merging does not mind.
  std::string longer = line(0) + line(1) + line(2);
  for (size_t i = 0; i < 3; ++i) longer += redact::result_line(results[i], {i, 4}, job);
  longer += redact::result_line(added, {3, 4}, job);
  EXPECT_EQ(redact::merge_result_lines({longer}, "r.json").files, 4u);

  // A file no task finished, or lines of two lists, make no report.
  EXPECT_THROW(redact::merge_result_lines({line(0), line(1)}, "r.json"), redact::Error);
  EXPECT_THROW(redact::merge_result_lines({"", "not json\n"}, "r.json"), redact::Error);
  // This puts a.pdf at place 1, where gone.pdf already stands.
  const std::string other_list = redact::result_line(results[0], {1, 3}, job);
  EXPECT_THROW(redact::merge_result_lines({line(0), line(1), line(2), other_list}, "r.json"),
               redact::Error);
  // One line counts three files in the list, the other four.
  EXPECT_THROW(
      redact::merge_result_lines({line(0), redact::result_line(results[1], {1, 4}, job)}, "r.json"),
      redact::Error);
}

TEST_F(ResultLines, AWriterAppendsOnALineOfItsOwnAfterACutOffEnd) {
  const std::string path = file("lines.jsonl");
  fixture::write_file(path, "{\"whole\":1}\n{\"cut");
  {
    // The inner block closes the writer before the file is read back. The cut fragment stays in
    // place, ended by a newline, so it spoils no line but its own.
    redact::ResultLineWriter writer(path);
    writer.write("{\"next\":2}\n");
  }
  EXPECT_EQ(fixture::read_file(path), "{\"whole\":1}\n{\"cut\n{\"next\":2}\n");
  // A missing folder is reported on construction, before any result is handed over to be written.
  EXPECT_THROW(redact::ResultLineWriter(file("no/such/folder/lines.jsonl")), redact::OutputError);
}

}  // namespace
