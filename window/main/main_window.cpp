/*
 * Builds the main window and ties its controls to the state behind them: the file list, the
 * results, the files left undone and the stored settings. Handlers change that state first and
 * then redraw from it, through refresh_tree when the list changes and refresh_rows when only
 * outcomes do. Table rows follow the order of files_, so a row number serves as an index into it.
 * While busy_ is set the list stays as it is, but the language can still change, which is why
 * texts are built again from their keys.
 */
#include "main/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>

#include "common/dialogs.h"
#include "common/handler_guard.h"
#include "common/qt_translation.h"
#include "common/screen_fit.h"
#include "inkveil/batch.h"
#include "inkveil/file_list.h"
#include "inkveil/file_rows.h"
#include "inkveil/leak_text.h"
#include "inkveil/result_lookup.h"
#include "inkveil/stored_strip.h"
#include "inkveil/strip_text.h"
#include "inkveil/strip_value.h"
#include "inkveil/texts.h"
#include "main/fraction_slider.h"
#include "main/update_notice.h"
#include "review/review_window.h"

namespace inkveil {

namespace {

QString text_of(const char* key) { return QString::fromStdString(t(key)); }

const QColor kOkColour(0x0a, 0x7a, 0x2f);
const QColor kBadColour(0xb0, 0x00, 0x20);
// A clean copy the user must still look at: amber, apart from both the green and the red.
const QColor kWarnColour(0xb3, 0x5c, 0x00);
// A file that was not processed: no verdict at all, so neither a leak's red nor a pass's green.
const QColor kErrorColour(0x6a, 0x1b, 0x9a);

// The file as the tooltip of its cell names it: whole, also when listed relative.
QString full_path(const std::string& path) {
  // A relative path is resolved against the current directory; the file need not exist.
  return QDir::toNativeSeparators(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
}

// The bad tag leaves the switch for the last return, so a value outside the enum also shows red
// rather than passing for a good outcome.
QColor row_colour(RowTag tag) {
  switch (tag) {
    case RowTag::ok:
      return kOkColour;
    case RowTag::warn:
      return kWarnColour;
    case RowTag::error:
      return kErrorColour;
    case RowTag::bad:
      break;
  }
  return kBadColour;
}

}  // namespace

// The settings are loaded first, as the language and the stored choices come from them. The
// widgets get those choices before connect_handlers runs, so that restoring them does not count as
// a change by the user and write the settings back.
MainWindow::MainWindow(const std::vector<std::string>& initial_files, bool recursive) {
  // Closing destroys the window with its previews and editors.
  setAttribute(Qt::WA_DeleteOnClose);
  setAcceptDrops(true);
  settings_ = load_config();
  set_current_lang(initial_lang(settings_));
  use_qt_translation(current_lang());
  strip_radio_ = stored_strip_radio(settings_);
  mailbox_ = Mailbox<BatchEvent>::open(this, [this](BatchEvent event) { take(std::move(event)); });

  resize(880, 560);
  setMinimumSize(760, 480);
  w_ = build_main_widgets(this);
  w_.strip_slider->set_fraction(stored_strip_fraction(settings_));
  show_strip_fraction();
  set_strip_radio(strip_radio_);
  w_.ocr->setChecked(stored_ocr(settings_));
  set_images_choice(stored_images(settings_));
  // A language outside the list gets English texts, so the selector shows English.
  w_.language->setCurrentIndex(std::max(0, language_index(current_lang())));
  keep_fitted(this);

  connect_handlers();
  start_update_notice(this);
  // Must come before add_paths: with no status text kept yet it shows the drop hint, which would
  // overwrite the note on paths not added.
  retitle();
  // The command line's paths pass the tests of adding, so what they do not give is told too.
  add_paths(initial_files, recursive);
}

// Handlers run inside guard because an exception must not pass through Qt's event loop, which does
// not support it.
void MainWindow::connect_handlers() {
  auto on = [this](QAbstractButton* button, void (MainWindow::*handler)()) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { guard([&] { (this->*handler)(); }); });
  };
  on(w_.add, &MainWindow::on_add);
  on(w_.add_folder, &MainWindow::on_add_folder);
  on(w_.clear, &MainWindow::on_clear);
  on(w_.stoplist, &MainWindow::on_stoplist);
  on(w_.run, &MainWindow::on_run);
  on(w_.stop, &MainWindow::on_stop);
  on(w_.preview, &MainWindow::on_preview);
  on(w_.open_folder, &MainWindow::on_open);
  on(w_.save_report, &MainWindow::on_save_report);
  on(w_.review, &MainWindow::on_review);
  // Qt sends activated for a choice by the user only, so setting the index in code does not run
  // on_lang.
  connect(w_.language, &QComboBox::activated, this, [this] { guard([this] { on_lang(); }); });
  connect(w_.remove_row, &QAction::triggered, this, [this] { guard([this] { on_remove(); }); });
  connect(w_.table, &QTreeWidget::itemSelectionChanged, this,
          [this] { guard([this] { on_selection(); }); });

