// The commands that act on the selected row, and the stoplist button.
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>
#include <QUrl>

#include "dialogs.h"
#include "inkveil/texts.h"
#include "main_window.h"
#include "preview_window.h"
#include "redact_pdf/audit_report.h"
#include "redact_pdf/errors.h"
#include "result_lookup.h"
#include "stoplist_editor.h"
#include "text_fill.h"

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
  if (shown && redact::is_error_record(*shown))
    w_.status->setText(QString::fromStdString(not_processed_text(*shown)));
}

void MainWindow::on_open() {
  const std::string folder = folder_to_open(result_for_selection(), files_);
  if (folder.empty()) return;
  // A folder named relative to the working directory is that folder, as the shell would
  // take it; the desktop's handlers want it whole.
  const QFileInfo where(QString::fromStdString(folder));
  const QString absolute = where.absoluteFilePath();
  // A folder that is gone is said so here: some desktops report success for any folder and
  // then fail where nobody sees it.
  if (where.isDir() && QDesktopServices::openUrl(QUrl::fromLocalFile(absolute))) return;
  const std::string shown = QDir::toNativeSeparators(absolute).toStdString();
  dialogs::error(this, QString::fromStdString(fill_text(t("open_failed"), shown)));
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
      fill_text(t("report_saved"), QDir::toNativeSeparators(path).toStdString())));
}

void MainWindow::on_stoplist() { open_stoplist_editor(this); }

}  // namespace inkveil
