/*
 * Shows one page image in a scene measured in page points and paints the plan's boxes over it, so
 * that mouse positions mapped to the scene compare directly with the plan. show_page brings a new
 * page; update_plan and set_selection change what is drawn and keep the zoom. A press starts a
 * gesture, moves update it, and the release ends it. The mouse changes neither page_ nor
 * selection_: results leave as signals, and the receiver has to hand back the new plan or
 * selection. The overlay is no scene item, so a change to it needs viewport()->update().
 */
#include "review/page_view.h"

#include <QCursor>
#include <QGraphicsPixmapItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "review/page_overlay.h"

namespace inkveil {

namespace {

// How near an edge, in view pixels, the mouse takes hold of it.
constexpr int kGrabDistance = 5;
// A press that moves less than this, in view pixels, is a click.
constexpr int kClickDistance = 3;
// Bounds for zoom_at, in view pixels per point; fit() takes whatever scale the page needs.
constexpr double kMinZoom = 0.05, kMaxZoom = 24.0;
constexpr double kWheelStep = 1.25;

// Puts the corners in order whichever way the box was drawn: from (300, 200) to (100, 50) gives x0
// 100, y0 50, x1 300, y1 200.
redact::PlanBox plan_box(const QRectF& r) {
  const QRectF n = r.normalized();
  return {static_cast<float>(n.left()), static_cast<float>(n.top()), static_cast<float>(n.right()),
          static_cast<float>(n.bottom())};
}

}  // namespace

PageView::PageView(QWidget* parent) : QGraphicsView(parent) {
  setScene(&scene_);
  picture_ = scene_.addPixmap(QPixmap());
  picture_->setTransformationMode(Qt::SmoothTransformation);
  // Zooming keeps its own anchor: the view's would follow the last mouse move the view saw.
  setTransformationAnchor(QGraphicsView::NoAnchor);
  setResizeAnchor(QGraphicsView::AnchorViewCenter);
  setBackgroundBrush(QColor(0x80, 0x80, 0x80));
  setFocusPolicy(Qt::StrongFocus);
  // Moves without a pressed button have to arrive too: mouseMoveEvent sets the cursor near a strip
  // edge from them.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

// The selection and any gesture hold indices into the old page's boxes, so both are dropped before
// the new page is drawn.
void PageView::show_page(const QImage& image, const redact::PlannedPage& page) {
  page_ = page;
  selection_ = {};
  gesture_ = Gesture::none;
  picture_->setPixmap(QPixmap::fromImage(image));
  // The image spans the page's points whatever its pixels.
  const double sx = image.width() > 0 ? page.width / image.width() : 1.0;
  const double sy = image.height() > 0 ? page.height / image.height() : 1.0;
  // A page 600 points wide rendered 1200 pixels wide gets a scale of 0.5; an image without pixels
  // gets 1.0 instead of a division by zero.
  picture_->setTransform(QTransform::fromScale(sx, sy));
  scene_.setSceneRect(0, 0, page.width, page.height);
  fit();
}

// The new plan may hold fewer boxes: with two added boxes left, a selected index of 2 becomes -1.
void PageView::update_plan(const redact::PlannedPage& page) {
  page_ = page;
  if (selection_.hit >= static_cast<int>(page_.hits.size())) selection_.hit = -1;
  if (selection_.added >= static_cast<int>(page_.added.size())) selection_.added = -1;
  viewport()->update();
}

void PageView::set_selection(Selection selection) {
  selection_ = selection;
  viewport()->update();
}

// A gesture under way is dropped without a signal, so a half-drawn box is not reported.
void PageView::set_tool(Tool tool) {
  tool_ = tool;
  gesture_ = Gesture::none;
  viewport()->setCursor(tool == Tool::draw ? Qt::CrossCursor : Qt::ArrowCursor);
}

double PageView::zoom() const { return transform().m11(); }

void PageView::zoom_by(double factor) {
  // Zoom keys carry no mouse position, so it is asked of the system.
  const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
  zoom_at(factor, viewport()->rect().contains(mouse) ? QPointF(mouse)
                                                     : QRectF(viewport()->rect()).center());
}

void PageView::zoom_at(double factor, QPointF anchor) {
  // The page point under the anchor is noted before scaling; afterwards the scroll bars move by
  // the distance it has shifted, rounded to whole pixels.
  const QPointF held = viewportTransform().inverted().map(anchor);
  const double target = std::clamp(zoom() * factor, kMinZoom, kMaxZoom);
  // The step comes from the clamped target, not from the factor: at zoom 20 a factor of 1.25 asks
  // for 25, is held to 24, and scales by 1.2.
  const double step = target / zoom();
  scale(step, step);
  const QPointF moved = viewportTransform().map(held) - anchor;
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + qRound(moved.x()));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(moved.y()));
  fitted_ = false;
}