  // Button i stands for kStripValues[i], here and in set_strip_radio, so the two orders must
  // agree.
  const auto buttons = w_.strip_buttons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    connect(buttons[i], &QRadioButton::toggled, this, [this, i](bool checked) {
      // One click toggles two buttons, the old one off and the new one on; only the second is a
      // choice to store.
      if (!checked) return;
      strip_radio_ = kStripValues[i];
      guard([this] { store_strip_choice(); });
    });
  }
  // Stored when the user lets go of it, not at every pixel of a drag.
  connect(w_.strip_slider, &FractionSlider::fraction_changed, this, [this] {
    show_strip_fraction();
    // A key press has no release of the handle to wait for, so its step is stored at once.
    if (!w_.strip_slider->isSliderDown()) guard([this] { store_strip_choice(); });
  });
  connect(w_.strip_slider, &QSlider::sliderReleased, this,
          [this] { guard([this] { store_strip_choice(); }); });
}

void MainWindow::show_strip_fraction() {
  w_.strip_slider_value->setText(QString::fromStdString(fraction_text(strip_fraction())));
}

// Writes radio and fraction together, whichever changed, so the fraction is kept while another
// strip choice is selected.
void MainWindow::store_strip_choice() {
  settings_["strip"] = strip_radio_;
  settings_["strip_frac"] = strip_fraction();
  save_config(settings_);
}

// A value that matches no button leaves them all unchecked but stays in strip_radio_, from where
// strip_value and the next save take it.
void MainWindow::set_strip_radio(const std::string& value) {
  strip_radio_ = value;
  // With no matching value no button may stay checked, which an exclusive group forbids.
  w_.strip_group->setExclusive(false);
  const auto buttons = w_.strip_buttons();
  for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(value == kStripValues[i]);
  // Exclusive again, so that the user's next click unchecks the other buttons.
  w_.strip_group->setExclusive(true);
  strip_radio_ = value;
}

// The slider's exact number, not one worked out from its position: storing an untouched fraction
// does not round it to a slider step.
double MainWindow::strip_fraction() const { return w_.strip_slider->fraction(); }

bool MainWindow::ocr_choice() const { return w_.ocr->isChecked(); }

redact::ImageHandling MainWindow::images_choice() const {
  const int index = w_.images->currentIndex();
  // The index is -1 when nothing is selected; the first choice then stands in, as it does in
  // set_images_choice for a value not in the list.
  if (index < 0 || static_cast<std::size_t>(index) >= kImageChoices.size()) return kImageChoices[0];
  return kImageChoices[static_cast<std::size_t>(index)];
}

void MainWindow::set_images_choice(redact::ImageHandling images) {
  const auto it = std::find(kImageChoices.begin(), kImageChoices.end(), images);
  w_.images->setCurrentIndex(
      it == kImageChoices.end() ? 0 : static_cast<int>(it - kImageChoices.begin()));
}

// Builds every row anew and drops the selection, which callers that want one must set again, as
// on_remove does.
void MainWindow::refresh_tree() {
  w_.table->clear();
  // An item made with the table as its parent is appended to it and owned by it; clear() deletes
  // it.
  for (const auto& row : file_rows(files_, results_)) show_row(new QTreeWidgetItem(w_.table), row);
  w_.table->clearSelection();
  w_.table->setCurrentItem(nullptr);
}

void MainWindow::refresh_rows() {
  // A differing count means the list itself changed, and only a rebuild fits. With equal counts
  // each item is refilled in place, so the selection stays on its row number.
  if (w_.table->topLevelItemCount() != static_cast<int>(files_.size())) {
    refresh_tree();
    return;
  }
  const auto rows = file_rows(files_, results_);
  for (std::size_t i = 0; i < rows.size(); ++i)
    show_row(w_.table->topLevelItem(static_cast<int>(i)), rows[i]);
}

