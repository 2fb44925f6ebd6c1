/*
 * Lays controls out in a row that continues on further rows when the width runs out. Items,
 * spacers included, are kept in order, and arrange does the work for both of Qt's questions:
 * heightForWidth has it only measure, setGeometry has it place as well. Because both share one
 * pass, the height promised for a width is the height then used. Rows break on minimum widths,
 * while size hints decide how the room within a row is shared.
 */
#include "common/wrapping_row.h"

#include <QWidget>
#include <algorithm>

namespace inkveil {

namespace {

bool is_gap(QLayoutItem* item) { return item->spacerItem() != nullptr; }
bool stretches(QLayoutItem* item) {
  return is_gap(item) && (item->expandingDirections() & Qt::Horizontal);
}
// A spacer reports itself empty just as a hidden widget does, so gaps have to be let through
// separately.
bool shown(QLayoutItem* item) { return !item->isEmpty() || is_gap(item); }

}  // namespace

WrappingRow::WrappingRow(int line_gap) : line_gap_(line_gap) { setSpacing(0); }

// The layout owns its items, not the widgets in them; takeAt returns null once the list is empty,
// which ends the loop.
WrappingRow::~WrappingRow() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrappingRow::addSpacing(int size) {
  addItem(new QSpacerItem(size, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void WrappingRow::addStretch() {
  addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void WrappingRow::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

int WrappingRow::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* WrappingRow::itemAt(int index) const {
  // Qt walks a layout by index until it gets null, so an index past the end is an ordinary call.
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrappingRow::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  invalidate();
  return items_.takeAt(index);
}

// Replaces QLayout's default of both directions, so the row claims no surplus space from its
// parent.
Qt::Orientations WrappingRow::expandingDirections() const { return {}; }

bool WrappingRow::hasHeightForWidth() const { return true; }

int WrappingRow::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  return arrange(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

// As narrow as its widest control; as high as one row, the wrapped height coming from
// heightForWidth.
QSize WrappingRow::minimumSize() const {
  int width = 0, height = 0;
  for (QLayoutItem* item : items_) {
    if (is_gap(item) || item->isEmpty()) continue;
    width = std::max(width, item->minimumSize().width());
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize WrappingRow::sizeHint() const {
  int width = 0, height = 0;
  for (QLayoutItem* item : items_) {
    if (!shown(item)) continue;
    width += item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrappingRow::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect.marginsRemoved(contentsMargins()), true);
}

int WrappingRow::arrange(const QRect& rect, bool place) const {
  const int room = std::max(rect.width(), 0);
  // Rows filled while their controls' least widths fit; a gap never starts a row.
  QList<QList<QLayoutItem*>> rows(1);
  int least = 0;
  for (QLayoutItem* item : items_) {
    if (!shown(item)) continue;
    // A dropped gap takes no part in the row's width either.
    if (is_gap(item) && rows.back().isEmpty()) continue;
    const int width = item->minimumSize().width();
    // With room 100, a control of 40, a gap of 10 and a control of 60 need 110, so the last one
    // wraps. The test on least keeps a control wider than the room from leaving an empty row
    // before it.
    if (!is_gap(item) && least + width > room && least > 0) {
      while (!rows.back().isEmpty() && is_gap(rows.back().back())) rows.back().removeLast();
      rows.append(QList<QLayoutItem*>());
      least = 0;
    }
    rows.back().append(item);
    least += width;
  }

  int y = rect.top();
  bool first = true;
  for (const QList<QLayoutItem*>& row : rows) {
    if (row.isEmpty()) continue;
    if (!first) y += line_gap_;
    first = false;
    int height = 0, hinted = 0, spare = 0, stretch_count = 0;
    for (QLayoutItem* item : row) {
      height = std::max(height, item->sizeHint().height());
      hinted += item->sizeHint().width();
      spare += item->sizeHint().width() - item->minimumSize().width();
      stretch_count += stretches(item) ? 1 : 0;
    }
    // Capped at spare, so no item is cut below its minimum; what is still lacking then runs over
    // the right edge.
    if (place) {
      // Too narrow for every control's wish: each that may shrink gives its share of the lack.
      const int lack = std::clamp(hinted - room, 0, spare);
      int extra = std::max(room - hinted, 0);
      int x = rect.left();
      int share_left = lack, spare_left = spare;
      for (QLayoutItem* item : row) {
        int width = item->sizeHint().width();
        const int give = width - item->minimumSize().width();
        if (lack > 0 && give > 0 && spare_left > 0) {
          // Dividing by what remains leaves no rounding loss: a lack of 10 over gives of 20 and 30
          // cuts 10*20/50 = 4, then 6*30/30 = 6.
          const int cut = static_cast<int>(static_cast<long long>(share_left) * give / spare_left);
          width -= cut;
          share_left -= cut;
          spare_left -= give;
        }
        if (stretches(item) && stretch_count > 0) {
          // The same way, 10 extra pixels over three stretches become 3, 3 and 4.
          const int take = extra / stretch_count;
          width += take;
          extra -= take;
          --stretch_count;
        }
        const int tall = std::min(height, item->maximumSize().height());
        // An item with a lower maximum height is centred in its row: 20 in a row of 30 starts 5
        // down.
        item->setGeometry(QRect(x, y + (height - tall) / 2, width, tall));
        x += width;
      }
    }
    y += height;
  }
  return y - rect.top();
}

}  // namespace inkveil
