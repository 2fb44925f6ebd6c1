// The commands that act on the selected row, and the stoplist button.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>

#include "common/dialogs.h"
#include "common/window_thread.h"
#include "inkveil/leak_text.h"
#include "inkveil/result_lookup.h"
#include "inkveil/text_fill.h"
#include "inkveil/texts.h"
#include "main/main_window.h"
#include "platform/shell.h"
#include "preview/preview_window.h"
#include "redact_pdf/audit_report.h"
#include "redact_pdf/errors.h"
#include "stoplist/stoplist_editor.h"

namespace inkveil {

std::optional<int> MainWindow::selected_row() const {
  const auto selected = w_.table->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return w_.table->indexOfTopLevelItem(selected.front());
}

std::optional<redact::Result> MainWindow::result_for_selection() const {
  return find_result(files_, results_, selected_row());
}

void MainWindow::on_preview() {
  const auto record = result_for_selection();
  if (!record) {
    // A row that failed has nothing to show, and the user is told why rather than to pick one.
    const auto shown = row_record(files_, results_, selected_row());
    const bool failed = shown && redact::is_error_record(*shown);
    dialogs::info(this,
                  QString::fromStdString(failed ? not_processed_text(*shown) : t("pick_row")));
    return;
  }
  open_preview(this, *record);
}

void MainWindow::on_selection() {
  const auto shown = row_record(files_, results_, selected_row());
  if (!shown) return;
  if (redact::is_error_record(*shown)) {
    w_.status->setText(QString::fromStdString(not_processed_text(*shown)));
  } else if (!shown->ok) {
    show_status([record = *shown] { return leak_status(record); });
  }
}

void MainWindow::on_open() {
  const std::string folder = folder_to_open(result_for_selection(), files_);
  if (folder.empty()) return;
  const QString absolute = QFileInfo(QString::fromStdString(folder)).absoluteFilePath();
  const std::string shown = QDir::toNativeSeparators(absolute).toStdString();
  const auto say_failed = [this, shown] {
    dialogs::error(this, QString::fromStdString(fill_text(t("open_failed"), isolated(shown))));
  };
  // The desktop's opener may fail after it started (xdg-open's exit status): said here too,
  // on the window thread, while the window is there.
  QPointer<MainWindow> self(this);
  const auto failed_later = [self, say_failed] {
    // Called on the opener's thread.
    run_on_thread_of(qApp, [self, say_failed] {
      if (self) say_failed();
    });
  };
  // A folder that is gone, or a desktop without a file manager, is said so here.
  if (!redact::platform::open_folder(folder, failed_later)) say_failed();
}

void MainWindow::on_save_report() {
  if (results_.empty()) {
    dialogs::info(this, QString::fromStdString(t("no_report")));
    return;
  }
  const QString path = dialogs::pick_report_path(this);
  if (path.isEmpty()) return;
  try {
    redact::save_audit_report(path.toStdString(), results_);
  } catch (const redact::Error& e) {
    dialogs::error(this, QString::fromStdString(fill_text(t("report_failed"), e.what())));
    return;
  }
  w_.status->setText(QString::fromStdString(
      fill_text(t("report_saved"), isolated(QDir::toNativeSeparators(path).toStdString()))));
}

void MainWindow::on_stoplist() { open_stoplist_editor(this); }

}  // namespace inkveil
