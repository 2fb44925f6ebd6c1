// The review window, driven as a user drives it: a file planned from the main window, the strip
// moved, a hit rejected, a box drawn and deleted, pages and zoom by keyboard, and the copy
// written from the edited plan, confirmed by poppler and qpdf. Also takes the screenshots of the
// review window in each language (saved where INKVEIL_SCREENSHOT_DIR points).
#include "review/review_window.h"

#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cmath>
#include <functional>

#include "common/background.h"
#include "common/page_render.h"
#include "common/tests/window_test_env.h"
#include "inkveil/batch.h"
#include "inkveil/plan_edits.h"
#include "inkveil/texts.h"
#include "review/page_overlay.h"
#include "review/page_view.h"
#include "review/review_hit_list.h"
#include "result_records.h"
#include "second_reader.h"

using namespace window_test;
using inkveil::BoxEdge;
using inkveil::ReviewWindow;

namespace {

constexpr double kPageW = 612, kPageH = 792;

// A sheet with one word of each kind the review handles, at PDF baselines (y up): a term the
// plan covers, a term the reviewer keeps, a word only a drawn box covers, a word just left of
// the fixed strip, a word inside it, and a word nothing touches.
void write_review_sheet(const std::string& path, int pages = 1) {
  fixture::PdfBuilder pdf;
  for (int i = 0; i < pages; ++i) {
    auto& page = pdf.add_page(i == 0 ? kPageW : kPageH, i == 0 ? kPageH : kPageW);
    page.content = fixture::text(72, 700, 14, "ACME") + fixture::text(72, 600, 14, "Orbis") +
                   fixture::text(72, 500, 14, "Secret") + fixture::text(480, 400, 14, "Margin") +
                   fixture::text(565, 200, 10, "Beyond") + fixture::text(72, 300, 14, "Keep");
  }
  pdf.save(path);
}

// The share of dark pixels of an image within a box of the page, scaled by zoom.
double ink_in(const QImage& image, const redact::PlanBox& box, double zoom) {
  int dark = 0, all = 0;
  for (int y = static_cast<int>(box.y0 * zoom); y < static_cast<int>(box.y1 * zoom); ++y) {
    for (int x = static_cast<int>(box.x0 * zoom); x < static_cast<int>(box.x1 * zoom); ++x) {
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      ++all;
      dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
  }
  return all ? static_cast<double>(dark) / all : 0.0;
}

// A point of the page (visible space, y down) in the view's viewport.
QPoint at(inkveil::PageView* view, double x, double y) { return view->mapFromScene(QPointF(x, y)); }

void drag(inkveil::PageView* view, QPointF from, QPointF to) {
  QWidget* port = view->viewport();
  QTest::mousePress(port, Qt::LeftButton, {}, at(view, from.x(), from.y()));
  const QPointF middle = (from + to) / 2;
  QTest::mouseMove(port, at(view, middle.x(), middle.y()));
  QTest::mouseMove(port, at(view, to.x(), to.y()));
  QTest::mouseRelease(port, Qt::LeftButton, {}, at(view, to.x(), to.y()));
}

ReviewWindow* find_review(QWidget* owner) {
  for (auto* child : owner->findChildren<ReviewWindow*>(QString(), Qt::FindDirectChildrenOnly))
    return child;
  return nullptr;
}

// Selects the row, presses the review button and waits for the window the plan opens.
ReviewWindow* review_row(inkveil::MainWindow* w, int row) {
  w->widgets().table->setCurrentItem(w->widgets().table->topLevelItem(row));
  QTest::mouseClick(w->widgets().review, Qt::LeftButton);
  if (!QTest::qWaitFor([w] { return !w->planning(); }, 120000)) return nullptr;
  ReviewWindow* review = find_review(w);
  if (review) {
    // The offscreen platform leaves the main window active; a user's click would not.
    QApplication::setActiveWindow(review);
  }
  return review;
}

QTreeWidgetItem* hit_item(ReviewWindow* review, const QString& term) {
  QTreeWidget* hits = review->widgets().hits;
  for (int i = 0; i < hits->topLevelItemCount(); ++i)
    if (hits->topLevelItem(i)->text(0) == term) return hits->topLevelItem(i);
  return nullptr;
}

bool wait_applied(ReviewWindow* review, std::size_t count = 1) {
  return QTest::qWaitFor([&] { return review->applied().size() >= count; }, 120000);
}

const redact::PlannedPage& page_of(ReviewWindow* review, int page = 0) {
  return review->plan().pages.at(static_cast<std::size_t>(page));
}

}  // namespace

class ReviewWindowTest : public QObject {
  Q_OBJECT
  AppFolder folder;
  fixture::TempDir dir;

