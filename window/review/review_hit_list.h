#pragma once
// The review's list of hits: one row per hit of the plan, in page order, that keeps the page
// and the hit it shows.
#include <utility>

#include "redact_pdf/plan.h"

class QString;
class QTreeWidget;
class QTreeWidgetItem;

namespace inkveil {

// Term, page number, where it was found, and whether it will be covered, in the current
// language. A kept hit's row is shown in the leak colour, as its copy will leak it.
void fill_hit_list(QTreeWidget* list, const redact::FilePlan& plan);

// The row showing hit `hit` of page `page`; nullptr when there is none.
QTreeWidgetItem* hit_row(QTreeWidget* list, int page, int hit);

// The page and hit a row shows.
std::pair<int, int> hit_of_row(const QTreeWidgetItem* row);

// Shows only the rows whose term holds `filter` (in any letter case) or whose page number is
// it; an empty filter shows every row.
void filter_hit_list(QTreeWidget* list, const QString& filter);

}  // namespace inkveil