void PageView::fit() {
  // A page without a size cannot be fitted; the scale and fitted_ stay as they are.
  if (page_.width <= 0 || page_.height <= 0) return;
  fitInView(scene_.sceneRect(), Qt::KeepAspectRatio);
  fitted_ = true;
}

void PageView::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  if (fitted_) fit();
}

void PageView::reveal(const redact::PlanBox& box) { centerOn(to_rect(box).center()); }

// The painter comes in scene coordinates, which are the page's points, as paint_page_plan needs.
// An unfinished drag or drawing is passed in the state and leaves page_ untouched.
void PageView::drawForeground(QPainter* painter, const QRectF&) {
  OverlayState state;
  state.selected_hit = selection_.hit;
  state.selected_added = selection_.added;
  state.selected_strip = selection_.strip;
  if (gesture_ == Gesture::edge) {
    state.dragged_strip = grab_.box;
    state.dragged_box = dragged_box();
  }
  if (gesture_ == Gesture::draw) state.drawing = plan_box(QRectF(draw_from_, draw_to_));
  paint_page_plan(*painter, page_, state);
}

// The strip box's edge nearest to `at` within the grab distance, along the edge's extent.
bool PageView::grab_edge(QPoint at, EdgeGrab& grab) const {
  // Starts one past the grab distance. An edge whose extent the mouse is not beside gets `best` as
  // its distance, which can never be less than `best`, so it drops out. On a tie the edge met
  // first wins.
  int best = kGrabDistance + 1;
  for (std::size_t i = 0; i < page_.strip_boxes.size(); ++i) {
    // Measured in view pixels, so that an edge is equally easy to take hold of at any zoom.
    const QRect r = mapFromScene(to_rect(page_.strip_boxes[i])).boundingRect();
    const bool along_y = at.y() >= r.top() - kGrabDistance && at.y() <= r.bottom() + kGrabDistance;
    const bool along_x = at.x() >= r.left() - kGrabDistance && at.x() <= r.right() + kGrabDistance;
    const std::pair<BoxEdge, int> distances[] = {
        {BoxEdge::left, along_y ? std::abs(at.x() - r.left()) : best},
        {BoxEdge::right, along_y ? std::abs(at.x() - r.right()) : best},
        {BoxEdge::top, along_x ? std::abs(at.y() - r.top()) : best},
        {BoxEdge::bottom, along_x ? std::abs(at.y() - r.bottom()) : best}};
    for (const auto& [edge, distance] : distances) {
      if (distance < best) {
        best = distance;
        grab = {static_cast<int>(i), edge};
      }
    }
  }
  return best <= kGrabDistance;
}

// Runs move_strip_edge on a one-page copy of the plan, hence page index 0, so that the box drawn
// during a drag follows that function's rules while page_ keeps the old edge.
redact::PlanBox PageView::dragged_box() const {
  redact::PlannedPage scratch = page_;
  redact::FilePlan one;
  one.pages.push_back(std::move(scratch));
  move_strip_edge(one, 0, grab_.box, grab_.edge, drag_value_, false);
  return one.pages[0].strip_boxes[static_cast<std::size_t>(grab_.box)];
}

