/*
 * Builds the review window's controls in one column of three parts: the tool bar, the middle with
 * thumbnails, page and hit list, and the bottom bar. Each builder fills its share of one
 * ReviewWidgets; the pointers in it are borrowed, since the window, as parent, owns the controls.
 * Apart from the two zoom buttons, captions are set later by the review window, which also
 * connects the signals.
 */
#include "review/review_widgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/named.h"
#include "common/wrapping_row.h"
#include "review/page_view.h"

namespace inkveil {

namespace {

// The column takes ownership of the row and appends it, so the bottom bar must be asked for after
// the middle has been added.
QHBoxLayout* bar(QVBoxLayout* column) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(6, 6, 6, 6);
  row->setSpacing(6);
  column->addLayout(row);
  return row;
}

// Goes on in a second row where the window is too narrow for it.
void build_tool_bar(QWidget* parent, QVBoxLayout* column, ReviewWidgets& w) {
  auto* row = new WrappingRow;
  row->setContentsMargins(6, 6, 6, 6);
  column->addLayout(row);
  w.draw = named(new QPushButton(parent), "draw");
  w.draw->setCheckable(true);
  row->addWidget(w.draw);
  row->addSpacing(6);
  w.delete_box = named(new QPushButton(parent), "delete_box");
  row->addWidget(w.delete_box);
  row->addSpacing(18);
  w.reject = named(new QPushButton(parent), "reject");
  row->addWidget(w.reject);
  row->addSpacing(18);
  w.every_page = named(new QCheckBox(parent), "every_page");
  row->addWidget(w.every_page);
  row->addSpacing(6);
  row->addStretch();
  w.page_label = named(new QLabel(parent), "page_label");
  row->addWidget(w.page_label);
  row->addSpacing(18);
  w.zoom_out = named(new QPushButton(QStringLiteral("\u2212"), parent), "zoom_out");
  w.zoom_in = named(new QPushButton(QStringLiteral("+"), parent), "zoom_in");
  for (QPushButton* zoom : {w.zoom_out, w.zoom_in}) {
    // Twice the font's height gives both signs the same width and grows with the font.
    zoom->setFixedWidth(zoom->fontMetrics().height() * 2);
    row->addWidget(zoom);
    row->addSpacing(6);
  }
  w.fit = named(new QPushButton(parent), "fit");
  row->addWidget(w.fit);
}

void build_middle(QWidget* parent, QHBoxLayout* row, ReviewWidgets& w) {
  w.thumbnails = named(new QListWidget(parent), "thumbnails");
  w.thumbnails->setViewMode(QListView::ListMode);
  w.thumbnails->setIconSize(QSize(kThumbnailWidth, kThumbnailWidth));
  w.thumbnails->setFixedWidth(kThumbnailWidth + 40);
  w.thumbnails->setSelectionMode(QAbstractItemView::SingleSelection);
  row->addWidget(w.thumbnails);

  w.view = named(new PageView(parent), "page_view");
  // Only the page takes spare width. In a window 760 wide it gets 760 less 12 for margins, 12 for
  // spacing, 150 for thumbnails and 320 for hits: 266 pixels.
  row->addWidget(w.view, 1);

  auto* hit_column = new QVBoxLayout;
  hit_column->setContentsMargins(0, 0, 0, 0);
  hit_column->setSpacing(4);
  // Created before the hit list, because Tab by default follows the order of creation and should
  // reach the filter first.
  w.hit_filter = named(new QLineEdit(parent), "hit_filter");
  w.hit_filter->setClearButtonEnabled(true);
  w.hit_filter->setFixedWidth(320);
  hit_column->addWidget(w.hit_filter);
  w.hits = named(new QTreeWidget(parent), "hits");
  // kHitColumns closes the enum, so its value, 4, is the number of columns; a new column must go
  // in front of it.
  w.hits->setColumnCount(kHitColumns);
  w.hits->setRootIsDecorated(false);
  w.hits->setSelectionMode(QAbstractItemView::SingleSelection);
  w.hits->setSelectionBehavior(QAbstractItemView::SelectRows);
  w.hits->setFixedWidth(320);
  w.hits->header()->setStretchLastSection(false);
  w.hits->header()->setSectionResizeMode(kHitTerm, QHeaderView::Stretch);
  for (int column : {kHitPage, kHitFound, kHitState})
    w.hits->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  hit_column->addWidget(w.hits, 1);
  row->addLayout(hit_column);
}

void build_bottom_bar(QWidget* parent, QHBoxLayout* row, ReviewWidgets& w) {
  w.progress = named(new QProgressBar(parent), "progress");
  w.progress->setFixedWidth(180);
  w.progress->setTextVisible(false);
  // A range of 0 to 0 would show a busy bar, so the idle one runs from 0 to 1.
  w.progress->setRange(0, 1);
  w.progress->setValue(0);
  row->addWidget(w.progress);
  w.status = named(new QLabel(parent), "status");
  // The texts include exception messages and file names, which automatic format detection could
  // take for markup.
  w.status->setTextFormat(Qt::PlainText);
  w.status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // long texts are cut
  w.status->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
  row->addWidget(w.status, 1);
  w.apply = named(new QPushButton(parent), "apply");
  row->addWidget(w.apply);
  w.close = named(new QPushButton(parent), "close");
  row->addWidget(w.close);
}

}  // namespace

ReviewWidgets build_review_widgets(QWidget* window) {
  ReviewWidgets w;
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  build_tool_bar(window, column, w);
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(6, 0, 6, 0);
  middle->setSpacing(6);
  column->addLayout(middle, 1);
  build_middle(window, middle, w);
  build_bottom_bar(window, bar(column), w);
  return w;
}

}  // namespace inkveil
