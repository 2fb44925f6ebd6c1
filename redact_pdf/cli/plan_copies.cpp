/*
 * Decides where each copy of a plan goes, then makes the folders. place_plan_copies must run
 * first: with an output folder named, it leaves every plan with an output path, which
 * make_plan_copy_folders reads without checking.
 */
#include "plan_copies.h"

#include "redact_pdf/batch_share.h"
#include "redact_pdf/errors.h"

void place_plan_copies(std::vector<redact::FilePlan>& plans, const std::string& plan_path,
                       const std::optional<std::string>& output_folder) {
  for (redact::FilePlan& plan : plans) {
    const auto refuse = [&](const std::string& why) {
      // Reads options.output, so it may be called only once that is known to be set.
      throw redact::PlanError(plan_path + ": the plan places the copy of " + plan.src + " at " +
                              *plan.options.output + ", " + why);
    };
    if (!plan.options.output) {
      if (output_folder)
        plan.options.output =
            redact::copy_path_under(*output_folder, plan.src, plan.src, plan.options.suffix);
      continue;
    }
    // Written only where the user says copies may go, never where a plan alone names.
    if (!output_folder) refuse("under an output folder: name it with --output-dir");
    if (!redact::lies_under(*output_folder, *plan.options.output))
      refuse("outside the output folder " + *output_folder +
             ": name the folder it was planned with, or plan again");
  }
}

void make_plan_copy_folders(const std::vector<redact::FilePlan>& plans,
                            const std::optional<std::string>& output_folder) {
  if (!output_folder) return;
  redact::prepare_output_folder(*output_folder);
  // Without an output folder this is not reached, since a plan may then have no output path.
  for (const redact::FilePlan& plan : plans) redact::make_copy_folder(*plan.options.output);
}
