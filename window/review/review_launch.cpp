// The review button: the selected file planned off the window thread, its review window, and
// the record of the copy it writes.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <variant>

#include "common/dialogs.h"
#include "inkveil/batch.h"
#include "inkveil/leak_text.h"
#include "inkveil/pattern_names.h"
#include "inkveil/result_lookup.h"
#include "inkveil/text_fill.h"
#include "inkveil/texts.h"
#include "inkveil/utf8_path.h"
#include "main/main_window.h"
#include "redact_pdf/redact.h"
#include "review/review_task.h"
#include "review/review_window.h"

namespace inkveil {

void MainWindow::on_review() {
  // A batch writes the same copies: the review waits for it (the button is off meanwhile).
  if (planning_ || busy_) return;
  const auto row = selected_row();
  if (!row || *row < 0 || static_cast<std::size_t>(*row) >= files_.size()) {
    dialogs::info(this, QString::fromStdString(t("pick_file")));
    return;
  }
  const std::string src = files_[static_cast<std::size_t>(*row)];
  auto mailbox = Mailbox<PlanEvent>::open(this, [this](PlanEvent event) {
    if (const auto* steps = std::get_if<batch_event::Steps>(&event)) {
      // The bar is the batch's while one runs.
      if (!busy_) {
        w_.progress->setMaximum(std::max(steps->total, 1));
        w_.progress->setValue(steps->done);
      }
      const std::string numbers = fill_numbers(t("review_planning"), {steps->done, steps->total});
      w_.status->setText(
          QString::fromStdString(fill_text(numbers, isolated(file_name_of(steps->file)))));
      return;
    }
    planning_ = false;
    w_.review->setEnabled(!busy_);
    if (!busy_ && w_.progress->maximum() == 0) w_.progress->setRange(0, 1);
    reset_status();
    if (auto* planned = std::get_if<Planned>(&event)) {
      const std::string src = planned->plan.src;
      ReviewWindow* review =
          open_review(this, std::move(planned->plan),
                      [this](const redact::Result& record) { take_review_result(record); });
      // A file whose copy leaked opens on the first page that still showed a term.
      for (const redact::Result& r : results_)
        if (r.src == src && !r.ok)
          if (const auto page = first_leak_page(r)) review->show_page(*page);
    } else if (const auto* failed = std::get_if<batch_event::Failed>(&event)) {
      dialogs::error(this, QString::fromStdString(failed->diagnostic));
    }
  });
  try {
    start_review_plan(mailbox, src, strip_value(), {ocr_choice(), images_choice()});
  } catch (const std::exception& e) {
    dialogs::error(this, QString::fromStdString(diagnostic(e, "the review")));
    return;
  }
  planning_ = true;
  w_.review->setEnabled(false);
  // Said from the first moment: reading a large file can take long before its first page.
  w_.status->setText(
      QString::fromStdString(fill_text(t("review_planning_start"), isolated(file_name_of(src)))));
  if (!busy_) w_.progress->setRange(0, 0);  // busy until the pages are counted
}

bool MainWindow::review_at_work() const {
  if (planning_) return true;
  const auto reviews = findChildren<ReviewWindow*>(QString(), Qt::FindDirectChildrenOnly);
  return std::any_of(reviews.begin(), reviews.end(),
                     [](const ReviewWindow* review) { return review->applying(); });
}

void MainWindow::take_review_result(const redact::Result& written) {
  // Patterns by their names, as a batch's records have them.
  redact::Result record = written;
  name_patterns(record, batch_pattern_names());
  const bool refused = redact::is_error_record(record);
  // A refused copy wrote nothing: a copy written before stays, and so does its row.
  const bool earlier_copy =
      refused && std::any_of(results_.begin(), results_.end(), [&](const redact::Result& r) {
        return r.src == record.src && !redact::is_error_record(r);
      });
  bool found = false;
  for (redact::Result& r : results_) {
    if (r.src != record.src || earlier_copy) continue;
    r = record;
    found = true;
  }
  if (!found && !earlier_copy) results_.push_back(record);
  // A refused copy says why, as the row of a file not processed does.
  const std::string said =
      refused
          ? not_processed_text(record) + (earlier_copy ? "   " + t("review_kept_copy") : "")
          : fill_text(t("review_done"), isolated(file_name_of(record.src))) + "   " + t("reminder");
  w_.status->setText(QString::fromStdString(said));
  refresh_tree();
}

}  // namespace inkveil
