#pragma once
// The review of one file before its copy is written: its pages with the planned strip, hits,
// drawn boxes and the file's own redactions; the strip's edges moved, hits rejected or
// restored, boxes drawn and deleted; then the copy written from the edited plan.
#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "inkveil/plan_edits.h"
#include "redact_pdf/plan.h"
#include "redact_pdf/result.h"
#include "review/review_widgets.h"

namespace inkveil {

// Hears of the record of each copy the review wrote, on the window thread.
using ReviewApplied = std::function<void(const redact::Result& record)>;

class ReviewWindow : public QWidget {
  Q_OBJECT
 public:
  // A window of owner, which also hears of the copy after this window has closed.
  ReviewWindow(QWidget* owner, redact::FilePlan plan, ReviewApplied applied);

  const redact::FilePlan& plan() const { return plan_; }
  const ReviewWidgets& widgets() const { return w_; }
  int page() const { return page_; }
  // The plan was changed since it was planned or last applied.
  bool edited() const { return edits_ != applied_edits_; }
  bool applying() const { return applying_; }
  // The record of the last copy this window wrote; empty before.
  const std::vector<redact::Result>& applied() const { return applied_; }

  void show_page(int page);
  // Shows the page and selects its first hit in the list, which then scrolls the page to it
  // (Page Down, Page Up, a thumbnail); none on a page without a hit the list shows.
  void turn_to_page(int page);
  void move_strip_edge(int box, BoxEdge edge, float value);
  void add_box(redact::PlanBox box);
  void toggle_selected_hit();
  void delete_selected_box();
  // Takes back the last edit, or makes the last one taken back again (Ctrl+Z, Ctrl+Shift+Z).
  void undo();
  void redo();
  void apply();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void retitle();
  void connect_handlers();
  void add_keys();  // review_keys.cpp
  void fill_thumbnails();
  void fill_hits();
  void select_hit_in_list(int page, int hit);
  void on_hit_row();
  void changed();
  // Keeps the pages as they are before an edit, for undo; an edit clears what redo held.
  void remember();
  void restore(std::vector<std::vector<redact::PlannedPage>>& from,
               std::vector<std::vector<redact::PlannedPage>>& to);
  void update_buttons();
  void render_page();
  // The page shown; nullptr while none is (a plan without pages).
  redact::PlannedPage* shown();
  void applied_record(const redact::Result& record);

  static constexpr double kZoomStep = 1.25;

  redact::FilePlan plan_;
  ReviewApplied on_applied_;
  ReviewWidgets w_;
  int page_ = -1;
  // Edits counted, so that one made while the copy is written still counts as unapplied.
  int edits_ = 0;
  int applied_edits_ = 0;
  int applying_edits_ = 0;
  bool applying_ = false;
  std::vector<redact::Result> applied_;
  std::vector<std::vector<redact::PlannedPage>> undo_, redo_;
};

// Opens a non-modal review window of owner for the plan; returns it.
ReviewWindow* open_review(QWidget* owner, redact::FilePlan plan, ReviewApplied applied);

}  // namespace inkveil
