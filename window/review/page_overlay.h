#pragma once
// How the review draws a page's plan over the page: each kind of box in a look of its own, so
// that what will be covered and what the reviewer kept apart can be told at a glance.
#include <QRectF>
#include <optional>

#include "redact_pdf/plan.h"

class QPainter;

namespace inkveil {

struct OverlayState {
  int selected_hit = -1;
  int selected_added = -1;
  int selected_strip = -1;
  // A strip box while its edge is dragged, drawn where it would go.
  int dragged_strip = -1;
  redact::PlanBox dragged_box;
  // The box being drawn.
  std::optional<redact::PlanBox> drawing;
};

inline QRectF to_rect(const redact::PlanBox& b) {
  return QRectF(QPointF(b.x0, b.y0), QPointF(b.x1, b.y1)).normalized();
}

// Paints on a painter whose coordinates are the page's points.
void paint_page_plan(QPainter& painter, const redact::PlannedPage& page, const OverlayState& state);

}  // namespace inkveil
