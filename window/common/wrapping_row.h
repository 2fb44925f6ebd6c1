#pragma once
// A bar of controls that lies in one row like a QHBoxLayout while the row has room, and goes
// on in further rows, each laid out alike, where a small screen or a large scale factor leaves
// it too narrow: no control is squeezed below what its text needs or cut off at the edge.
#include <QLayout>
#include <QList>

namespace inkveil {

class WrappingRow : public QLayout {
 public:
  // `line_gap`: the space between two rows once the bar wraps.
  explicit WrappingRow(int line_gap = 6);
  ~WrappingRow() override;

  // A gap before the next control; none at the start of a row.
  void addSpacing(int size);
  // Takes the row's spare width, so that what follows stands at the right.
  void addStretch();

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Lays the items out within rect, or only measures when `place` is false; the height used.
  int arrange(const QRect& rect, bool place) const;

  QList<QLayoutItem*> items_;
  int line_gap_;
};

}  // namespace inkveil
