#include "dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <utility>

#include "inkveil/app_info.h"

namespace inkveil::dialogs {

namespace {

BoxHook& box_hook() {
  static BoxHook hook;
  return hook;
}

PickHook& pick_hook() {
  static PickHook hook;
  return hook;
}

QString caption() { return QString::fromUtf8(APP); }

}  // namespace

void info(QWidget* parent, const QString& text) {
  if (box_hook()) {
    box_hook()(Kind::info, text);
    return;
  }
  QMessageBox::information(parent, caption(), text);
}

void error(QWidget* parent, const QString& text) {
  if (box_hook()) {
    box_hook()(Kind::error, text);
    return;
  }
  QMessageBox::critical(parent, caption(), text);
}

bool ask_yes_no(QWidget* parent, const QString& text) {
  if (box_hook()) return box_hook()(Kind::question, text);
  return QMessageBox::question(parent, caption(), text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

QStringList pick_pdf_files(QWidget* parent) {
  if (pick_hook()) return pick_hook()();
  return QFileDialog::getOpenFileNames(parent, QString(), QString(), QStringLiteral("PDF (*.pdf)"));
}

void set_box_hook(BoxHook hook) { box_hook() = std::move(hook); }
void set_pick_hook(PickHook hook) { pick_hook() = std::move(hook); }

}  // namespace inkveil::dialogs
