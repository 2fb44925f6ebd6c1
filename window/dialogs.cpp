/*
 * Shows message boxes and file pickers, or passes the request to an installed hook. The public
 * functions test their hook first and, when it is set, return its answer without opening a dialog.
 * The hooks are function-local statics handed out by reference, so a setter replaces the stored
 * one, and setting an empty std::function brings the real dialog back.
 */
#include "dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <utility>

#include "inkveil/app_info.h"

namespace inkveil::dialogs {

namespace {

// Built on first use and empty until set_box_hook assigns to it; an empty std::function tests as
// false.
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
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void info(QWidget* parent, const QString& text) {
  if (box_hook()) {
    // A plain message has no answer, so the hook's result is dropped.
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
  // Closing the box with Escape counts as No, since No is its one rejecting button.
  return show_box(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

QStringList pick_pdf_files(QWidget* parent) {
  if (pick_hook()) return pick_hook()();
  return QFileDialog::getOpenFileNames(parent, QString(), QString(), QStringLiteral("PDF (*.pdf)"));
}

QString pick_folder(QWidget* parent) {
  if (folder_hook()) return folder_hook()();
  return QFileDialog::getExistingDirectory(parent);
}

QString pick_report_path(QWidget* parent) {
  if (save_hook()) return save_hook()();
  // The file name is just a proposal in the dialog.
  return QFileDialog::getSaveFileName(parent, QString(), QStringLiteral("inkveil_report.json"),
                                      QStringLiteral("JSON (*.json);;CSV (*.csv)"));
}

void set_box_hook(BoxHook hook) { box_hook() = std::move(hook); }
void set_pick_hook(PickHook hook) { pick_hook() = std::move(hook); }
void set_folder_hook(FolderHook hook) { folder_hook() = std::move(hook); }
void set_save_hook(SaveHook hook) { save_hook() = std::move(hook); }

}  // namespace inkveil::dialogs
