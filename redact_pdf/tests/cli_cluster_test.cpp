// redact_pdf as one task of a cluster job: an output folder, a list and its shares, JSON lines
// as files finish, resuming, the home folder left alone, and the merged report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct Outcome {
  std::string out, err;
  int status = -1;
};

std::vector<Json> json_lines(const std::string& text) {
  std::vector<Json> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(Json::parse(text.substr(at, end - at)));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// The lines come as files finish: by source path.
std::map<std::string, Json> by_source(const std::vector<Json>& lines) {
  std::map<std::string, Json> found;
  for (const Json& line : lines) found[line["source"]["path"]] = line;
  return found;
}

class CliClusterTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string(REDACT_PDF_EXE).empty()) GTEST_SKIP() << "redact_pdf is not built";
    const char* sheets[][2] = {{"src/a.pdf", "ACME plan of the north wing"},
                               {"src/p1/b.pdf", "Site 7 drainage"},
                               {"src/p1/c.pdf", "nothing to mask"},
                               {"src/p2/d.pdf", "ACME level 2"}};
    for (const auto& [name, text] : sheets) {
      fs::create_directories(fs::path(dir_.file(name)).parent_path());
      fixture::PdfBuilder pdf;
      pdf.add_page(842, 595).content =
          fixture::text(72, 500, 12, text) + fixture::rect_stroke(760, 20, 60, 555);
      pdf.save(dir_.file(name));
      listed_ += std::string(name) + "\n";
    }
    fixture::write_file(dir_.file("list"), listed_);
  }

  // Runs in the test's folder, with the home folder's stoplist naming a term of its own.
  Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
    fs::create_directories(dir_.path() / "appdata/Quillhaven");
    fixture::write_file(dir_.file("appdata/Quillhaven/redact_stoplist.txt"), "north wing\n");
    std::string command = "cd " + fixture::shell_quote(dir_.path().string()) +
                          " && APPDATA=" + fixture::shell_quote(dir_.file("appdata")) + " " +
                          fixture::shell_quote(REDACT_PDF_EXE);
    // Jobs, not reading; a merge reads no drawing and a plan holds its options: neither takes
    // such an option.
    const auto given = [&](const char* option) {
      return std::find(args.begin(), args.end(), option) != args.end();
    };
    if (!given("--merge-reports") && !given("--plan")) command += " --ocr off";
    for (const auto& arg : args) command.append(" ").append(fixture::shell_quote(arg));
    command += " 2>" + fixture::shell_quote(dir_.file("stderr"));
    if (!input.empty()) command += " <" + fixture::shell_quote(dir_.file(input));
    Outcome r;
    r.out = fixture::run_command(command, &r.status);
    r.err = fixture::read_file(dir_.file("stderr"));
    return r;
  }

  std::string file(const std::string& name) const { return dir_.file(name); }
  bool exists(const std::string& name) const { return fs::exists(dir_.path() / name); }

  fixture::TempDir dir_;
  std::string listed_;
};

TEST_F(CliClusterTest, BadInputIsRefusedBeforeAnythingIsWritten) {
  fixture::write_file(file("a_file"), "x");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"--shard", "0/4"}, 2, "--shard must be I/N with 1 <= I <= N, not '0/4'"},
      {{"--shard", "5/4"}, 2, "not '5/4'"},
      {{"--shard", "1/x"}, 2, "not '1/x'"},
      {{"--shard", "2"}, 2, "not '2'"},
      {{"--skip-done"}, 2, "--skip-done requires --jsonl"},
      {{"--skip-done", "--jsonl", "-"}, 2, "cannot be standard output"},
      {{"--skip-done", "--jsonl", "l", "--report", "r.json"}, 2, "excludes"},
      // Merging redacts nothing, so options of a copy have no place beside it.
      {{"--merge-reports"}, 2, "excludes --merge-reports"},
      {{"--output-dir", "a_file"}, 1, "OutputError: cannot write to the output folder a_file"},
      {{"--output-dir", "a_file/below"}, 1, "cannot write to the output folder a_file/below"},
      {{"--files-from", "no_list"}, 1, "cannot read the list of files no_list"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--terms", "ACME", "--files-from", "list"});
    const Outcome r = run(args);
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.says << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.says;
    EXPECT_FALSE(exists("src/a_CONFIDENTIAL.pdf")) << c.says;
    EXPECT_FALSE(exists("a_file/below")) << c.says;
  }
}

