// The main window and the preview on the screen they open on, whatever its size and scale
// factor: CTest runs this on a desktop's screen, on a laptop's at a scale factor of 2, where the
// window's initial size and two pages side by side would not fit, and on a 1280 by 720 screen at
// 1, 1.5 and 2, where a bar goes on in a second row.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include "common/tests/window_test_env.h"
#include "inkveil/texts.h"
#include "review/page_view.h"
#include "review/review_window.h"
#include "stoplist/stoplist_editor.h"

using namespace window_test;

namespace {

QList<QWidget*> windows_of(QWidget* owner) {
  QList<QWidget*> out;
  for (QWidget* child : owner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child->isWindow()) out << child;
  return out;
}

QRect room_of(const QWidget* w) { return w->screen()->availableGeometry(); }

QString size_text(QSize size) {
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The window within the screen's free area, and each control whole within the window and apart
// from the others, also when the window is shrunk to its minimum size.
void check_fits(QWidget* window, const QList<QWidget*>& controls) {
  QVERIFY(QTest::qWaitForWindowExposed(window));
  const QRect room = room_of(window);
  for (const bool smallest : {false, true}) {
    if (smallest) window->resize(window->minimumSize());
    QTRY_COMPARE(window->size(), smallest ? window->minimumSize() : window->size());
    QCoreApplication::sendPostedEvents();
    QVERIFY2(
        room.contains(window->frameGeometry()),
        qPrintable(size_text(window->frameGeometry().size()) + " in " + size_text(room.size())));
    const QRect inside = window->rect();
    QList<QRect> taken;
    for (QWidget* control : controls) {
      const QRect where(control->mapTo(window, QPoint(0, 0)), control->size());
      // A bar gone on in a second row still takes room of its own.
      for (const QRect& other : taken)
        QVERIFY2(!other.intersects(where), qPrintable(control->objectName() + " overlaps"));
      taken << where;
      const bool fixed_width = control->minimumWidth() == control->maximumWidth();
      QVERIFY2(control->isVisible() && inside.contains(where) &&
                   (fixed_width || control->width() >= control->minimumSizeHint().width()),
               qPrintable(control->objectName() + " at " + size_text(window->size())));
    }
  }
}

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT
  AppFolder folder;
  fixture::TempDir dir;

  // One row of a data-driven test for each language of the window.
  static void language_rows() {
    QTest::addColumn<QString>("lang");
    for (const auto& language : inkveil::languages())
      QTest::newRow(language.code.c_str()) << QString::fromStdString(language.code);
  }
  // The main window in the language of the test's row.
  inkveil::MainWindow* open_in_language() {
    QFETCH(QString, lang);
    folder.reset();
    folder.write_settings(R"({"lang": ")" + lang.toStdString() + R"("})");
    return open_window();
  }

 private slots:
  void main_window_fits_the_screen_data() { language_rows(); }
  void main_window_fits_the_screen() {
    auto* w = open_in_language();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QRect room = room_of(w);
    QVERIFY2(room.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                                               .arg(w->frameGeometry().width())
                                                               .arg(w->frameGeometry().height())
                                                               .arg(room.width())
                                                               .arg(room.height())));
    QVERIFY(w->minimumSize().width() <= room.width());
    QVERIFY(w->minimumSize().height() <= room.height());
    // Where the screen has room for it, the window opens at its initial size.
    if (room.width() >= 900 && room.height() >= 600) QCOMPARE(w->size(), QSize(880, 560));
    // Every command, the table and the status line are within the window, whole, also at its
    // minimum size.
    const auto& c = w->widgets();
    check_fits(w, {c.add, c.add_folder, c.clear, c.stoplist, c.language, c.language_label,
                   c.strip_none, c.images, c.run, c.stop, c.progress, c.preview, c.open_folder,
                   c.save_report, c.review, c.table, c.status});
    // The longest summary shows whole, and the verdict column within the table.
    std::vector<redact::Result> records(3);
    for (size_t i = 0; i < records.size(); ++i) records[i].src = "file" + std::to_string(i);
    w->take(inkveil::batch_event::Done{records, {"file3"}, 4});
    QCoreApplication::sendPostedEvents();
    const QRect status = c.status->contentsRect();
    const QRect needed = c.status->fontMetrics().boundingRect(QRect(0, 0, status.width(), 10000),
                                                              Qt::TextWordWrap, c.status->text());
    QTRY_VERIFY2(needed.height() <= c.status->contentsRect().height(),
                 qPrintable(c.status->text()));
    QVERIFY(c.status->mapTo(w, QPoint(0, c.status->height())).y() <= w->height());
    QHeaderView* header = c.table->header();
    QVERIFY2(header->sectionViewportPosition(3) + 40 <= c.table->viewport()->width(),
             qPrintable(QString::number(header->sectionViewportPosition(3))));
    delete w;
  }

  void stoplist_editor_fits_the_screen_with_its_buttons() {
    folder.start_english();
    folder.write_patterns("\\d{4}\n");
    auto* w = open_window();
    inkveil::StoplistEditor* editor = inkveil::open_stoplist_editor(w);
    QVERIFY(editor);
    QList<QWidget*> controls = {editor->editor()};
    for (const char* name : {"save", "cancel", "patterns_toggle", "patterns_ready"})
      controls << editor->findChild<QPushButton*>(QString::fromLatin1(name));
    check_fits(editor, controls);
    delete w;
  }

  void review_window_fits_the_screen_with_its_buttons_data() { language_rows(); }
  void review_window_fits_the_screen_with_its_buttons() {
    auto* w = open_in_language();
    redact::FilePlan plan;
    plan.src = dir.file("plan.pdf");
    auto* review = inkveil::open_review(w, plan, {});
    const auto& r = review->widgets();
    check_fits(review, {r.hits, r.view, r.thumbnails, r.apply, r.close, r.fit, r.zoom_in,
                        r.page_label, r.draw, r.reject, r.every_page});
    delete w;
  }

  // Both pages show at the screen's pixel density, inside the screen, as large as it allows up
  // to 560 wide.
  void preview_fits_the_screen_at_its_pixel_density() {
    folder.start_english();
    write_drawing(dir.file("tall.pdf"), {"ACME"});
    auto* w = open_window({dir.file("tall.pdf")});
    w->on_run();
    QVERIFY(wait_idle(w));
    w->widgets().table->setCurrentItem(w->widgets().table->topLevelItem(0));
    w->on_preview();
    const auto previews = windows_of(w);
    QCOMPARE(previews.size(), 1);
    QWidget* preview = previews[0];
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    const QRect room = room_of(preview);
    QVERIFY(room.contains(preview->frameGeometry()));

    const auto pages = preview->findChildren<QLabel*>(QStringLiteral("page_image"));
    QCOMPARE(pages.size(), 2);
    const qreal density = preview->devicePixelRatioF();
    for (QLabel* page : pages) {
      const QPixmap pixmap = page->pixmap();
      QCOMPARE(pixmap.devicePixelRatio(), density);
      const QSizeF shown = pixmap.deviceIndependentSize();
      QVERIFY(shown.width() <= 560.5);
      // 612 by 792 points, as the page is.
      QVERIFY(std::abs(shown.height() / shown.width() - 792.0 / 612.0) < 0.01);
      if (room.width() >= 1200 && room.height() >= 800) QCOMPARE(qRound(shown.width()), 560);
    }
    delete w;
  }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
