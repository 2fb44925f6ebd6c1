// The run button, and what the batch's worker tells the window.
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <variant>

#include "common/dialogs.h"
#include "inkveil/batch.h"
#include "inkveil/result_lookup.h"
#include "inkveil/strip_value.h"
#include "inkveil/text_fill.h"
#include "inkveil/texts.h"
#include "inkveil/utf8_path.h"
#include "main/batch_worker.h"
#include "main/fraction_slider.h"
#include "main/main_window.h"

namespace inkveil {

namespace {
// How the summaries name the copies, whatever the suffix.
constexpr const char* kCopiesName = "*_CONFIDENTIAL.pdf";
// The bar's whole range: fine enough that each page of a long file moves it.
constexpr int kProgressScale = 10000;
}  // namespace

std::string MainWindow::strip_value() const {
  return inkveil::strip_value(strip_radio_, strip_fraction());
}

void MainWindow::on_run() {
  if (busy_) return;
  if (files_.empty()) {
    dialogs::info(this, QString::fromStdString(t("no_files")));
    return;
  }
  // A review plans or writes a copy that the batch would write too.
  if (review_at_work()) {
    dialogs::info(this, QString::fromStdString(t("review_busy")));
    return;
  }
  // After a stop, the files it left undone (and those added since) can be run alone.
  const std::vector<std::string> undone = files_left_undone(files_, not_done_, results_);
  const bool only_undone =
      !undone.empty() && undone.size() < files_.size() &&
      dialogs::ask_yes_no(this, QString::fromStdString(fill_numbers(
                                    t("run_not_done"), {static_cast<long long>(undone.size())})));
  batch_files_ = only_undone ? undone : files_;
  busy_ = true;
  w_.run->setEnabled(false);
  w_.review->setEnabled(false);
  w_.stop->setEnabled(true);
  lock_list(true);

  settings_["strip"] = strip_radio_;
  settings_["strip_frac"] = strip_fraction();
  store_reading_choices(settings_, ocr_choice(), images_choice());
  save_config(settings_);

  progress_ = BatchProgress(batch_work(batch_files_));
  stop_ = std::stop_source();
  try {
    start_batch_worker(mailbox_, batch_files_, strip_value(), {ocr_choice(), images_choice()},
                       stop_.get_token());
  } catch (const std::exception& e) {
    // Without a worker nothing would ever end the batch.
    end_batch();
    dialogs::error(this, QString::fromStdString(diagnostic(e)));
    return;
  }
}

void MainWindow::on_stop() {
  if (!busy_ || stop_.stop_requested()) return;
  stop_.request_stop();
  w_.stop->setEnabled(false);
  show_status([] { return t("stopping"); });
}

void MainWindow::take(BatchEvent event) {
  if (event_hook_) event_hook_(event);
  std::visit([this](auto& e) { take_event(std::move(e)); }, event);
}

// Once stopping, the status line waits for the outcome rather than showing steps that the
// worker reported before it heard the stop.
void MainWindow::take_event(batch_event::Progress e) {
  // The batch has read its terms and starts on its first file: no row is left undone any
  // more. Each row keeps the last batch's outcome until its file is done again, so that a
  // preview meanwhile shows the copy that was checked.
  if (e.index == 0 && busy_) {
    not_done_.clear();
    refresh_rows();
  }
  progress_.files(e.index, e.count);
  show_progress();
  if (!stop_.stop_requested())
    show_status([i = e.index, n = e.count] { return fill_numbers(t("running"), {i, n}); });
}

void MainWindow::take_event(batch_event::Steps e) {
  progress_.steps(e.index, e.done, e.total);
  show_progress();
  if (!stop_.stop_requested())
    show_status(
        [i = e.index, n = e.count, done = e.done, total = e.total, name = file_name_of(e.file)] {
          // Isolated in the language current when shown, which may change meanwhile.
          return fill_text(fill_numbers(t("running_step"), {i, n, done, total}), isolated(name));
        });
}

void MainWindow::take_event(batch_event::FileDone e) {
  const auto same = std::find_if(results_.begin(), results_.end(),
                                 [&](const redact::Result& r) { return r.src == e.record.src; });
  if (same != results_.end()) {
    *same = std::move(e.record);
  } else {
    results_.push_back(std::move(e.record));
  }
  refresh_rows();
}

void MainWindow::take_event(batch_event::Done e) {
  const std::vector<redact::Result> records = std::move(e.records);
  // A batch of the files a stop left undone adds to what the batch before did.
  forget_batch_results();
  results_.insert(results_.end(), records.begin(), records.end());
  not_done_ = {e.not_done.begin(), e.not_done.end()};
  end_batch();
  const long long problems =
      std::count_if(records.begin(), records.end(), [](const redact::Result& r) { return !r.ok; });
  const long long count = static_cast<long long>(records.size());
  // The first file that could not be processed, and why; the others' when their rows are
  // selected.
  const auto failed = std::find_if(records.begin(), records.end(), redact::is_error_record);
  const std::optional<redact::Result> first_failed =
      failed != records.end() ? std::optional<redact::Result>(*failed) : std::nullopt;
  const auto reason = [first_failed] {
    return first_failed ? "   " + not_processed_text(*first_failed) : std::string();
  };
  if (e.not_done.empty()) {
    show_status([=] {
      return isolated_in(fill_numbers(t("done"), {count, problems}), kCopiesName) + reason() +
             "   " + t("reminder");
    });
  } else {
    const long long batch = e.count;
    show_status([=] {
      return isolated_in(fill_numbers(t("stopped"), {count, batch, problems}), kCopiesName) +
             reason() + "   " + t("reminder");
    });
  }
  refresh_rows();
}

void MainWindow::take_event(batch_event::Failed e) {
  // A stop asked for as the batch failed: the failure, not the stop, is what it came to.
  const bool stopping = stop_.stop_requested();
  end_batch();
  if (stopping) reset_status();
  dialogs::error(this, QString::fromStdString(e.diagnostic));
}

void MainWindow::forget_batch_results() {
  if (batch_files_.empty() || batch_files_ == files_) {
    results_.clear();  // a whole run replaces the outcome whole
    return;
  }
  const std::set<std::string> batch(batch_files_.begin(), batch_files_.end());
  std::erase_if(results_, [&](const redact::Result& r) { return batch.contains(r.src); });
}

void MainWindow::end_batch() {
  busy_ = false;
  lock_list(false);
  w_.run->setEnabled(true);
  w_.review->setEnabled(!planning_);
  w_.stop->setEnabled(false);
}

void MainWindow::lock_list(bool locked) {
  // The rows must stay the files the batch is writing copies of.
  for (QWidget* control : {static_cast<QWidget*>(w_.add), static_cast<QWidget*>(w_.add_folder),
                           static_cast<QWidget*>(w_.clear)})
    control->setEnabled(!locked);
  w_.remove_row->setEnabled(!locked);
}

void MainWindow::show_progress() {
  w_.progress->setMaximum(kProgressScale);
  w_.progress->setValue(static_cast<int>(std::lround(progress_.fraction() * kProgressScale)));
}

void MainWindow::set_event_hook(std::function<void(const BatchEvent&)> hook) {
  event_hook_ = std::move(hook);
}

}  // namespace inkveil
