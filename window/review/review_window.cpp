/*
 * Lets the user edit a redaction plan page by page and then writes the copy from it. An edit
 * stores the old pages for undo, alters plan_, and ends in changed(), which counts it and
 * refreshes page, list and buttons. Picking a hit on the page goes through the list: the selected
 * row calls on_hit_row, which marks the hit in the view, and the view's selection is what the
 * edits act on. Applying hands a copy of the plan to a background thread, and edit counts tell
 * whether anything is still unapplied.
 */
#include "review/review_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <variant>

#include "common/dialogs.h"
#include "common/handler_guard.h"
#include "common/page_render.h"
#include "common/screen_fit.h"
#include "inkveil/batch.h"
#include "inkveil/text_fill.h"
#include "inkveil/texts.h"
#include "inkveil/utf8_path.h"
#include "redact_pdf/result.h"
#include "review/page_view.h"
#include "review/review_hit_list.h"
#include "review/review_task.h"
#include "review/review_thumbnails.h"

namespace inkveil {

namespace {

// Fine enough to read a drawing's lettering at the view's usual zooms, without pages of a
// hundred megapixels.
constexpr float kPageDpi = 150.0f;
constexpr float kLongestSide = 4000.0f;

QString text_of(const char* key) { return QString::fromStdString(t(key)); }

// An index of -1 means nothing is selected and gives nullptr, as does one past the end. The
// pointer holds only until the vector is resized or replaced.
template <typename T>
T* at_index(std::vector<T>& items, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < items.size()
             ? &items[static_cast<std::size_t>(index)]
             : nullptr;
}

// At most kPageDpi, and no side longer than kLongestSide.
PageFit page_fit() {
  // An A4 page of 595 by 842 points comes out at about 1240 by 1754 pixels. An A0 sheet, 3370
  // points long, would need 7021 pixels at 150 dpi, so there the limit of 4000 decides.
  PageFit fit;
  fit.width = fit.height = kLongestSide;
  fit.scale = kPageDpi / 72.0f;
  return fit;
}

}  // namespace

ReviewWindow::ReviewWindow(QWidget* owner, redact::FilePlan plan, ReviewApplied applied)
    : QWidget(owner, Qt::Window), plan_(std::move(plan)), on_applied_(std::move(applied)) {
  // An accepted close deletes the window, so whatever may run later has to hold it by QPointer, as
  // apply() does.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(1100, 720);
  setMinimumSize(760, 480);
  w_ = build_review_widgets(this);
  retitle();
  connect_handlers();
  add_keys();
  fill_thumbnails();
  fill_hits();
  show_page(0);
  w_.view->setFocus();
  keep_fitted(this);
}

// The reject button is left out: its caption depends on the selected hit and is set by
// update_buttons().
void ReviewWindow::retitle() {
  setWindowTitle(QString::fromStdString(fill_text(t("review_title"), file_name_of(plan_.src))));
  w_.draw->setText(text_of("review_draw"));
  w_.hit_filter->setPlaceholderText(text_of("review_filter"));
  w_.delete_box->setText(text_of("review_delete_box"));
  w_.every_page->setText(text_of("review_every_page"));
  w_.fit->setText(text_of("review_fit"));
  w_.apply->setText(text_of("review_apply"));
  w_.close->setText(text_of("review_close"));
  w_.status->setText(text_of("review_hint"));
}

void ReviewWindow::connect_handlers() {
  const auto on = [this](QPushButton* button, void (ReviewWindow::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { guard([&] { (this->*handler)(); }); });
  };
  on(w_.reject, &ReviewWindow::toggle_selected_hit);
  on(w_.delete_box, &ReviewWindow::delete_selected_box);
  on(w_.apply, &ReviewWindow::apply);
  connect(w_.close, &QPushButton::clicked, this, &QWidget::close);
  // toggled also fires when code changes the button's state, so the view's tool follows the button
  // either way.
  connect(w_.draw, &QPushButton::toggled, this, [this](bool on) {
    w_.view->set_tool(on ? PageView::Tool::draw : PageView::Tool::select);
  });
  connect(w_.zoom_in, &QPushButton::clicked, this, [this] { w_.view->zoom_by(kZoomStep); });
  connect(w_.zoom_out, &QPushButton::clicked, this, [this] { w_.view->zoom_by(1 / kZoomStep); });
  connect(w_.fit, &QPushButton::clicked, this, [this] { w_.view->fit(); });
  connect(w_.thumbnails, &QListWidget::currentRowChanged, this,
          [this](int row) { guard([&] { turn_to_page(row); }); });
  connect(w_.hit_filter, &QLineEdit::textChanged, this,
          [this](const QString& text) { guard([&] { filter_hit_list(w_.hits, text); }); });
  connect(w_.hits, &QTreeWidget::itemSelectionChanged, this,
          [this] { guard([this] { on_hit_row(); }); });

  PageView* view = w_.view;
  connect(view, &PageView::edge_dragged, this, [this](int box, BoxEdge edge, float value) {
    guard([&] { move_strip_edge(box, edge, value); });
  });
  connect(view, &PageView::box_drawn, this,
          [this](redact::PlanBox box) { guard([&] { add_box(box); }); });
  connect(view, &PageView::hit_picked, this,
          [this](int hit) { guard([&] { select_hit_in_list(page_, hit); }); });
  connect(view, &PageView::added_picked, this, [this](int added) {
    w_.hits->clearSelection();
    w_.view->set_selection({-1, added});
    update_buttons();
  });
  connect(view, &PageView::strip_picked, this, [this](int box) {
    // The list is cleared first: that can run on_hit_row, which sets a selection naming no strip
    // box and would undo the one set below.
    w_.hits->clearSelection();
    w_.view->set_selection({-1, -1, box});
    update_buttons();
  });
  connect(view, &PageView::toggle_pressed, this,
          [this] { guard([this] { toggle_selected_hit(); }); });
}

void ReviewWindow::fill_thumbnails() {
  const int count = static_cast<int>(plan_.pages.size());
  {
    // Without this, filling the list could report a current row and turn the page before the
    // window is ready.
    QSignalBlocker quiet(w_.thumbnails);
    w_.thumbnails->clear();
    for (int i = 0; i < count; ++i) new QListWidgetItem(QString::number(i + 1), w_.thumbnails);
  }
  QListWidget* list = w_.thumbnails;
  try {
    // The window is the renderer's parent, so deleting the window also stops the thread.
    new ThumbnailRenderer(this, plan_.src, count, kThumbnailWidth,
                          [list](int page, const QImage& image) {
                            QListWidgetItem* item = list->item(page);
                            if (!item) return;
                            // The same picture when selected: the list's tint would hide it.
                            const QPixmap picture = QPixmap::fromImage(image);
                            QIcon icon(picture);
                            icon.addPixmap(picture, QIcon::Selected);
                            item->setIcon(icon);
                          });
  } catch (const std::exception&) {
    // Without pictures the thumbnails still name the pages.
  }
}

void ReviewWindow::fill_hits() {
  const auto selection = w_.view->selection();
  // Rebuilding the list must not reach on_hit_row, which would drop the view's selected hit. The
  // row is found again from the selection read above.
  QSignalBlocker quiet(w_.hits);
  fill_hit_list(w_.hits, plan_);
  filter_hit_list(w_.hits, w_.hit_filter->text());
  if (QTreeWidgetItem* row = hit_row(w_.hits, page_, selection.hit)) {
    w_.hits->setCurrentItem(row);
    row->setSelected(true);
  }
}

void ReviewWindow::show_page(int page) {
  if (page < 0 || static_cast<std::size_t>(page) >= plan_.pages.size() || page == page_) return;
  // Set before anything else, because render_page() and shown() read it, and turn_to_page()
  // returns at once for the page already shown.
  page_ = page;
  render_page();
  {
    QSignalBlocker quiet(w_.thumbnails);
    w_.thumbnails->setCurrentRow(page);
  }
  w_.page_label->setText(QString::fromStdString(
      fill_numbers(t("review_page"), {page + 1, static_cast<long long>(plan_.pages.size())})));
  // A hit's index counts within its own page, so a row chosen on the page before must not stay
  // selected.
  w_.hits->clearSelection();
  update_buttons();
}

void ReviewWindow::turn_to_page(int page) {
  if (page == page_) return;
  show_page(page);
  // show_page refuses a page outside the plan, such as index 3 of three pages; the selection then
  // stays as it was.
  if (page != page_) return;
  for (int i = 0; i < w_.hits->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = w_.hits->topLevelItem(i);
    if (row->isHidden() || hit_of_row(row).first != page) continue;
    select_hit_in_list(page, hit_of_row(row).second);
    return;
  }
}

void ReviewWindow::render_page() {
  const redact::PlannedPage& planned = plan_.pages[static_cast<std::size_t>(page_)];
  QImage image;
  try {
    // The qualifier is needed: inside the class the bare name finds this member, which takes no
    // arguments.
    image = inkveil::render_page(plan_.src, page_, page_fit());
  } catch (const std::exception& e) {
    // The plan can still be reviewed over a blank page; the status says why it is blank.
    w_.status->setText(QString::fromUtf8(e.what()));
    image = QImage(1, 1, QImage::Format_RGB888);
    image.fill(Qt::white);
  }
  w_.view->show_page(image, planned);
}

// The pointer reaches into plan_.pages and is stale once restore() has replaced them; remember()
// only copies the pages and leaves it valid.
redact::PlannedPage* ReviewWindow::shown() {
  if (page_ < 0 || static_cast<std::size_t>(page_) >= plan_.pages.size()) return nullptr;
  return &plan_.pages[static_cast<std::size_t>(page_)];
}

// Selecting the row fires on_hit_row, and that is what marks the hit on the page.
void ReviewWindow::select_hit_in_list(int page, int hit) {
  if (QTreeWidgetItem* row = hit_row(w_.hits, page, hit)) {
    w_.hits->setCurrentItem(row);
    row->setSelected(true);
  }
}

void ReviewWindow::on_hit_row() {
  const auto selected = w_.hits->selectedItems();
  if (selected.isEmpty()) {
    // Rows are also cleared while a drawn box is selected, so only the hit is dropped and the
    // drawn box is kept.
    w_.view->set_selection({-1, w_.view->selection().added});
    update_buttons();
    return;
  }
  const auto [page, hit] = hit_of_row(selected.front());
  show_page(page);
  // Set after show_page, which on a change of page clears the list and so can run this method
  // again with nothing selected.
  w_.view->set_selection({hit, -1});
  w_.view->reveal(
      plan_.pages[static_cast<std::size_t>(page)].hits[static_cast<std::size_t>(hit)].box);
  update_buttons();
}

void ReviewWindow::remember() {
  // A snapshot of all pages, so one undo also takes back an edit made on every page. It must be
  // taken before the plan is touched.
  undo_.push_back(plan_.pages);
  redo_.clear();
}

// Serves both directions. With A and B in undo_ and C shown, undo moves C to redo_ and shows B,
// leaving A; redo then moves B back to undo_ and shows C.
void ReviewWindow::restore(std::vector<std::vector<redact::PlannedPage>>& from,
                           std::vector<std::vector<redact::PlannedPage>>& to) {
  if (from.empty()) return;
  to.push_back(std::move(plan_.pages));
  plan_.pages = std::move(from.back());
  from.pop_back();
  // The restored pages may hold fewer boxes, so the old indices could name another box or none.
  w_.view->set_selection({-1, -1});
  changed();
}

void ReviewWindow::undo() { restore(undo_, redo_); }

void ReviewWindow::redo() { restore(redo_, undo_); }

void ReviewWindow::move_strip_edge(int box, BoxEdge edge, float value) {
  remember();
  inkveil::move_strip_edge(plan_, page_, box, edge, value, w_.every_page->isChecked());
  changed();
}

void ReviewWindow::add_box(redact::PlanBox box) {
  redact::PlannedPage* page = shown();
  if (!page) return;
  // remember() is not used here because the box may be refused, for instance as too small. A
  // refused box must leave no undo step and must not clear redo.
  std::vector<redact::PlannedPage> before = plan_.pages;
  if (!add_drawn_box(*page, box)) return;
  undo_.push_back(std::move(before));
  redo_.clear();
  changed();
  w_.hits->clearSelection();
  // The new box is the last one: with two drawn before, its index is 2. It is selected after
  // changed(), once the view has received it.
  w_.view->set_selection({-1, static_cast<int>(page->added.size()) - 1});
  update_buttons();
}

void ReviewWindow::toggle_selected_hit() {
  redact::PlannedHit* hit = shown() ? at_index(shown()->hits, w_.view->selection().hit) : nullptr;
  if (!hit) return;
  remember();
  hit->rejected = !hit->rejected;
  changed();
}

void ReviewWindow::delete_selected_box() {
  const PageView::Selection selection = w_.view->selection();
  if (!shown()) return;
  if (at_index(shown()->added, selection.added)) {
    // Copying the pages first is what lets undo bring the box back; with nothing selected the
    // method returns without adding an undo step.
    remember();
    shown()->added.erase(shown()->added.begin() + selection.added);
  } else if (at_index(shown()->strip_boxes, selection.strip)) {
    remember();
    remove_strip_box(*shown(), selection.strip);
  } else {
    return;
  }
  // Cleared before changed(), which reads the selection for the list and the buttons. After box 1
  // of 0, 1 and 2 is erased, index 1 would name the former box 2.
  w_.view->set_selection({-1, -1});
  changed();
}

void ReviewWindow::changed() {
  // The count only rises, for undo and redo as well: an edit and its undo make 2, and the plan
  // still counts as edited.
  ++edits_;
  if (shown()) w_.view->update_plan(*shown());
  fill_hits();
  update_buttons();
}

void ReviewWindow::update_buttons() {
  const auto selection = w_.view->selection();
  const redact::PlannedPage* page = shown();
  const bool hit =
      page && selection.hit >= 0 && static_cast<std::size_t>(selection.hit) < page->hits.size();
  const bool kept = hit && page->hits[static_cast<std::size_t>(selection.hit)].rejected;
  w_.reject->setText(text_of(kept ? "review_restore" : "review_reject"));
  w_.reject->setEnabled(hit);
  w_.delete_box->setEnabled(selection.added >= 0 || selection.strip >= 0);
  w_.apply->setEnabled(!applying_);
}

void ReviewWindow::apply() {
  if (applying_) return;
  // The owner hears of the copy even when this window was closed meanwhile.
  QPointer<ReviewWindow> self(this);
  QWidget* owner = parentWidget() ? parentWidget() : this;
  // Opened on the owner, so events still arrive once this window is gone. The callback is copied
  // into the lambda for the same reason, and self turns null when the window is deleted.
  auto mailbox = Mailbox<ApplyEvent>::open(owner, [self, applied = on_applied_](ApplyEvent event) {
    if (const auto* steps = std::get_if<batch_event::Steps>(&event)) {
      if (!self) return;
      // A total of 0 would give the range 0 to 0, which Qt shows as a busy bar.
      self->w_.progress->setRange(0, std::max(steps->total, 1));
      self->w_.progress->setValue(steps->done);
      self->w_.status->setText(
          QString::fromStdString(fill_numbers(t("review_applying"), {steps->done, steps->total})));
    } else if (const auto* done = std::get_if<batch_event::FileDone>(&event)) {
      if (applied) applied(done->record);
      if (self) self->applied_record(done->record);
    }
  });
  try {
    // The thread gets its own copy of the plan, so edits made from now on do not reach the file
    // being written.
    start_review_apply(mailbox, plan_);
  } catch (const std::exception& e) {
    dialogs::error(this, QString::fromStdString(diagnostic(e, "the review")));
    return;
  }
  // Set only once the thread has started; after a failed start the window stays ready for another
  // try.
  applying_ = true;
  // If 3 edits are applied and a fourth is made meanwhile, applied_edits_ becomes 3 while edits_
  // is 4, so edited() stays true.
  applying_edits_ = edits_;
  w_.progress->setRange(0, 1);
  w_.progress->setValue(0);
  update_buttons();
}

void ReviewWindow::applied_record(const redact::Result& record) {
  applying_ = false;
  applied_.push_back(record);
  update_buttons();
  w_.progress->setValue(w_.progress->maximum());
  // An error record is kept in applied_ too, but applied_edits_ is left alone, so edits not yet in
  // a copy still count as unapplied.
  if (redact::is_error_record(record)) {
    const std::string why = redact::error_reason(record);
    w_.status->setText(QString::fromStdString(why));
    dialogs::error(this, QString::fromStdString(why));
    return;
  }
  // A copy that failed its check was written all the same, so its edits count as applied and only
  // the verdict differs.
  applied_edits_ = applying_edits_;
  const std::string verdict = t(record.ok ? "verify_ok" : "verify_fail");
  w_.status->setText(QString::fromStdString(
      fill_text(t("review_done"), isolated(file_name_of(record.dst))) + "   " + verdict));
}

void ReviewWindow::closeEvent(QCloseEvent* event) {
  bool close = true;
  guard([&] {
    // While a copy is written, what it holds is what was applied; later edits would be lost.
    const int kept = applying_ ? applying_edits_ : applied_edits_;
    close = edits_ == kept || dialogs::ask_yes_no(this, text_of("review_discard"));
  });
  if (close) {
    // With an owner, a copy being written goes on after this: the thread has its own plan, and the
    // mailbox was opened on the owner.
    event->accept();
  } else {
    event->ignore();
  }
}

// The window deletes itself when closed and goes with its owner, so a caller must not keep the
// returned pointer beyond either.
ReviewWindow* open_review(QWidget* owner, redact::FilePlan plan, ReviewApplied applied) {
  auto* window = new ReviewWindow(owner, std::move(plan), std::move(applied));
  window->show();
  return window;
}

}  // namespace inkveil
