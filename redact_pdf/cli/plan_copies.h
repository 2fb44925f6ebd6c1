#pragma once
// Where the copies of a plan go when it is carried out.
#include <optional>
#include <string>
#include <vector>

#include "redact_pdf/plan.h"

// Gives each plan its copy's path. A plan made with an output folder places its copies; they are
// written there only when carried out with an output folder named that holds them all. A plan
// that places none has its copies under the folder named, by their sources' paths (as for files
// named), or beside their sources without one. Throws PlanError, before anything is written,
// when a copy would land anywhere else.
void place_plan_copies(std::vector<redact::FilePlan>& plans, const std::string& plan_path,
                       const std::optional<std::string>& output_folder);

// Makes the output folder and the folders below it that the placed copies go into. Throws
// OutputError.
void make_plan_copy_folders(const std::vector<redact::FilePlan>& plans,
                            const std::optional<std::string>& output_folder);
