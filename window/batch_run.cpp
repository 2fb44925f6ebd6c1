// The run button and the draining of the batch's message queue.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "batch_worker.h"
#include "dialogs.h"
#include "fraction_slider.h"
#include "handler_guard.h"
#include "inkveil/batch.h"
#include "inkveil/texts.h"
#include "main_window.h"
#include "strip_value.h"
#include "text_fill.h"

namespace inkveil {

namespace {
constexpr int kPollMs = 150;
}  // namespace

// The qualified name is needed: inside the class a bare strip_value finds this member, which hides
// the free function.
std::string MainWindow::strip_value() const {
  return inkveil::strip_value(strip_radio_, strip_fraction());
}

void MainWindow::on_run() {
  // busy_ stays set until apply() handles "done" or "err", so a second click cannot start another
  // batch on the same queue.
  if (busy_) return;
  if (files_.empty()) {
    dialogs::info(this, QString::fromStdString(t("no_files")));
    return;
  }
  busy_ = true;
  w_.run->setEnabled(false);

  // Stored before the worker starts, because run_batch() calls load_config() on its own thread.
  settings_["strip"] = strip_radio_;
  settings_["strip_frac"] = strip_fraction();
  save_config(settings_);

  try {
    start_batch_worker(queue_, files_, strip_value());
  } catch (const std::exception& e) {
    // Without a worker no message would ever end the batch.
    busy_ = false;
    w_.run->setEnabled(true);
    dialogs::error(this, QString::fromStdString(diagnostic(e)));
    return;
  }
  poll();
}

// Only "prog", "done" and "err" change the window here; a message with another tag reaches the
// hook and is then dropped.
void MainWindow::apply(Message m) {
  if (message_hook_) message_hook_(m);
  if (m.tag == "prog") {
    // A maximum of 0 would turn the bar into Qt's endless busy indicator, so a count of 0 becomes
    // 1.
    w_.progress->setMaximum(std::max(m.count, 1));
    w_.progress->setValue(m.index);
    w_.status->setText(QString::fromStdString(fill_numbers(t("running"), {m.index, m.count})));
  } else if (m.tag == "done") {
    results_ = std::move(m.records);
    busy_ = false;
    w_.run->setEnabled(true);
    const auto problems = std::count_if(results_.begin(), results_.end(),
                                        [](const redact::Result& r) { return !r.ok; });
    const long long count = static_cast<long long>(results_.size());
    w_.status->setText(
        QString::fromStdString(fill_numbers(t("done"), {count, problems}) + "   " + t("reminder")));
    refresh_tree();
  } else if (m.tag == "err") {
    busy_ = false;
    w_.run->setEnabled(true);
    dialogs::error(this, QString::fromStdString(m.text));
  }
}

// Drains what is waiting, then books the next drain only while busy_ holds, so the chain of timers
// ends once "done" or "err" is applied.
void MainWindow::poll() {
  const auto poll_again = [this] {
    if (busy_) QTimer::singleShot(kPollMs, this, [this] { guard([this] { poll(); }); });
  };
  try {
    while (auto message = queue_->take()) apply(std::move(*message));
  } catch (...) {
    // A message that failed to apply must not end the polling: busy would never clear.
    poll_again();
    // In a call from the timer, the guard() around it stops this exception before Qt's event loop.
    throw;
  }
  poll_again();
}

void MainWindow::set_message_hook(std::function<void(const Message&)> hook) {
  message_hook_ = std::move(hook);
}

}  // namespace inkveil