 private slots:
  // From the press of the button, before the worker reports a page, the status line and a busy
  // bar say that the file is being planned; the bar is a plain one again afterwards.
  void planning_is_said_from_the_first_moment() {
    auto* w = open_window({dir.file("sheet.pdf")});
    w->widgets().table->setCurrentItem(w->widgets().table->topLevelItem(0));
    w->on_review();
    QVERIFY(w->planning());
    QCOMPARE(w->widgets().status->text(), qs("Planning sheet.pdf for review..."));
    QCOMPARE(w->widgets().progress->maximum(), 0);
    QVERIFY(QTest::qWaitFor([w] { return !w->planning(); }, 120000));
    QVERIFY(w->widgets().progress->maximum() > 0);
    ReviewWindow* review = find_review(w);
    QVERIFY(review);
    review->close();
    delete w;
  }

  void initTestCase() {
    write_review_sheet(dir.file("sheet.pdf"));
    write_review_sheet(dir.file("two.pdf"), 2);
    fixture::write_file(dir.file("broken.pdf"), "no PDF");
  }
  // A thread still rendering thumbnails must not outlive the PDF library at the end.
  void cleanupTestCase() {
    QVERIFY(QTest::qWaitFor([] { return !inkveil::background_running(); }, 120000));
  }
  void init() {
    folder.reset();
    folder.write_settings(R"({"lang": "en", "strip": "manual", "strip_frac": 0.9})");
    folder.write_stoplist("ACME\nOrbis\n");
    std::error_code ec;
    std::filesystem::remove(dir.file("sheet_CONFIDENTIAL.pdf"), ec);
  }

