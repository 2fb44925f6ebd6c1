#include "review/page_overlay.h"

#include <QPainter>
#include <cstddef>

namespace inkveil {

namespace {

// Covered areas are dark but let the page show through, so that what lies under them can be
// judged; the strip's edges and the reviewer's own boxes stand out in colours of their own.
const QColor kCovered(0, 0, 0, 120);
const QColor kStripEdge(0xe0, 0x6c, 0x00);
const QColor kHitEdge(0xb0, 0x00, 0x20);
const QColor kAddedEdge(0x1a, 0x5f, 0xd0);
const QColor kRedactionFill(0x40, 0x40, 0x40, 150);
const QColor kSelected(0x00, 0xa0, 0xe0);

QPen cosmetic(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(colour, width, style);
  pen.setCosmetic(true);
  return pen;
}

void box(QPainter& painter, const redact::PlanBox& b, const QBrush& fill, const QPen& pen) {
  painter.setBrush(fill);
  painter.setPen(pen);
  painter.drawRect(to_rect(b));
}

}  // namespace

void paint_page_plan(QPainter& painter, const redact::PlannedPage& page,
                     const OverlayState& state) {
  painter.save();
  for (const redact::PlanBox& b : page.redactions)
    box(painter, b, kRedactionFill, cosmetic(Qt::darkGray, 1));
  for (std::size_t i = 0; i < page.strip_boxes.size(); ++i) {
    const bool dragged = static_cast<int>(i) == state.dragged_strip;
    const bool selected = static_cast<int>(i) == state.selected_strip;
    box(painter, dragged ? state.dragged_box : page.strip_boxes[i], kCovered,
        cosmetic(selected ? kSelected : kStripEdge, dragged || selected ? 3 : 2));
  }
  for (std::size_t i = 0; i < page.hits.size(); ++i) {
    const redact::PlannedHit& hit = page.hits[i];
    const bool selected = static_cast<int>(i) == state.selected_hit;
    // A kept hit is only outlined: nothing will cover it.
    box(painter, hit.box, hit.rejected ? QBrush(Qt::NoBrush) : QBrush(kCovered),
        cosmetic(selected ? kSelected : kHitEdge, selected ? 3 : 1.5,
                 hit.rejected ? Qt::DashLine : Qt::SolidLine));
  }
  for (std::size_t i = 0; i < page.added.size(); ++i) {
    const bool selected = static_cast<int>(i) == state.selected_added;
    box(painter, page.added[i], kCovered,
        cosmetic(selected ? kSelected : kAddedEdge, selected ? 3 : 2));
  }
  if (state.drawing)
    box(painter, *state.drawing, Qt::NoBrush, cosmetic(kAddedEdge, 1.5, Qt::DashLine));
  painter.restore();
}

}  // namespace inkveil
