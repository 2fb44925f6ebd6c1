// The commands that act on the selected row, and the stoplist button.
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>
#include <QUrl>

#include "dialogs.h"
#include "inkveil/texts.h"
#include "main_window.h"
#include "preview_window.h"
#include "result_lookup.h"
#include "stoplist_editor.h"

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
  // take it; the desktop's handlers want it whole. One that is gone is the shell's business.
  const QString absolute = QFileInfo(QString::fromStdString(folder)).absoluteFilePath();
  QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
}

void MainWindow::on_stoplist() { open_stoplist_editor(this); }

}  // namespace inkveil
