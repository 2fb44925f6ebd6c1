#pragma once
// The review's page: the page image with the planned strip, the hits, the drawn boxes and the
// file's own redactions over it, zoomed and panned. Its scene is in points on the page as
// shown, so that the plan's boxes are drawn as they stand.
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>

#include "inkveil/plan_edits.h"
#include "redact_pdf/plan.h"

class QGraphicsPixmapItem;

namespace inkveil {

class PageView : public QGraphicsView {
  Q_OBJECT
 public:
  enum class Tool { select, draw };
  // What the reviewer picked on this page; -1 for nothing.
  struct Selection {
    int hit = -1;
    int added = -1;
    int strip = -1;  // a strip box: the title block, or a mark beside it
  };

  explicit PageView(QWidget* parent = nullptr);

  // A new page: its image spans the page, fitted into the view.
  void show_page(const QImage& image, const redact::PlannedPage& page);
  // The same page with its plan changed.
  void update_plan(const redact::PlannedPage& page);
  void set_selection(Selection selection);
  Selection selection() const { return selection_; }
  void set_tool(Tool tool);
  Tool tool() const { return tool_; }

  // View pixels per point.
  double zoom() const;
  // Keeps the point under the mouse in place when the mouse is over the page, else the view's
  // centre.
  void zoom_by(double factor);
  // Keeps the point of the page at `anchor` (viewport pixels) in place, as far as the page
  // reaches.
  void zoom_at(double factor, QPointF anchor);
  void fit();
  void reveal(const redact::PlanBox& box);

 signals:
  // A strip box's edge was dragged and let go at value (points).
  void edge_dragged(int box, inkveil::BoxEdge edge, float value);
  void box_drawn(redact::PlanBox box);
  void hit_picked(int hit);
  void added_picked(int added);
  void strip_picked(int box);
  void toggle_pressed();

 protected:
  void drawForeground(QPainter* painter, const QRectF& rect) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct EdgeGrab {
    int box = -1;
    BoxEdge edge = BoxEdge::left;
  };
  enum class Gesture { none, edge, draw, pan };

  bool grab_edge(QPoint at, EdgeGrab& grab) const;
  void pick(QPointF at);
  void update_cursor(QPoint at);
  redact::PlanBox dragged_box() const;

  QGraphicsScene scene_;
  QGraphicsPixmapItem* picture_ = nullptr;
  redact::PlannedPage page_;
  Selection selection_;
  Tool tool_ = Tool::select;
  bool fitted_ = true;  // fitted again when the view's size changes, until zoomed

  Gesture gesture_ = Gesture::none;
  EdgeGrab grab_;
  float drag_value_ = 0;
  QPointF draw_from_, draw_to_;
  QPoint pan_from_;
  QPoint press_at_;
};

}  // namespace inkveil