TEST_F(CliClusterTest, CopiesGoUnderTheOutputFolderAndAMissingFileIsRecorded) {
  fixture::write_file(file("list"), "src/a.pdf\nsrc/gone.pdf\nsrc/p1/b.pdf\n");
  const Outcome r = run({"--terms", "ACME;Site 7", "--files-from", "-", "src/p2", "--output-dir",
                         "out", "--jsonl", "lines.jsonl"},
                        "list");
  EXPECT_EQ(r.status, 2) << r.err;  // a file named is missing
  EXPECT_NE(r.out.find("SKIP (not found): src/gone.pdf"), std::string::npos) << r.out;
  for (const char* copy :
       {"out/d_CONFIDENTIAL.pdf", "out/src/a_CONFIDENTIAL.pdf", "out/src/p1/b_CONFIDENTIAL.pdf"})
    EXPECT_TRUE(exists(copy)) << copy;
  EXPECT_FALSE(exists("src/a_CONFIDENTIAL.pdf"));
  const auto all = json_lines(fixture::read_file(file("lines.jsonl")));
  ASSERT_EQ(all.size(), 4u);
  auto lines = by_source(all);
  EXPECT_EQ(lines["src/p2/d.pdf"]["place"], Json::array({0, 4}));
  EXPECT_EQ(lines["src/gone.pdf"]["verdict"], "error");
  EXPECT_EQ(lines["src/gone.pdf"]["place"], Json::array({2, 4}));
  EXPECT_EQ(lines["src/p1/b.pdf"]["copy"]["path"], "out/src/p1/b_CONFIDENTIAL.pdf");
  EXPECT_EQ(lines["src/p1/b.pdf"]["verdict"], "clean");
  EXPECT_EQ(lines["src/p1/b.pdf"]["place"], Json::array({3, 4}));
}

// One damaged drawing must not hold back the rest of a task's share, run after run.
TEST_F(CliClusterTest, ATaskRecordsAFileItCannotProcessAndGoesOn) {
  fixture::write_file(file("src/p1/broken.pdf"), "this is not a PDF\n");
  fixture::write_file(file("list"), "src/a.pdf\nsrc/p1/broken.pdf\nsrc/p1/b.pdf\nsrc/p2/d.pdf\n");
  for (const char* jobs : {"1", "3"}) {
    fs::remove(file("lines.jsonl"));
    const Outcome r =
        run({"--terms", "ACME", "--files-from", "list", "--jsonl", "lines.jsonl", "-j", jobs});
    EXPECT_EQ(r.status, 1) << jobs;  // a file could not be processed
    EXPECT_NE(r.out.find("ERROR: src/p1/broken.pdf: PdfError: "), std::string::npos) << r.out;
    // Each file once: those that finished beside the failing one are not done again.
    const auto all = json_lines(fixture::read_file(file("lines.jsonl")));
    ASSERT_EQ(all.size(), 4u) << jobs;
    auto lines = by_source(all);
    EXPECT_EQ(lines["src/p1/broken.pdf"]["verdict"], "error");
    EXPECT_EQ(lines["src/p1/broken.pdf"]["place"], Json::array({1, 4}));
    for (const char* name : {"src/a.pdf", "src/p1/b.pdf", "src/p2/d.pdf"})
      EXPECT_EQ(lines[name]["verdict"], "clean") << name;
    // The report lines keep the list's order.
    const size_t a = r.out.find("a_CONFIDENTIAL"), broken = r.out.find("ERROR: src/p1/broken"),
                 b = r.out.find("b_CONFIDENTIAL"), d = r.out.find("d_CONFIDENTIAL");
    EXPECT_TRUE(a < broken && broken < b && b < d) << r.out;
  }
}

