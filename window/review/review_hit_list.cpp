/*
 * Fills the review's tree with a row per hit and finds, reads and filters those rows. Each row
 * carries its zero-based page and hit indices as item data, which hit_row and hit_of_row use
 * instead of the row's position or text. filter_hit_list hides rows without removing them, so a
 * hidden row can still be found.
 */
#include "review/review_hit_list.h"

#include <QTreeWidget>
#include <cstddef>
#include <map>

#include "inkveil/pattern_names.h"
#include "inkveil/texts.h"
#include "review/review_widgets.h"

namespace inkveil {

namespace {

// Both are stored on the kHitTerm column, and have to be read from that column again.
constexpr int kPageRole = Qt::UserRole;
constexpr int kHitRole = Qt::UserRole + 1;
const QColor kKeptColour(0xb0, 0x00, 0x20);

QString text_of(const char* key) { return QString::fromStdString(t(key)); }

}  // namespace

// Clearing deletes the old items, so row pointers taken earlier are no longer valid. The new rows
// start out visible: a filter has to be applied again after each fill.
void fill_hit_list(QTreeWidget* list, const redact::FilePlan& plan) {
  list->setHeaderLabels(
      {text_of("col_term"), text_of("col_page"), text_of("col_found"), text_of("col_state")});
  list->clear();
  // A pattern by its name, where the list gives it one; the plan keeps the pattern itself.
  const std::map<std::string, std::string> names = batch_pattern_names();
  const auto shown_term = [&names](const std::string& term) {
    const auto it = names.find(term);
    return QString::fromStdString(it == names.end() ? term : it->second);
  };
  for (std::size_t p = 0; p < plan.pages.size(); ++p) {
    const auto& hits = plan.pages[p].hits;
    for (std::size_t h = 0; h < hits.size(); ++h) {
      const redact::PlannedHit& hit = hits[h];
      auto* row = new QTreeWidgetItem(list);
      row->setText(kHitTerm, shown_term(hit.term));
      // Shown from 1, while the stored index counts from 0: the first page reads "1" and keeps 0.
      row->setText(kHitPage, QString::number(p + 1));
      row->setText(kHitFound,
                   text_of(hit.found_by == redact::FoundBy::Ocr ? "found_ocr" : "found_text"));
      row->setText(kHitState, text_of(hit.rejected ? "hit_kept" : "hit_covered"));
      row->setData(kHitTerm, kPageRole, static_cast<int>(p));
      row->setData(kHitTerm, kHitRole, static_cast<int>(h));
      if (hit.rejected)
        for (int column = 0; column < kHitColumns; ++column)
          row->setForeground(column, kKeptColour);
    }
  }
}

// Takes zero-based indices: page 0 and hit 2 mean the third hit of the first page.
QTreeWidgetItem* hit_row(QTreeWidget* list, int page, int hit) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    if (hit_of_row(row) == std::pair(page, hit)) return row;
  }
  return nullptr;
}

std::pair<int, int> hit_of_row(const QTreeWidgetItem* row) {
  return {row->data(kHitTerm, kPageRole).toInt(), row->data(kHitTerm, kHitRole).toInt()};
}

// The term is matched as shown, so a named pattern is found by its name. The page has to match
// whole: "1" does not bring up page 10 by its number.
void filter_hit_list(QTreeWidget* list, const QString& filter) {
  const QString wanted = filter.trimmed();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    const bool shown = wanted.isEmpty() ||
                       row->text(kHitTerm).contains(wanted, Qt::CaseInsensitive) ||
                       row->text(kHitPage) == wanted;
    row->setHidden(!shown);
  }
}

}  // namespace inkveil
