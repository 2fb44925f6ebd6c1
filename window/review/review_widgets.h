#pragma once
// The controls of the review window: the tool bar, the page thumbnails, the page, the hit list,
// and the bottom bar with the progress and the apply and close buttons.
class QCheckBox;
class QLineEdit;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace inkveil {

// The thumbnails' size, which their list is laid out for and their renderer draws.
inline constexpr int kThumbnailWidth = 110;

class PageView;

struct ReviewWidgets {
  QPushButton* draw = nullptr;  // checkable: the mouse draws boxes while it is down
  QPushButton* delete_box = nullptr;
  QPushButton* reject = nullptr;  // rejects or restores the selected hit
  QCheckBox* every_page = nullptr;
  QPushButton* zoom_out = nullptr;
  QPushButton* zoom_in = nullptr;
  QPushButton* fit = nullptr;
  QLabel* page_label = nullptr;

  QListWidget* thumbnails = nullptr;
  PageView* view = nullptr;
  QTreeWidget* hits = nullptr;
  // Above the hits: shows those of a term or a page only.
  QLineEdit* hit_filter = nullptr;

  QProgressBar* progress = nullptr;
  QLabel* status = nullptr;
  QPushButton* apply = nullptr;
  QPushButton* close = nullptr;
};

// The hit list's columns.
enum HitColumn { kHitTerm, kHitPage, kHitFound, kHitState, kHitColumns };

// Builds every control into window, which gets a layout of its own.
ReviewWidgets build_review_widgets(QWidget* window);

}  // namespace inkveil
