// The main window and the preview on the screen they open on, whatever its size and scale
// factor: CTest runs this once on a desktop's screen and once on a laptop's at a scale factor of
// 2, where the window's initial size and two pages side by side would not fit.
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "inkveil/texts.h"
#include "window_test_env.h"

using namespace window_test;

namespace {

QList<QWidget*> windows_of(QWidget* owner) {
  QList<QWidget*> out;
  for (QWidget* child : owner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child->isWindow()) out << child;
  return out;
}

QRect room_of(const QWidget* w) { return w->screen()->availableGeometry(); }

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT
  AppFolder folder;
  fixture::TempDir dir;

 private slots:
  void main_window_fits_the_screen_data() {
    QTest::addColumn<QString>("lang");
    for (const auto& language : inkveil::languages())
      QTest::newRow(language.code.c_str()) << QString::fromStdString(language.code);
  }
  void main_window_fits_the_screen() {
    QFETCH(QString, lang);
    folder.reset();
    folder.write_settings(R"({"lang": ")" + lang.toStdString() + R"("})");
    auto* w = open_window();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QRect room = room_of(w);
    QVERIFY2(room.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                                               .arg(w->frameGeometry().width())
                                                               .arg(w->frameGeometry().height())
                                                               .arg(room.width())
                                                               .arg(room.height())));
    QVERIFY(w->minimumSize().width() <= room.width());
    QVERIFY(w->minimumSize().height() <= room.height());
    // The commands at the foot are within the window, whole.
    const auto& c = w->widgets();
    const QRect inside = w->centralWidget()->rect();
    for (QWidget* control : QList<QWidget*>{c.run, c.stop, c.preview, c.open_folder, c.status})
      QVERIFY2(inside.contains(control->geometry()), control->objectName().toLatin1());
    // Where the screen has room for it, the window opens at its initial size.
    if (room.width() >= 900 && room.height() >= 600) QCOMPARE(w->size(), QSize(880, 560));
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
