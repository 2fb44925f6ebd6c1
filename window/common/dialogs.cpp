/*
 * Shows the window's message boxes and file pickers, or lets an installed hook answer in their
 * place. The three pickers share one remembered folder: each passes its result to
 * remember_folder_of(), and the next dialog opens there. Hooks and folder are static state without
 * a lock, and Qt widgets belong to the GUI thread, so calls must stay on that thread.
 */
#include "common/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <utility>

#include "inkveil/app_info.h"

namespace inkveil::dialogs {

namespace {

// Returns a reference to a static made on first use, so set_box_hook() can assign through it; the
// other hooks work alike.
BoxHook& box_hook() {
  static BoxHook hook;
  return hook;
}

PickHook& pick_hook() {
  static PickHook hook;
  return hook;
}

FolderHook& folder_hook() {
  static FolderHook hook;
  return hook;
}

SaveHook& save_hook() {
  static SaveHook hook;
  return hook;
}

// Texts are shown as they are: a diagnostic naming a file must never be read as markup.
QMessageBox::StandardButton show_box(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                     QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, QString::fromUtf8(APP), text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  // exec() runs its own event loop until the box closes, so timers and queued calls can still fire
  // while the caller waits here.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString& remembered_folder() {
  static QString folder;
  return folder;
}

// Each dialog starts where the last one ended, as a user going through one job expects.
void remember_folder_of(const QString& path, bool is_folder) {
  // A cancelled dialog gives an empty path and leaves the earlier folder in place.
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  // A picked file /jobs/a/plan.pdf gives /jobs/a, while a picked folder /jobs/a is kept whole.
  remembered_folder() = is_folder ? info.absoluteFilePath() : info.absolutePath();
}

}  // namespace

QString last_folder() { return remembered_folder(); }

void info(QWidget* parent, const QString& text) {
  if (box_hook()) {
    box_hook()(Kind::info, text);
    return;
  }
  show_box(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

void error(QWidget* parent, const QString& text) {
  if (box_hook()) {
    box_hook()(Kind::error, text);
    return;
  }
  show_box(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

bool ask_yes_no(QWidget* parent, const QString& text) {
  if (box_hook()) return box_hook()(Kind::question, text);
  // Any result but Yes, such as the box being dismissed, counts as no.
  return show_box(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

QStringList pick_pdf_files(QWidget* parent) {
  const QStringList picked = pick_hook()
                                 ? pick_hook()()
                                 : QFileDialog::getOpenFileNames(parent, QString(), last_folder(),
                                                                 QStringLiteral("PDF (*.pdf)"));
  // The first file stands for the whole pick, as the file dialog selects within one folder.
  if (!picked.isEmpty()) remember_folder_of(picked.front(), false);
  return picked;
}

QString pick_folder(QWidget* parent) {
  const QString picked = folder_hook()
                             ? folder_hook()()
                             : QFileDialog::getExistingDirectory(parent, QString(), last_folder());
  remember_folder_of(picked, true);
  return picked;
}

QString pick_report_path(QWidget* parent) {
  const QString name = QStringLiteral("inkveil_report.json");
  // Before any pick there is no folder to join, so the bare name is passed; after one in /jobs it
  // becomes /jobs/inkveil_report.json.
  const QString start = last_folder().isEmpty() ? name : QDir(last_folder()).filePath(name);
  const QString picked =
      save_hook() ? save_hook()()
                  : QFileDialog::getSaveFileName(parent, QString(), start,
                                                 QStringLiteral("JSON (*.json);;CSV (*.csv)"));
  remember_folder_of(picked, false);
  return picked;
}

// Setting an empty function brings the real boxes back, since callers test the hook before using
// it.
void set_box_hook(BoxHook hook) { box_hook() = std::move(hook); }
void set_pick_hook(PickHook hook) { pick_hook() = std::move(hook); }
void set_folder_hook(FolderHook hook) { folder_hook() = std::move(hook); }
void set_save_hook(SaveHook hook) { save_hook() = std::move(hook); }

}  // namespace inkveil::dialogs
