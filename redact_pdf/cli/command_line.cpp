/*
 * Turns the program's arguments into a CommandLine, or into an exit status when the run ends here.
 * Options are first declared on a CLI11 app, most of them bound to local variables; then rules
 * between options are added, the arguments are parsed, and the locals are checked and copied into
 * the result. The order matters: defaults must be set before they are captured for the help, and
 * all options must exist before their names are collected. Usage errors give status 2, refused
 * values status 1.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "redact_pdf/redact.h"
#include "redact_pdf/version.h"
#include "redact_pdf/worker_process.h"

namespace {

// The parser gives an option whose value is missing the next argument, even when that is
// another option ("--label --strip none"); that is a forgotten value, not a label.
void refuse_option_names_as_values(CLI::App& app, const std::vector<CLI::Option*>& options) {
  // Collected at the time of the call: an option added to app afterwards would still be swallowed
  // as a value.
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const auto& name : option->get_lnames()) names.push_back("--" + name);
    for (const auto& name : option->get_snames()) names.push_back("-" + name);
  }
  const CLI::Validator not_an_option(
      [names](std::string& value) -> std::string {
        for (const auto& name : names) {
          // With "--label --strip none" the value is "--strip", and with "--label --strip=none" it
          // is "--strip=none"; both are refused. A text that merely begins like an option, such as
          // "--stripes", passes.
          if (value == name || value.starts_with(name + "="))
            return "value missing before " + value;
        }
        return {};
      },
      "");
  for (CLI::Option* option : options) option->check(not_an_option);
}

// The parser would read "--name=" as "--name" and take the next argument as its value;
// an empty value after "=" is meant, as with "--name ''". Returns the arguments after the
// program name, in the reverse order the parser wants.
std::vector<std::string> reversed_arguments(int argc, char** argv) {
  std::vector<std::string> args;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") options_ended = true;
    // Holds only when the first "=" is also the last character. "--label=" has 8 characters and
    // its "=" at index 7, so it becomes "--label" and an empty argument. "--label=a=" finds index
    // 7, not 9, and stays whole. After a bare "--" the arguments are file names and are left
    // alone.
    if (!options_ended && arg.starts_with("--") && arg.find('=') == arg.size() - 1) {
      args.push_back(arg.substr(0, arg.size() - 1));
      args.emplace_back();
    } else {
      args.push_back(arg);
    }
  }
  return {args.rbegin(), args.rend()};
}

}  // namespace

std::optional<CommandLine> parse_command_line(int argc, char** argv, int* exit_status) {
  CLI::App app("Writes masked copies of PDF drawings and checks each copy for leaks.",
               "redact_pdf");
  const auto formatter = std::make_shared<CLI::Formatter>();
  app.formatter(formatter);
  // The parser keeps references to this object and to the locals below and writes through them, so
  // they must live until parse returns.
  CommandLine command;
  std::string strip = "auto";
  std::string label = "CONFIDENTIAL";
  std::vector<std::string> terms;
  std::string terms_file;
  // Starts from the engine's own default, so that the help shows it and an absent --suffix changes
  // nothing.
  std::string suffix = command.options.suffix;

  CLI::Option* strip_option = app.add_option(
      "--strip", strip,
      "auto | block | 0.xx | none: auto masks the band right of the title block's edge; block "
      "the title block and the other identity boxes themselves (auto's band where it finds "
      "none and auto finds an edge, else none); 0.xx the band from that fraction of the page "
      "width; none no strip");
  CLI::Option* label_option =
      app.add_option("--label", label, "text printed on the strip mask; \"\" = no label");
  // Bound to a vector, this option would by default also take the arguments that follow its value,
  // file names included. The expected(1) and allow_extra_args(false) set further down hold it,
  // like --pattern, to one value each time it is given.
  CLI::Option* terms_option = app.add_option("--terms", terms);
  CLI::Option* terms_file_option = app.add_option("--terms-file", terms_file);
  CLI::Option* suffix_option = app.add_option("--suffix", suffix);
  std::string patterns_file;
  CLI::Option* patterns_file_option =
      app.add_option("--patterns-file", patterns_file,
                     "file of pattern terms (ICU regular expressions), one a line, # = comment");
  CLI::Option* pattern_option = app.add_option(
      "--pattern", command.patterns,
      "one pattern term (ICU regular expression), matched on the case-folded text; may be "
      "given again for more");
  CLI::Option* jobs_option =
      app.add_option("-j,--jobs", command.jobs,
                     "threads of the run: files redacted at once, and the spare ones "
                     "on the pages of a file")
          ->check(CLI::Range(1, 1024))
          ->capture_default_str();
  std::string images = "remove";
  CLI::Option* images_option = app.add_option(
      "--images", images,
      "remove | pixels: an image a mark touches goes whole, or only its pixels under the marks "
      "are blanked");
  std::string ocr = "on";
  CLI::Option* ocr_option =
      app.add_option("--ocr", ocr, "on | off: read the text that is drawn (outlines, scans) too");
  // The engine's default is put here for the help text; the value is passed on only when the
  // option was given.
  int time_limit = static_cast<int>(redact::DEFAULT_FILE_TIME_LIMIT.count());
  CLI::Option* time_limit_option =
      app.add_option("--time-limit", time_limit,
                     "seconds a file may go without finishing a page before it is given up as "
                     "a hang")
          ->check(CLI::Range(1, 1000000))
          ->capture_default_str();
  std::string plan_out, plan;
  CLI::Option* plan_out_option = app.add_option(
      "--plan-out", plan_out,
      "FILE.json: write what would be done to each file (strip, hits) to this plan, and no "
      "copy");
  CLI::Option* plan_option = app.add_option(
      "--plan", plan,
      "FILE.json: write the copies a plan describes (edited or not); the plan names the files, "
      "terms and options");
  std::string report;
  CLI::Option* report_option = app.add_option(
      "--report", report,
      "FILE.json | FILE.csv: write the run's audit report (per file and page: strip, hits, "
      "images and other texts removed, verdict and reasons)");
  const std::vector<CLI::Option*> value_options = {
      report_option,   strip_option, label_option,         terms_option,  terms_file_option,
      suffix_option,   jobs_option,  images_option,        ocr_option,    time_limit_option,
      plan_out_option, plan_option,  patterns_file_option, pattern_option};
  // A repeated option is not an error: "--label A --label B" prints B. The loop also touches
  // --terms and --pattern, so the one that makes them take every value has to come after it.
  for (CLI::Option* option : value_options) {
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  // Every --terms and --pattern counts: a term dropped because it came in an earlier --terms
  // would be neither masked nor checked, and its copy reported clean.
  for (CLI::Option* option : {terms_option, pattern_option})
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->expected(1)
        ->allow_extra_args(false);
  // Stores the current value of each variable as the default shown in the help, so it must run
  // before parsing changes them. The jobs and time limit options do the same where they are
  // declared.
  for (CLI::Option* option :
       {strip_option, label_option, suffix_option, images_option, ocr_option}) {
    option->capture_default_str();
  }
  CLI::Option* recursive_option =
      app.add_flag("-r,--recursive", command.recursive,
                   "a folder named gives every PDF below it, not only those directly in it");
  CLI::Option* files_option =
      app.add_option("files", command.files, "source PDF files, or folders of them")
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // An exclusion works in both directions, and breaking it is a usage error with status 2.
  plan_out_option->excludes(plan_option);
  // Planning writes no copy, so there is nothing to report on: a report asked for would be
  // silently missing.
  plan_out_option->excludes(report_option);
  // A plan carries its files and what their copies get; anything given beside it would be
  // silently ignored.
  for (CLI::Option* option :
       {files_option, strip_option, label_option, terms_option, terms_file_option, suffix_option,
        images_option, ocr_option, patterns_file_option, pattern_option, recursive_option})
    plan_option->excludes(option);
  app.set_version_flag("--version", redact::ENGINE_VERSION);
  // Added after the options above, as some of these exclude them, and before the name check below,
  // so that their names are known to it as well.
  const std::vector<CLI::Option*> batch_value_options = add_batch_options(app, command.batch);
  refuse_option_names_as_values(app, value_options);
  refuse_option_names_as_values(app, batch_value_options);

  // CallForHelp and CallForVersion derive from ParseError, so their handlers must stand before the
  // general one; otherwise asking for help would end as a usage error.
  try {
    auto args = reversed_arguments(argc, argv);
    app.parse(args);
    // Sources can come from three places, so the positional cannot simply be marked as required.
    // Thrown inside the try, the error gets the same usage text and status as the parser's own. A
    // run that merges reports must name its files under the same rule.
    if (plan_option->count() == 0 && files_option->count() == 0 && !command.batch.files_from)
      throw CLI::RequiredError("files");
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    *exit_status = 0;
    return std::nullopt;
  } catch (const CLI::CallForVersion&) {
    std::cout << redact::ENGINE_VERSION << '\n';
    *exit_status = 0;
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    std::cerr << formatter->make_usage(&app, app.get_name()) << "error: " << e.what()
              << "\nRun with --help for the list of options.\n";
    *exit_status = 2;
    return std::nullopt;
  }

  // A choice the engine takes as a type of its own is checked here, and refused as the engine
  // refuses a strip mode it cannot read: nothing has been read or written yet.
  const auto refuse = [&](const std::string& message) {
    std::cerr << "ValueError: " << message << '\n';
    *exit_status = 1;
  };
  // Checked before the mapping below, which would otherwise turn a misspelt choice into Remove
  // without a word.
  if (images == "remove" || images == "pixels") {
    command.options.images =
        images == "pixels" ? redact::ImageHandling::Pixels : redact::ImageHandling::Remove;
  } else {
    refuse("--images must be remove or pixels, not '" + images + "'");
    return std::nullopt;
  }
  if (ocr == "on" || ocr == "off") {
    command.options.ocr = ocr == "on";
  } else {
    refuse("--ocr must be on or off, not '" + ocr + "'");
    return std::nullopt;
  }
  // Yields the reason when the suffix is refused and nothing when it is acceptable.
  if (const auto refusal = redact::suffix_refusal(suffix)) {
    refuse(*refusal);
    return std::nullopt;
  }
  command.options.strip = strip;
  command.options.label = label;
  command.options.suffix = suffix;
  // The count decides, not the text: --terms "" sets the terms to an empty text, while leaving the
  // option out keeps options.terms as it was.
  if (terms_option->count() > 0) {
    std::string joined;
    // Joins with ";" in the order given: --terms A --terms "B;C" becomes "A;B;C". No separator is
    // put in front while the joined text is still empty.
    for (const std::string& t : terms) joined += (joined.empty() ? "" : ";") + t;
    command.options.terms = joined;
  }
  if (terms_file_option->count() > 0) command.options.terms_file = terms_file;
  // Must follow the line above, so that a --terms-file the user gave wins over --no-user-files.
  if (command.batch.no_user_files && !command.options.terms_file) command.options.terms_file = "";
  // The reason has been printed by the call, so only the status is set here.
  if (!finish_batch_options(command.batch)) {
    *exit_status = 2;
    return std::nullopt;
  }
  // From here on each field stays absent unless its option was given, which is how run() tells
  // which kind of run is wanted and whether a time limit has to be passed to the worker.
  if (time_limit_option->count() > 0) command.time_limit = time_limit;
  if (plan_out_option->count() > 0) command.plan_out = plan_out;
  if (plan_option->count() > 0) command.plan = plan;
  if (report_option->count() > 0) command.report = report;
  if (patterns_file_option->count() > 0) command.patterns_file = patterns_file;
  return command;
}