  // The whole review: strip moved, a hit kept, a word boxed; the copy follows the edited plan.
  void edited_plan_makes_the_copy() {
    Boxes boxes;
    auto* w = open_window({dir.file("sheet.pdf")});
    ReviewWindow* review = review_row(w, 0);
    QVERIFY(review);
    QVERIFY(review->isVisible());
    QCOMPARE(review->windowTitle(), QStringLiteral("Review - sheet.pdf"));
    QVERIFY(!std::filesystem::exists(dir.file("sheet_CONFIDENTIAL.pdf")));
    QCOMPARE(review->widgets().hits->topLevelItemCount(), 2);
    QCOMPARE(page_of(review).strip, std::string("fixed 0.90"));
    auto* view = review->widgets().view;

    // The strip's left edge, dragged from 0.90 of the width to x 470, left of "Margin".
    const redact::PlanBox strip = page_of(review).strip_boxes.at(0);
    QVERIFY(std::abs(strip.x0 - 0.9 * kPageW) < 1);
    drag(view, {strip.x0, 500}, {470, 500});
    const float moved = page_of(review).strip_boxes.at(0).x0;
    QVERIFY2(std::abs(moved - 470) < 2, QByteArray::number(moved));
    QCOMPARE(page_of(review).strip, std::string("edited"));
    QVERIFY(review->edited());

    // Orbis kept: selected in the list, rejected by Space.
    QTreeWidgetItem* orbis = hit_item(review, "Orbis");
    QVERIFY(orbis);
    review->widgets().hits->setCurrentItem(orbis);
    review->widgets().hits->setFocus();
    QCOMPARE(review->widgets().reject->text(), QStringLiteral("Reject hit"));
    QTest::keyClick(review->widgets().hits, Qt::Key_Space);
    QCOMPARE(hit_item(review, "Orbis")->text(3), QStringLiteral("kept"));
    QCOMPARE(review->widgets().reject->text(), QStringLiteral("Restore hit"));
    // Undone and done again by the keys, the strip's move with it.
    QTest::keyClick(review->widgets().hits, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(hit_item(review, "Orbis")->text(3), QStringLiteral("covered"));
    QTest::keyClick(review->widgets().hits, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(std::abs(page_of(review).strip_boxes.at(0).x0 - 0.9 * kPageW) < 1);
    QTest::keyClick(review->widgets().hits, Qt::Key_Z, Qt::ControlModifier);  // nothing more
    QTest::keyClick(review->widgets().hits, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(std::abs(page_of(review).strip_boxes.at(0).x0 - 470) < 2);
    QTest::keyClick(review->widgets().hits, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(hit_item(review, "Orbis")->text(3), QStringLiteral("kept"));
    review->widgets().hits->setCurrentItem(hit_item(review, "Orbis"));
    review->widgets().hits->setFocus();
    int rejected = 0;
    for (const auto& hit : page_of(review).hits) rejected += hit.rejected ? 1 : 0;
    QCOMPARE(rejected, 1);

    // A box drawn over "Secret" (baseline at 792 - 500 = 292 on the page as shown).
    QTest::mouseClick(review->widgets().draw, Qt::LeftButton);
    QCOMPARE(view->tool(), inkveil::PageView::Tool::draw);
    drag(view, {64, 274}, {136, 300});
    QCOMPARE(page_of(review).added.size(), std::size_t{1});
    QVERIFY(review->widgets().delete_box->isEnabled());

    // Enter applies; the record lands in the main window's row.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(wait_applied(review));
    QVERIFY(!review->edited());
    const redact::Result& record = review->applied().front();
    QCOMPARE(record.dst, dir.file("sheet_CONFIDENTIAL.pdf"));
    QVERIFY(!record.ok);  // the kept term is found again, honestly
    QCOMPARE(record.leaked, std::vector<std::string>{"Orbis"});
    QCOMPARE(record.notices,
             std::vector<std::string>{"page 1: the review left a hit of \"Orbis\" uncovered"});
    QCOMPARE(w->results().size(), std::size_t{1});
    QCOMPARE(w->results().front(), record);
    QCOMPARE(cell(w, 0, 1), QStringLiteral("edited"));
    QCOMPARE(cell(w, 0, 2), qs("ACME×1"));
    QCOMPARE(cell(w, 0, 3), QStringLiteral("LEAK!"));

    const std::string text = fixture::pdftotext(record.dst);
    for (const char* gone : {"ACME", "Secret", "Margin", "Beyond"})
      QVERIFY2(text.find(gone) == std::string::npos, gone);
    for (const char* kept : {"Orbis", "Keep"}) QVERIFY2(text.find(kept) != std::string::npos, kept);
    std::string report;
    QVERIFY2(fixture::qpdf_check(record.dst, &report), report.c_str());
    QVERIFY(fixture::pdftotext(dir.file("sheet.pdf")).find("ACME") != std::string::npos);
    QVERIFY(boxes.shown.empty());

    // Without edits since the copy, closing asks nothing.
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!find_review(w));
    QVERIFY(boxes.shown.empty());
    delete w;
  }

  void picking_on_the_page_and_deleting_a_box() {
    auto* w = open_window({dir.file("sheet.pdf")});
    ReviewWindow* review = review_row(w, 0);
    QVERIFY(review);
    auto* view = review->widgets().view;
    const redact::PlannedHit& acme = page_of(review).hits.at(0);
    QCOMPARE(acme.term, std::string("ACME"));
    // A click on a hit's box selects its row; Delete rejects it, as Space does.
    const QPointF middle = inkveil::to_rect(acme.box).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(view, middle.x(), middle.y()));
    QCOMPARE(review->widgets().hits->currentItem(), hit_item(review, "ACME"));
    QCOMPARE(view->selection().hit, 0);
    QTest::keyClick(view, Qt::Key_Delete);
    QVERIFY(page_of(review).hits.at(0).rejected);
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(!page_of(review).hits.at(0).rejected);

    // A box too small to be meant is not added; a drawn one is deleted by Delete.
    review->widgets().draw->click();
    drag(view, {300, 300}, {301, 301});
    QVERIFY(page_of(review).added.empty());
    drag(view, {300, 300}, {340, 330});
    QCOMPARE(page_of(review).added.size(), std::size_t{1});
    QCOMPARE(view->selection().added, 0);
    QTest::keyClick(view, Qt::Key_Delete);
    QVERIFY(page_of(review).added.empty());
    QVERIFY(!review->widgets().delete_box->isEnabled());

    // A click in a strip box off the hits selects it (a mark the finder took for the firm's);
    // Delete takes it away, and the strip is the reviewer's.
    view->set_tool(inkveil::PageView::Tool::select);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(view, 585, 60));
    QCOMPARE(view->selection().strip, 0);
    QVERIFY(review->widgets().delete_box->isEnabled());
    QTest::keyClick(view, Qt::Key_Delete);
    QVERIFY(page_of(review).strip_boxes.empty());
    QCOMPARE(page_of(review).strip, std::string());
    QCOMPARE(view->selection().strip, -1);
    QVERIFY(!review->widgets().delete_box->isEnabled());
    delete w;
  }

  void pages_and_zoom_by_keyboard() {
    auto* w = open_window({dir.file("two.pdf")});
    ReviewWindow* review = review_row(w, 0);
    QVERIFY(review);
    auto* view = review->widgets().view;
    QCOMPARE(review->widgets().thumbnails->count(), 2);
    QTRY_VERIFY(!review->widgets().thumbnails->item(1)->icon().isNull());
    QCOMPARE(review->widgets().page_label->text(), QStringLiteral("Page 1 of 2"));

    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(review->page(), 1);
    QCOMPARE(review->widgets().thumbnails->currentRow(), 1);
    QCOMPARE(review->widgets().page_label->text(), QStringLiteral("Page 2 of 2"));
    QTest::keyClick(view, Qt::Key_PageDown);  // no page after the last
    QCOMPARE(review->page(), 1);
    QTest::keyClick(view, Qt::Key_PageUp);
    QCOMPARE(review->page(), 0);

    const double fitted = view->zoom();
    QTest::keyClick(view, Qt::Key_Plus);
    QVERIFY(view->zoom() > fitted * 1.2);
    QTest::keyClick(view, Qt::Key_Minus);
    QTest::keyClick(view, Qt::Key_Minus);
    QVERIFY(view->zoom() < fitted);
    QTest::keyClick(view, Qt::Key_0);
    QVERIFY(std::abs(view->zoom() - fitted) < 1e-6);
    // Ctrl and the wheel zoom too.
    QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), {}, {0, 120},
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    QVERIFY(view->zoom() > fitted * 1.2);

    // Tab walks on from the page to the hit list's filter, the hit list and then to the buttons.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), review->widgets().hit_filter);
    QTest::keyClick(review->widgets().hit_filter, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), review->widgets().hits);
    QTest::keyClick(review->widgets().hits, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), review->widgets().apply);