// Fills one row from its file and, if there is one, its record. Since refresh_rows reuses items,
// everything an earlier record left is reset first; otherwise a row without a record would keep an
// old verdict, colour or tooltip.
void MainWindow::show_row(QTreeWidgetItem* item, const FileRow& row) const {
  item->setText(0, QString::fromStdString(row.name));
  item->setToolTip(0, full_path(row.path));
  item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
  item->setData(0, Qt::UserRole, QVariant());
  for (int column = 0; column < 4; ++column) {
    if (column > 0) {
      item->setTextAlignment(column, Qt::AlignCenter);
      item->setText(column, QString());
      item->setToolTip(column, QString());
    }
    item->setForeground(column, QBrush());
  }
  if (!row.record) {
    // A file that a stop left undone says so only while it has no record; an earlier outcome takes
    // precedence.
    if (not_done_.contains(row.path)) item->setText(3, text_of("not_done"));
    return;
  }
  const redact::Result& r = *row.record;
  item->setText(1, QString::fromStdString(strip_text(r.strip)));
  item->setText(2, QString::fromStdString(hits_text(r.hits)));
  const RowTag tag = row_tag(r);
  // The error tag is tested before r.ok, so a file that was not processed reads as neither passed
  // nor failed. A warn row takes its words from r.ok and is set apart by its colour.
  item->setText(3, text_of(tag == RowTag::error ? "verify_error"
                           : r.ok               ? "verify_ok"
                                                : "verify_fail"));
  item->setData(0, Qt::UserRole, QString::fromLatin1(row_tag_name(tag)));
  // A row not processed has no strip to describe, only the reason why.
  const bool failed = tag == RowTag::error;
  std::string notices = failed ? not_processed_text(r) : notices_text(r.notices, t("notices"));
  // A leak first: where the term still stands, so that the user can find it.
  if (const std::string leaks = tag == RowTag::bad ? leak_tooltip(r) : ""; !leaks.empty())
    notices = notices.empty() ? leaks : leaks + "\n\n" + notices;
  // Gives all four cells the same tooltip. Those of columns 0 to 2 are then replaced by fuller
  // ones, except that an error row keeps the bare reason in columns 1 and 2.
  for (int column = 0; column < 4; ++column) {
    item->setForeground(column, row_colour(tag));
    item->setToolTip(column, QString::fromStdString(notices));
  }
  item->setToolTip(0, full_path(row.path) + QString::fromStdString(notices_below("", notices)));
  if (!failed) {
    item->setToolTip(1, QString::fromStdString(strip_tooltip(r.strip, notices)));
    item->setToolTip(2, QString::fromStdString(hits_tooltip(r.hits, notices)));
  }
}

// The function is kept and called again after a language change, long after the caller has
// returned, so it must capture by value and look up its texts when called.
void MainWindow::show_status(std::function<std::string()> text) {
  status_text_ = std::move(text);
  w_.status->setText(QString::fromStdString(status_text_()));
}

void MainWindow::reset_status() {
  show_status([] { return t("drop_hint") + "   |   " + t("reminder"); });
}

void MainWindow::retitle() {
  setWindowTitle(text_of("title"));
  w_.add->setText(text_of("add"));
  w_.add_folder->setText(text_of("add_folder"));
  w_.clear->setText(text_of("clear"));
  w_.strip_label->setText(text_of("strip"));
  w_.strip_auto->setText(text_of("strip_auto"));
  w_.strip_block->setText(text_of("strip_block"));
  w_.strip_block->setToolTip(text_of("strip_block_tip"));
  w_.strip_manual->setText(text_of("strip_manual"));
  w_.strip_none->setText(text_of("strip_none"));
  w_.stoplist->setText(text_of("stoplist"));
  w_.ocr->setText(text_of("ocr"));
  w_.images_label->setText(text_of("images"));
  // Item i shows the text for kImageChoices[i], as images_choice maps the index back through that
  // list.
  for (std::size_t i = 0; i < kImageChoiceKeys.size(); ++i)
    w_.images->setItemText(static_cast<int>(i), text_of(kImageChoiceKeys[i]));
  w_.language_label->setText(text_of("lang"));
  w_.run->setText(text_of("run"));
  w_.stop->setText(text_of("stop"));
  w_.preview->setText(text_of("preview"));
  w_.open_folder->setText(text_of("open_folder"));
  w_.save_report->setText(text_of("save_report"));
  w_.review->setText(text_of("review"));
  w_.remove_row->setText(text_of("remove_row"));
  // The order must match the column numbers that show_row fills.
  w_.table->setHeaderLabels(
      {text_of("col_file"), text_of("col_strip"), text_of("col_hits"), text_of("col_verify")});
  // The status line says what it said, in the new language.
  if (status_text_) {
    // The parameter is a copy, so show_status can move it back into status_text_ without harm.
    show_status(status_text_);
  } else {
    reset_status();
  }
  // The cells hold translated words too, such as the verdicts.
  refresh_tree();
}