TEST_F(CliClusterTest, LinesOnStandardOutputLeaveTheReportToTheErrorStream) {
  const Outcome r = run({"--terms", "ACME", "--files-from", "list", "--jsonl", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto lines = json_lines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[1]["source"]["path"], "src/p1/b.pdf");
  EXPECT_NE(r.err.find("a_CONFIDENTIAL.pdf  strip["), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("VERIFY PASS"), std::string::npos) << r.err;
}

TEST_F(CliClusterTest, NoUserFilesReadsNoStoplistFromTheHomeFolder) {
  const Outcome home = run({"src/a.pdf"});
  EXPECT_NE(home.out.find("hits: north wingx1"), std::string::npos) << home.out;
  const Outcome alone = run({"--no-user-files", "src/a.pdf"});
  EXPECT_NE(alone.out.find("WARNING: stoplist is EMPTY"), std::string::npos) << alone.out;
  EXPECT_NE(alone.out.find("hits: -"), std::string::npos) << alone.out;
  // A stoplist named is still read.
  fixture::write_file(file("terms.txt"), "ACME\n");
  const Outcome named = run({"--no-user-files", "--terms-file", "terms.txt", "src/a.pdf"});
  EXPECT_NE(named.out.find("hits: ACMEx1"), std::string::npos) << named.out;
}

TEST_F(CliClusterTest, ARerunSkipsOnlyWhatIsDoneForThisSourceAndJob) {
  const std::vector<std::string> job = {"--terms",     "ACME",         "--files-from",
                                        "list",        "--jsonl",      "lines.jsonl",
                                        "--skip-done", "--output-dir", "out"};
  const auto run_with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), job.begin(), job.end());
    return run(more);
  };
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(run_with({}).out, "VERIFY PASS"), 4u);
  // A copy written again is a new file moved over the name.
  const auto inode = [&](const char* name) {
    struct stat st {};
    return stat(file(name).c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto first_copy = inode("out/src/a_CONFIDENTIAL.pdf");
  const Outcome again = run_with({});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(count(again.out, "SKIP (done): "), 4u) << again.out;
  EXPECT_EQ(count(again.out, "VERIFY"), 0u) << again.out;
  EXPECT_EQ(inode("out/src/a_CONFIDENTIAL.pdf"), first_copy);

  // A changed source and a removed copy are done again; the rest is skipped.
  fixture::PdfBuilder newer;
  newer.add_page().content = fixture::text(72, 500, 12, "ACME revised");
  newer.save(file("src/p1/b.pdf"));
  fs::remove(file("out/src/p1/c_CONFIDENTIAL.pdf"));
  const Outcome partly = run_with({});
  EXPECT_EQ(count(partly.out, "SKIP (done): "), 2u) << partly.out;
  EXPECT_NE(partly.out.find("b_CONFIDENTIAL.pdf  strip["), std::string::npos) << partly.out;
  EXPECT_NE(partly.out.find("c_CONFIDENTIAL.pdf  strip["), std::string::npos) << partly.out;

  // Other options make other copies: everything is done again.
  EXPECT_EQ(count(run_with({"--strip", "none"}).out, "VERIFY PASS"), 4u);

  // However often a file was done, the merged report holds it once, in the list's order.
  const Outcome merged = run({"--merge-reports", "lines.jsonl"});
  EXPECT_EQ(merged.status, 0) << merged.err;
  const Json report = Json::parse(merged.out);
  ASSERT_EQ(report["files"].size(), 4u);
  EXPECT_EQ(report["files"][3]["source"]["path"], "src/p2/d.pdf");
  EXPECT_EQ(report["files"][3]["strip"], "none");
  // The report never takes the place of the lines it is merged from.
  const std::string lines = fixture::read_file(file("lines.jsonl"));
  const Outcome over = run({"--merge-reports", "--report", "lines.jsonl", "lines.jsonl"});
  EXPECT_EQ(over.status, 1);
  EXPECT_NE(over.err.find("--report lines.jsonl is a file this run reads"), std::string::npos)
      << over.err;
  EXPECT_EQ(fixture::read_file(file("lines.jsonl")), lines);
}

// Every copy under the folder, by its path there.
std::vector<std::string> copies_in(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().filename().string().find("_CONFIDENTIAL") != std::string::npos)
      found.push_back(entry.path().lexically_relative(folder).string());
  std::sort(found.begin(), found.end());
  return found;
}

