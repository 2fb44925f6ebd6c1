#pragma once
// A term the check reads in what a page of the copy shows, which the planner's reading missed
// (the copy's render differs from the source's around its marks): marked where the check read
// it, so that the copy is written again without it rather than sent out leaking.
#include <vector>

#include "redact_pdf/plan.h"
#include "redact_pdf/result.h"

namespace redact {

// Adds to the plan a hit for each leak read in a page's drawing, with the margin of every term
// mark, except where the reviewer kept an occurrence of that term (a rejected hit there) or a
// hit of it stands already. Returns whether it added any.
bool mark_drawn_leaks(FilePlan& plan, const std::vector<LeakPlace>& places);

}  // namespace redact