// A click picks the drawn box, the hit or the strip box under it: the reviewer's own boxes lie
// on top, the strip's below the hits.
void PageView::pick(QPointF at) {
  const auto under = [&](const redact::PlanBox& b) { return to_rect(b).contains(at); };
  // Backwards, because paint_page_plan draws later boxes over earlier ones: where two overlap, the
  // upper one is picked.
  for (std::size_t i = page_.added.size(); i-- > 0;) {
    if (under(page_.added[i])) {
      emit added_picked(static_cast<int>(i));
      return;
    }
  }
  for (std::size_t i = 0; i < page_.hits.size(); ++i) {
    if (under(page_.hits[i].box)) {
      emit hit_picked(static_cast<int>(i));
      return;
    }
  }
  // A click that is on none of the boxes emits nothing, so the selection stays.
  for (std::size_t i = 0; i < page_.strip_boxes.size(); ++i) {
    if (under(page_.strip_boxes[i])) {
      emit strip_picked(static_cast<int>(i));
      return;
    }
  }
}

void PageView::update_cursor(QPoint at) {
  if (tool_ == Tool::draw) return;
  EdgeGrab grab;
  if (!grab_edge(at, grab)) {
    viewport()->setCursor(Qt::ArrowCursor);
    return;
  }
  const bool sideways = grab.edge == BoxEdge::left || grab.edge == BoxEdge::right;
  viewport()->setCursor(sideways ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void PageView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // pan_from_ follows the mouse during a pan, while press_at_ stays, to tell a click from a pan at
  // the release.
  pan_from_ = press_at_ = at;
  if (event->button() == Qt::MiddleButton) {
    gesture_ = Gesture::pan;
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (tool_ == Tool::draw) {
    gesture_ = Gesture::draw;
    // Kept in page points, so the first corner stays on its place on the page if the view scrolls
    // or zooms meanwhile.
    draw_from_ = draw_to_ = mapToScene(at);
  } else if (grab_edge(at, grab_)) {
    gesture_ = Gesture::edge;
    // Starts from the edge's present value, so that a release without a move has a value to
    // report.
    drag_value_ = edge_value(page_.strip_boxes[static_cast<std::size_t>(grab_.box)], grab_.edge);
  } else {
    // Away from an edge a left press is a pan at first; the release decides whether it was a
    // click.
    gesture_ = Gesture::pan;
  }
  viewport()->update();
}

void PageView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const QPointF scene_at = mapToScene(at);
  switch (gesture_) {
    case Gesture::none:
      update_cursor(at);
      return;
    case Gesture::edge: {
      const bool sideways = grab_.edge == BoxEdge::left || grab_.edge == BoxEdge::right;
      drag_value_ = static_cast<float>(sideways ? scene_at.x() : scene_at.y());
      break;
    }
    case Gesture::draw:
      draw_to_ = scene_at;
      break;
    case Gesture::pan: {
      const QPoint delta = at - pan_from_;
      pan_from_ = at;
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
      verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
      break;
    }
  }
  viewport()->update();
}

void PageView::mouseReleaseEvent(QMouseEvent* event) {
  const Gesture ended = gesture_;
  // Cleared before the signals go out, so that a receiver calling back into the view finds no
  // gesture under way.
  gesture_ = Gesture::none;
  viewport()->update();
  const QPoint at = event->position().toPoint();
  if (ended == Gesture::edge) {
    emit edge_dragged(grab_.box, grab_.edge, drag_value_);
  } else if (ended == Gesture::draw) {
    draw_to_ = mapToScene(at);
    emit box_drawn(plan_box(QRectF(draw_from_, draw_to_)));
  } else if (ended == Gesture::pan && event->button() == Qt::LeftButton &&
             (at - press_at_).manhattanLength() <= kClickDistance) {
    // Reached when the horizontal and vertical distances add up to at most 3: a move of (2, 1) is
    // still a click, (2, 2) is a pan.
    pick(mapToScene(at));
  }
}

void PageView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QGraphicsView::wheelEvent(event);
    return;
  }
  // Qt reports 120 for one notch of a common wheel. Two notches zoom by 1.25 squared, 1.5625; one
  // notch back by 0.8; finer wheels give fractions of a step.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) zoom_at(std::pow(kWheelStep, steps), event->position());
  event->accept();
}

void PageView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    emit toggle_pressed();
    event->accept();
    return;
  }
  QGraphicsView::keyPressEvent(event);
}

}  // namespace inkveil