void MainWindow::on_lang() {
  const int index = w_.language->currentIndex();
  const auto& list = languages();
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
  // The language is switched before anything else, as both Qt's translation and retitle go by the
  // current one.
  set_current_lang(list[static_cast<std::size_t>(index)].code);
  use_qt_translation(current_lang());
  settings_["lang"] = current_lang();
  save_config(settings_);
  retitle();
}

void MainWindow::add_paths(const std::vector<std::string>& paths, bool recursive) {
  // Tested here and not only by disabling the buttons, as a drop also arrives through this method.
  if (busy_) return;
  const std::string suffix = job_suffix();
  std::vector<std::string> repeats;
  const auto skipped = offer_paths(files_, paths, suffix, recursive, &repeats);
  refresh_tree();
  const std::string note = not_added_note(skipped, suffix, repeats);
  // Written straight to the label and not kept in status_text_: the next status or language change
  // replaces the note.
  if (!note.empty()) w_.status->setText(QString::fromStdString(note));
}

void MainWindow::on_add() {
  std::vector<std::string> paths;
  for (const QString& path : dialogs::pick_pdf_files(this)) paths.push_back(path.toStdString());
  add_paths(paths);
}

void MainWindow::on_add_folder() {
  const QString folder = dialogs::pick_folder(this);
  // A cancelled dialog adds nothing and says nothing.
  if (!folder.isEmpty()) add_paths({folder.toStdString()});
}

void MainWindow::on_remove() {
  const std::optional<int> row = selected_row();
  if (busy_ || !row || *row < 0 || static_cast<std::size_t>(*row) >= files_.size()) return;
  // A copy, as the path is still needed once its element is erased. If the same path remains
  // listed elsewhere, its record stays.
  const std::string removed = files_[static_cast<std::size_t>(*row)];
  files_.erase(files_.begin() + *row);
  // A file no longer listed leaves the report and the files left undone too.
  if (std::find(files_.begin(), files_.end(), removed) == files_.end()) {
    std::erase_if(results_, [&](const redact::Result& r) { return r.src == removed; });
    not_done_.erase(removed);
  }
  // The rebuild drops the selection, so a row is picked again. Of three files, removing row 1
  // leaves two and selects row 1, the former row 2; removing row 2 selects row 1; removing the
  // only file gives -1 and selects nothing.
  refresh_tree();
  // The next row takes the place, so that Delete pressed again goes on down the list.
  if (const int next = std::min<int>(*row, static_cast<int>(files_.size()) - 1); next >= 0)
    w_.table->setCurrentItem(w_.table->topLevelItem(next));
}

void MainWindow::on_clear() {
  if (busy_) return;
  files_.clear();
  results_.clear();
  not_done_.clear();
  // Only the bar needs resetting, as on_run makes a new progress_ for each batch.
  w_.progress->setValue(0);
  reset_status();
  refresh_tree();
}

// Everything that can refuse comes first and the stop last, so that a close the user calls off
// leaves the batch running.
bool MainWindow::on_close() {
  const bool at_work = busy_ || review_at_work();
  if (at_work && !dialogs::ask_yes_no(this, text_of("confirm_quit"))) return false;
  // A review's edits not yet applied would go with the window: each review asks for its own.
  for (ReviewWindow* review : findChildren<ReviewWindow*>(QString(), Qt::FindDirectChildrenOnly))
    if (review->isVisible() && !review->close()) return false;
  // The file under way is abandoned as a stop would leave it, before the program ends.
  if (at_work) stop_.request_stop();
  // After this the window is destroyed and the event loop ends; main_gui then gives the worker up
  // to five seconds to heed the stop.
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Turns true only when on_close returns true, so a failure partway through leaves the window
  // open.
  bool close = false;
  guard([&] { close = on_close(); });
  if (close) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only where the drag was accepted. Links to web pages pass here as well and
  // are sorted out in dropEvent.
  if (!busy_ && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  guard([&] {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
      // A URL that is no local file would give an empty path.
      if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    }
    event->acceptProposedAction();
    add_paths(paths);
  });
}

}  // namespace inkveil