    // A hit of the second page, picked in the list, shows that page.
    QTreeWidget* hits = review->widgets().hits;
    QTreeWidgetItem* last = hits->topLevelItem(hits->topLevelItemCount() - 1);
    QCOMPARE(last->text(1), QStringLiteral("2"));
    hits->setCurrentItem(last);
    QCOMPARE(review->page(), 1);
    QVERIFY(view->selection().hit >= 0);
    delete w;
  }

  // Zooming keeps the point of the page under the mouse where it is: by the wheel, and by the
  // keys while the mouse is over the page; by the keys elsewhere the view's centre.
  void zoom_keeps_the_point_under_the_cursor() {
    inkveil::PageView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QImage white(306, 396, QImage::Format_RGB888);
    white.fill(Qt::white);
    redact::PlannedPage page;
    page.width = kPageW;
    page.height = kPageH;
    view.show_page(white, page);
    view.zoom_at(6, QRectF(view.viewport()->rect()).center());
    const auto stays = [&view](QPointF at, const std::function<void()>& zoom) {
      const QPointF before = view.viewportTransform().inverted().map(at);
      const double was = view.zoom();
      zoom();
      const QPointF after = view.viewportTransform().inverted().map(at);
      return view.zoom() != was && QLineF(before, after).length() * view.zoom() < 1.5;
    };
    QWidget* port = view.viewport();
    const QPointF corner(60, 50);
    QVERIFY(stays(corner, [&] {
      QWheelEvent wheel(corner, port->mapToGlobal(corner), {}, {0, 120}, Qt::NoButton,
                        Qt::ControlModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(port, &wheel);
    }));
    const QPoint over(330, 240);
    QCursor::setPos(port->mapToGlobal(over));
    QVERIFY(stays(over, [&] { view.zoom_by(1.25); }));
    QVERIFY(stays(over, [&] { view.zoom_by(1 / 1.25); }));
    QCursor::setPos(port->mapToGlobal(QPoint(-50, -50)));
    QVERIFY(stays(QRectF(port->rect()).center(), [&] { view.zoom_by(1.25); }));
  }

  // Paging selects the first hit of the page shown in the list; a page without one leaves none
  // selected. A hit selected in the list is scrolled into the zoomed page.
  void the_hit_list_follows_the_pages() {
    auto* w = open_window();
    redact::FilePlan plan;
    plan.src = dir.file("no-such.pdf");  // a blank page each: only the plan counts here
    plan.pages.resize(3);
    for (auto& page : plan.pages) {
      page.width = kPageW;
      page.height = kPageH;
    }
    plan.pages[0].hits = {{"ACME", {40, 40, 80, 52}}, {"Orbis", {520, 740, 570, 752}}};
    plan.pages[2].hits = {{"Orbis", {300, 300, 340, 312}}};
    ReviewWindow* review = inkveil::open_review(w, plan, {});
    QApplication::setActiveWindow(review);
    QVERIFY(QTest::qWaitForWindowActive(review));
    auto* view = review->widgets().view;
    QTreeWidget* hits = review->widgets().hits;
    const auto selected = [hits] {
      const auto rows = hits->selectedItems();
      return rows.size() == 1 ? inkveil::hit_of_row(rows[0]) : std::pair(-1, -1);
    };
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(review->page(), 1);
    QCOMPARE(selected(), std::pair(-1, -1));
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(selected(), std::pair(2, 0));
    QCOMPARE(view->selection().hit, 0);
    QTest::keyClick(view, Qt::Key_PageUp);
    QTest::keyClick(view, Qt::Key_PageUp);
    QCOMPARE(review->page(), 0);
    QCOMPARE(selected(), std::pair(0, 0));

    view->zoom_at(8, QRectF(view->viewport()->rect()).center());
    hits->setCurrentItem(inkveil::hit_row(hits, 0, 1));
    const QPoint middle = view->mapFromScene(inkveil::to_rect(plan.pages[0].hits[1].box).center());
    QVERIFY(view->viewport()->rect().contains(middle));
    delete w;
  }

  // Moving the strip's edge on every page: the other pages' edge moves by the same fraction.
  void strip_edge_on_every_page_in_the_window() {
    auto* w = open_window({dir.file("two.pdf")});
    ReviewWindow* review = review_row(w, 0);
    QVERIFY(review);
    review->widgets().every_page->setChecked(true);
    const redact::PlanBox first = page_of(review, 0).strip_boxes.at(0);
    const redact::PlanBox second = page_of(review, 1).strip_boxes.at(0);
    drag(review->widgets().view, {first.x0, 300}, {first.x0 - 0.1 * kPageW, 300});
    const double shift = (page_of(review, 0).strip_boxes.at(0).x0 - first.x0) / kPageW;
    QVERIFY(std::abs(shift + 0.1) < 0.01);
    QVERIFY(std::abs(page_of(review, 1).strip_boxes.at(0).x0 - (second.x0 + shift * kPageH)) <
            0.01);
    delete w;
  }

  // What the review draws over the page lies where the page shows it: the hits' boxes hold
  // the words' ink on turned and cropped sheets too, and the drawn boxes cover what they hold.
  void boxes_lie_over_the_words_on_turned_sheets_data() {
    QTest::addColumn<int>("rotate");
    QTest::addColumn<QString>("crop");
    QTest::newRow("upright") << 0 << "";
    QTest::newRow("turned a quarter") << 90 << "";
    QTest::newRow("turned half") << 180 << "";
    QTest::newRow("turned three quarters, cropped") << 270 << "40 30 560 760";
  }
  void boxes_lie_over_the_words_on_turned_sheets() {
    QFETCH(int, rotate);
    QFETCH(QString, crop);
    // No strip: only the drawn box may take the word away.
    folder.write_settings(R"({"lang": "en", "strip": "none"})");
    const std::string src = dir.file("turned-" + std::to_string(rotate) + ".pdf");
    {
      fixture::PdfBuilder pdf;
      auto& page = pdf.add_page(kPageW, kPageH, rotate);
      page.crop_box = crop.toStdString();
      page.content = fixture::text(100, 650, 24, "ACME") + fixture::text(300, 200, 24, "Hidden");
      pdf.save(src);
    }
    Boxes boxes;
    auto* w = open_window({src});
    ReviewWindow* review = review_row(w, 0);
    QVERIFY(review);
    const redact::PlannedPage& page = page_of(review);
    QCOMPARE(page.hits.size(), std::size_t{1});
    QVERIFY(page.strip_boxes.empty());
    const double zoom = 2.0;
    inkveil::PageFit fit;
    fit.scale = zoom;
    const QImage image = inkveil::render_page(src, 0, fit);
    QVERIFY(std::abs(image.width() - page.width * zoom) <= 1);
    QVERIFY(std::abs(image.height() - page.height * zoom) <= 1);
    const redact::PlanBox hit = page.hits[0].box;
    QVERIFY2(ink_in(image, hit, zoom) > 0.05, QByteArray::number(ink_in(image, hit, zoom)));

    // "Hidden" is boxed where the image shows its ink: the box around the dark pixels of the
    // page's other word.
    QImage rest = image;
    for (int y = 0; y < rest.height(); ++y)
      for (int x = 0; x < rest.width(); ++x)
        if (inkveil::to_rect(hit).adjusted(-2, -2, 2, 2).contains(QPointF(x / zoom, y / zoom)))
          rest.setPixel(x, y, qRgb(255, 255, 255));
    QRect ink;
    for (int y = 0; y < rest.height(); ++y)
      for (int x = 0; x < rest.width(); ++x)
        if (qGray(rest.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    QVERIFY(!ink.isEmpty());
    const QRectF drawn = QRectF(ink.topLeft() / zoom, (ink.bottomRight() + QPoint(1, 1)) / zoom)
                             .adjusted(-3, -3, 3, 3);
    review->add_box(
        {float(drawn.left()), float(drawn.top()), float(drawn.right()), float(drawn.bottom())});
    review->apply();
    QVERIFY(wait_applied(review));
    const redact::Result& record = review->applied().front();
    QVERIFY2(record.ok, record.leaked.empty() ? "" : record.leaked.front().c_str());
    const std::string text = fixture::pdftotext(record.dst);
    QVERIFY2(text.find("Hidden") == std::string::npos, text.c_str());
    QVERIFY(text.find("ACME") == std::string::npos);
    QVERIFY(fixture::qpdf_check(record.dst));
    QVERIFY(boxes.shown.empty());
    delete w;
  }

  void closing_with_edits_asks() {
    Boxes boxes;
    auto* w = open_window({dir.file("sheet.pdf")});
    ReviewWindow* review = review_row(w, 0);
    QVERIFY(review);
    review->add_box({100, 100, 200, 150});
    QVERIFY(review->edited());
    boxes.answer = false;
    // Closing the main window would take the review with it: the review asks first.
    QVERIFY(!w->close());
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].text,
             QStringLiteral("Close the review without applying your changes?"));
    QVERIFY(find_review(w));
    boxes.shown.clear();
    QTest::keyClick(review->widgets().view, Qt::Key_Escape);
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].kind, inkveil::dialogs::Kind::question);
    QCOMPARE(boxes.shown[0].text,
             QStringLiteral("Close the review without applying your changes?"));
    QVERIFY(find_review(w));
    boxes.answer = true;
    review->widgets().close->click();
    QTRY_VERIFY(!find_review(w));
    QVERIFY(!std::filesystem::exists(dir.file("sheet_CONFIDENTIAL.pdf")));
    QVERIFY(w->results().empty());
    delete w;
  }

  void review_needs_a_file_that_plans() {
    Boxes boxes;
    auto* w = open_window({dir.file("sheet.pdf"), dir.file("broken.pdf")});
    w->on_review();
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].text, QStringLiteral("Select a file in the table first."));
    QVERIFY(!w->planning());

    QVERIFY(!review_row(w, 1));
    QCOMPARE(boxes.shown.size(), std::size_t{2});
    QCOMPARE(boxes.shown[1].kind, inkveil::dialogs::Kind::error);
    QVERIFY(!boxes.shown[1].text.isEmpty());
    QVERIFY(w->widgets().review->isEnabled());
    QVERIFY(w->results().empty());
    delete w;
  }

  // The source changed after planning: the copy is refused, nothing is written, and the row
  // shows the failure as a batch's would.
  void changed_source_is_refused() {
    Boxes boxes;
    const std::string src = dir.file("changing.pdf");
    write_review_sheet(src);
    auto* w = open_window({src});
    ReviewWindow* review = review_row(w, 0);
    QVERIFY(review);
    write_review_sheet(src, 2);
    review->apply();
    // While the copy is written, closing the main window asks first, as during a batch.
    boxes.answer = false;
    QVERIFY(!w->close());
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].text, QStringLiteral("Processing is running. Quit anyway?"));
    boxes.shown.clear();
    // Nor does a batch start: it would write the copy the review is writing.
    w->on_run();
    QVERIFY(!w->busy());
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].text,
             QStringLiteral("A review is still at work on a file. Wait for it to finish."));
    boxes.shown.clear();
    QVERIFY(wait_applied(review));
    QVERIFY(review->applied().front().dst.empty());
    QVERIFY(!std::filesystem::exists(dir.file("changing_CONFIDENTIAL.pdf")));
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].kind, inkveil::dialogs::Kind::error);
    QVERIFY(boxes.shown[0].text.contains("plan it again"));
    // A refused plan makes no copy: an error row, not a leak, and the status line says why.
    QCOMPARE(cell(w, 0, 3), QStringLiteral("ERROR"));
    QVERIFY(w->widgets().status->text().contains("plan it again"));
    QVERIFY(!w->widgets().status->text().contains("written from the review"));
    QVERIFY(review->widgets().apply->isEnabled());
    delete w;
  }

  // The review of a file whose copy leaked opens on the page that still showed the term.
  void the_review_opens_where_the_leak_was() {
    auto* w = open_window({dir.file("two.pdf")});
    redact::Result leaked = fixture::record(dir.file("two.pdf"), dir.file("two.pdf"), "none",
                                            {{"Orbis", 2}}, {"Orbis"}, false);
    leaked.leak_places = {{"Orbis", 2, "text", 72, 180, 120, 195}};
    w->take(batch_done({leaked}));
    ReviewWindow* review = review_row(w, 0);
    QVERIFY(review);
    QCOMPARE(review->page(), 1);
    review->close();
    delete w;
  }

  // A refused apply after an earlier copy: the row keeps that copy's outcome, and the status line
  // says the new one was refused and the earlier one stays.
  void a_refused_apply_keeps_the_earlier_copy() {
    auto* w = open_window({dir.file("sheet.pdf")});
    redact::Result earlier =
        fixture::record(dir.file("sheet.pdf"), dir.file("sheet.pdf"), "none", {}, {}, true);
    w->take(batch_done({earlier}));
    w->take_review_result(redact::error_record(dir.file("sheet.pdf"), "the source changed"));
    QCOMPARE(cell(w, 0, 3), QStringLiteral("CLEAN"));
    QCOMPARE(w->results().size(), std::size_t{1});
    QVERIFY(w->results()[0].ok);
    const QString status = w->widgets().status->text();
    QVERIFY2(status.contains(qs("the source changed")) &&
                 status.endsWith(qs("The copy written before stays as it was.")),
             qPrintable(status));
    delete w;
  }

  void screenshots_of_a_review_data() {
    QTest::addColumn<QString>("lang");
    for (const auto& language : inkveil::languages())
      QTest::newRow(language.code.c_str()) << QString::fromStdString(language.code);
  }
  void screenshots_of_a_review() {
    QFETCH(QString, lang);
    folder.write_settings(R"({"lang": ")" + lang.toStdString() + R"(", "strip": "auto"})");
    folder.write_stoplist("ACME\nSite 12\n");
    const std::string src = dir.file("site-plan.pdf");
    {
      // A sheet with a title block down its right edge, a note naming the client twice, and
      // a name the stoplist lacks.
      fixture::PdfBuilder pdf;
      auto& page = pdf.add_page(842, 595);
      page.content = fixture::rect_stroke(20, 20, 802, 555) +
                     fixture::rect_stroke(740, 20, 82, 555) + fixture::line(740, 120, 822, 120) +
                     fixture::line(740, 300, 822, 300) + fixture::text(745, 180, 12, "ACME Ltd") +
                     fixture::text(745, 80, 10, "Site 12") +
                     fixture::rect_stroke(120, 200, 400, 250) + fixture::line(120, 200, 520, 450) +
                     fixture::text(80, 520, 14, "Pump house for ACME") +
                     fixture::text(80, 160, 11, "Checked: J. Novak") +
                     fixture::text(560, 300, 11, "ACME standard detail 4");
      pdf.save(src);
    }
    auto* w = open_window({src});
    ReviewWindow* review = review_row(w, 0);
    QVERIFY(review);
    QCOMPARE(review->widgets().apply->text(), QString::fromStdString(inkveil::t("review_apply")));
    const auto& page = page_of(review);
    QVERIFY(!page.strip_boxes.empty());
    QVERIFY(page.hits.size() >= 3);
    review->move_strip_edge(0, BoxEdge::left, page.strip_boxes[0].x0 - 8);
    // The standard detail's name is the supplier's, not the client's: kept.
    for (std::size_t i = 0; i < page.hits.size(); ++i)
      if (page.hits[i].box.x0 > 500 && page.hits[i].box.x0 < 700)
        review->widgets().hits->setCurrentItem(inkveil::hit_row(review->widgets().hits, 0, int(i)));
    QVERIFY(review->widgets().view->selection().hit >= 0);
    review->toggle_selected_hit();
    review->add_box({78, 425, 186, 440});
    QVERIFY(QTest::qWaitForWindowExposed(review));
    QTRY_VERIFY(!review->widgets().thumbnails->item(0)->icon().isNull());
    const QPixmap shot = review->grab();
    QCOMPARE(shot.size(), review->size());
    const QByteArray out = qgetenv("INKVEIL_SCREENSHOT_DIR");
    if (!out.isEmpty())
      QVERIFY(shot.save(QString::fromLocal8Bit(out) + "/review-window-" + lang + ".png"));
    delete w;
  }
};

QTEST_MAIN(ReviewWindowTest)
#include "review_window_test.moc"