// A plan made for an output folder says where each copy goes, and is carried out there only.
TEST_F(CliClusterTest, APlanMadeWithAnOutputFolderWritesItsCopiesThereOnly) {
  std::map<std::string, std::string> sources;
  for (const char* name : {"src/a.pdf", "src/p1/b.pdf", "src/p1/c.pdf", "src/p2/d.pdf"})
    sources[name] = fixture::read_file(file(name));
  const Outcome planned = run(
      {"--terms", "ACME;Site 7", "--output-dir", "out", "--plan-out", "plan.json", "-r", "src"});
  ASSERT_EQ(planned.status, 0) << planned.err;
  EXPECT_NE(planned.out.find("b_CONFIDENTIAL.pdf  strip["), std::string::npos) << planned.out;
  const std::vector<std::string> copies = {"out/a_CONFIDENTIAL.pdf", "out/p1/b_CONFIDENTIAL.pdf",
                                           "out/p1/c_CONFIDENTIAL.pdf",
                                           "out/p2/d_CONFIDENTIAL.pdf"};
  Json plan = Json::parse(fixture::read_file(file("plan.json")));
  ASSERT_EQ(plan["files"].size(), 4u);
  std::vector<std::string> placed;
  for (const Json& f : plan["files"]) placed.push_back(f["copy"]);
  std::sort(placed.begin(), placed.end());
  EXPECT_EQ(placed, copies);
  EXPECT_EQ(copies_in(dir_.path()), std::vector<std::string>{}) << "planning writes no copy";

  // Carried out anywhere but under the folder it places its copies in, it is refused whole.
  Json escaping = plan;
  escaping["files"][1]["copy"] = "out/../escaped_CONFIDENTIAL.pdf";
  fixture::write_file(file("escaping.json"), escaping.dump());
  const struct {
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {{"--plan", "plan.json"}, "at out/"},
      {{"--plan", "plan.json"}, "under an output folder: name it with --output-dir"},
      {{"--plan", "plan.json", "--output-dir", "elsewhere"}, "outside the output folder elsewhere"},
      {{"--plan", "plan.json", "--output-dir", "out/p1"}, "outside the output folder out/p1"},
      {{"--plan", "escaping.json", "--output-dir", "out"},
       "at out/../escaped_CONFIDENTIAL.pdf, outside the output folder out"},
  };
  for (const auto& c : refused) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.says;
    EXPECT_NE(r.err.find("PlanError: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.says << ": " << r.err;
    EXPECT_EQ(copies_in(dir_.path()), std::vector<std::string>{}) << c.says;
    EXPECT_FALSE(exists("elsewhere")) << c.says;
  }

  const Outcome applied = run({"--plan", "plan.json", "--output-dir", "out", "-j", "2"});
  EXPECT_EQ(applied.status, 0) << applied.err;
  EXPECT_NE(applied.out.find("   VERIFY PASS"), std::string::npos) << applied.out;
  EXPECT_EQ(copies_in(dir_.path()), copies);
  for (const auto& [name, bytes] : sources)
    EXPECT_EQ(fixture::read_file(file(name)), bytes) << name;

  // A plan that places no copy (as a stored one made without a folder) takes the folder named.
  for (Json& f : plan["files"]) f.erase("copy");
  fixture::write_file(file("plan.json"), plan.dump());
  const Outcome beside = run({"--plan", "plan.json", "--output-dir", "later"});
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_EQ(copies_in(dir_.path() / "later"),
            (std::vector<std::string>{"src/a_CONFIDENTIAL.pdf", "src/p1/b_CONFIDENTIAL.pdf",
                                      "src/p1/c_CONFIDENTIAL.pdf", "src/p2/d_CONFIDENTIAL.pdf"}));
  EXPECT_EQ(copies_in(dir_.path() / "src"), std::vector<std::string>{});
}

// The shares of a list, run one after the other, make the copies and report of one run.
TEST_F(CliClusterTest, TheSharesOfAListMakeWhatOneRunMakes) {
  fixture::write_file(file("list"), listed_ + "src/gone.pdf\n");
  const Outcome whole = run({"--terms", "ACME;Site 7", "--files-from", "list", "-j", "4",
                             "--output-dir", "whole", "--report", "whole.json"});
  EXPECT_EQ(whole.status, 2);
  std::vector<std::string> merge = {"--merge-reports", "--report", "merged.json"};
  std::vector<std::string> all_but_the_first_share = {"--merge-reports"};
  for (int i = 1; i <= 3; ++i) {
    const std::string lines = "shard" + std::to_string(i) + ".jsonl";
    run({"--terms", "ACME;Site 7", "--files-from", "list", "--shard", std::to_string(i) + "/3",
         "--output-dir", "out", "--jsonl", lines});
    merge.push_back(lines);
    if (i > 1) all_but_the_first_share.push_back(lines);
  }
  ASSERT_FALSE(fixture::read_file(file("shard1.jsonl")).empty()) << "the first share has files";
  const Outcome merged = run(merge);
  EXPECT_EQ(merged.status, 2) << merged.err;  // the missing file is in the report
  Json a = Json::parse(fixture::read_file(file("whole.json")))["files"];
  Json b = Json::parse(fixture::read_file(file("merged.json")))["files"];
  ASSERT_EQ(a.size(), 5u);
  ASSERT_EQ(b.size(), 5u);
  for (Json* files : {&a, &b}) {
    for (Json& f : *files) {
      if (!f["copy"].is_object()) continue;
      const std::string path = f["copy"]["path"];
      f["copy"] = path.substr(path.find('/'));  // the digest differs by the copy's /ID
    }
  }
  EXPECT_EQ(a, b);
  // Missing lines of a task make no report.
  const Outcome short_of_one = run(all_but_the_first_share);
  EXPECT_EQ(short_of_one.status, 1);
  EXPECT_NE(short_of_one.err.find("lack"), std::string::npos) << short_of_one.err;
}

}  // namespace
