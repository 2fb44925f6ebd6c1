// The main window's start-up and layout: title, sizes, the bars in their order with their
// margins and gaps, the table's columns, the status line. Also takes the screenshots of a
// finished batch in each language (saved where INKVEIL_SCREENSHOT_DIR points).
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "common/tests/window_test_env.h"
#include "inkveil/texts.h"
#include "main/fraction_slider.h"

using namespace window_test;

namespace {

int left(QWidget* w) { return w->geometry().left(); }
int right_edge(QWidget* w) { return w->geometry().right() + 1; }
// Space between two neighbours of one bar.
int gap(QWidget* a, QWidget* b) { return left(b) - right_edge(a); }
// Controls of a bar are centred in its height; the tallest one meets the margins.
int top_of(const QList<QWidget*>& bar) {
  int top = INT_MAX;
  for (QWidget* w : bar) top = std::min(top, w->geometry().top());
  return top;
}
int bottom_of(const QList<QWidget*>& bar) {
  int bottom = 0;
  for (QWidget* w : bar) bottom = std::max(bottom, w->geometry().bottom() + 1);
  return bottom;
}

// One row of a data-driven test for each language of the window.
void language_rows() {
  QTest::addColumn<QString>("lang");
  for (const auto& language : inkveil::languages())
    QTest::newRow(language.code.c_str()) << QString::fromStdString(language.code);
}

void store_language(const AppFolder& folder, const QString& lang) {
  folder.write_settings(R"({"lang": ")" + lang.toStdString() + R"("})");
}

}  // namespace

class MainWindowLayoutTest : public QObject {
  Q_OBJECT
  AppFolder folder;
  fixture::TempDir dir;

 private slots:
  void init() { folder.reset(); }

  void start_up_state() {
    folder.write_settings(R"({"lang": "en"})");
    write_drawing(dir.file("one.pdf"), {"x"});
    write_drawing(dir.file("two.pdf"), {"x"});
    auto* w = open_window({dir.file("one.pdf"), dir.file("two.pdf")});
    QCOMPARE(w->windowTitle(), qs("Inkveil 2.2 - drawing anonymizer"));
    QCOMPARE(w->size(), QSize(880, 560));
    QCOMPARE(w->minimumSize(), QSize(760, 480));
    QCOMPARE(w->widgets().table->topLevelItemCount(), 2);
    QCOMPARE(w->widgets().status->text(),
             qs("Drop PDF drawings here or use 'Add PDF files...'   |   Always REVIEW the result "
                "before sending it anywhere."));
    QCOMPARE(w->strip_radio(), std::string("auto"));
    QVERIFY(w->widgets().strip_auto->isChecked());
    QCOMPARE(w->strip_fraction(), 0.9);
    QCOMPARE(w->widgets().progress->value(), 0);
    QCOMPARE(w->widgets().language->currentText(), QStringLiteral("English"));
    QVERIFY(w->acceptDrops());
    delete w;
  }

  void guessed_language_is_not_stored() {
    // No stored language on a Hebrew system.
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "he_IL.UTF-8");
    auto* w = open_window();
    QCOMPARE(w->widgets().language->currentText(), qs("עברית"));
    QCOMPARE(w->widgets().run->text(), qs("הסתר פרטים"));
    QVERIFY(!std::filesystem::exists(inkveil::CONFIG_PATH()));
    delete w;
    if (saved.isNull()) {
      qunsetenv("LC_ALL");
    } else {
      qputenv("LC_ALL", saved);
    }
  }

  void unknown_language_shows_english() {
    folder.write_settings(R"({"lang": "de"})");
    auto* w = open_window();
    QCOMPARE(w->widgets().language->currentText(), QStringLiteral("English"));
    QCOMPARE(w->widgets().run->text(), QStringLiteral("Anonymize"));
    delete w;
  }

  void bars_in_order_with_their_gaps() {
    folder.write_settings(R"({"lang": "en"})");
    auto* w = open_window();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const auto& c = w->widgets();
    const int width = w->centralWidget()->width();

    const QList<QWidget*> top_bar = {c.add,      c.add_folder, c.clear,
                                     c.stoplist, c.language,   c.language_label};
    const QList<QWidget*> strip_row = {c.strip_label,  c.strip_auto,   c.strip_block,
                                       c.strip_manual, c.strip_slider, c.strip_none};
    const QList<QWidget*> options_row = {c.ocr, c.images_label, c.images};
    const QList<QWidget*> bottom_bar = {c.run,         c.stop,        c.progress, c.preview,
                                        c.open_folder, c.save_report, c.review};

    // Top bar, from the left.
    QCOMPARE(left(c.add), 6);
    QCOMPARE(top_of(top_bar), 6);
    QCOMPARE(gap(c.add, c.add_folder), 6);
    QCOMPARE(gap(c.add_folder, c.clear), 6);
    QCOMPARE(gap(c.clear, c.stoplist), 18);
    // From the right: the label last, the selector left of it with 4 on each side.
    QCOMPARE(width - right_edge(c.language_label), 6);
    QCOMPARE(gap(c.language, c.language_label), 4);
    QVERIFY(left(c.language) - right_edge(c.stoplist) >= 4);
    QCOMPARE(c.language->minimumContentsLength(), 9);
    QVERIFY(!c.language->isEditable());

    // The strip row right under the top bar, from the left: its label, the four choices with
    // the slider after manual.
    QCOMPARE(top_of(strip_row), bottom_of(top_bar) + 6);
    QCOMPARE(left(c.strip_label), 6);
    QCOMPARE(gap(c.strip_label, c.strip_auto), 0);
    QCOMPARE(gap(c.strip_auto, c.strip_block), 0);
    QCOMPARE(gap(c.strip_block, c.strip_manual), 0);
    // The slider's value between manual and the slider, 4 on each side.
    QCOMPARE(gap(c.strip_manual, c.strip_slider_value), 4);
    QCOMPARE(gap(c.strip_slider_value, c.strip_slider), 4);
    QCOMPARE(c.strip_slider->width(), 90);
    QCOMPARE(gap(c.strip_slider, c.strip_none), 4);
    QVERIFY(right_edge(c.strip_none) <= width - 6);

    // The options row under it: reading drawn text, then the image choice, with 6 below.
    QCOMPARE(top_of(options_row), bottom_of(strip_row) + 6);
    QCOMPARE(left(c.ocr), 6);
    QCOMPARE(gap(c.ocr, c.images_label), 18);
    QCOMPARE(gap(c.images_label, c.images), 4);
    QVERIFY(!c.images->isEditable());
    QVERIFY(right_edge(c.images) <= width - 6);

    // Middle area: 6 at the sides, none above or below; the bar spans its full height.
    QCOMPARE(c.table->geometry().topLeft(), QPoint(6, bottom_of(options_row) + 6));
    QCOMPARE(width - right_edge(c.table_scroll), 6);
    QCOMPARE(gap(c.table, c.table_scroll), 0);
    QCOMPARE(c.table_scroll->geometry().top(), c.table->geometry().top());
    QCOMPARE(c.table_scroll->height(), c.table->height());
    QCOMPARE(c.table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(c.table->selectionMode(), QAbstractItemView::SingleSelection);

    // Bottom bar.
    QCOMPARE(top_of(bottom_bar), c.table->geometry().bottom() + 1 + 6);
    QCOMPARE(left(c.run), 6);
    QCOMPARE(gap(c.run, c.stop), 4);
    QCOMPARE(gap(c.stop, c.progress), 8);
    QCOMPARE(c.progress->width(), 180);
    QCOMPARE(gap(c.progress, c.preview), 12);
    QCOMPARE(gap(c.preview, c.open_folder), 8);
    QCOMPARE(gap(c.open_folder, c.save_report), 8);
    QCOMPARE(gap(c.save_report, c.review), 8);

    // Status line under it, to the bottom of the window.
    QCOMPARE(c.status->geometry().top(), bottom_of(bottom_bar) + 6);
    QCOMPARE(c.status->contentsMargins(), QMargins(8, 2, 8, 2));
    QCOMPARE(c.status->geometry().bottom() + 1, w->centralWidget()->height());
    QCOMPARE(c.status->palette().color(QPalette::WindowText), QColor("#555555"));

    // Only the middle area takes height from a resize.
    const int run_from_bottom = w->height() - c.run->geometry().top();
    w->resize(900, 700);
    QTRY_COMPARE(w->height() - c.run->geometry().top(), run_from_bottom);
    QCOMPARE(top_of(top_bar), 6);
    delete w;
  }

  // At the initial size every control of the bars shows its whole text, in every language:
  // none is squeezed below what its text needs, and none runs into its neighbour or the edge.
  void no_text_is_cut_off_data() { language_rows(); }
  void no_text_is_cut_off() {
    QFETCH(QString, lang);
    store_language(folder, lang);
    auto* w = open_window();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->size(), QSize(880, 560));
    const auto& c = w->widgets();
    const int width = w->centralWidget()->width();
    const QList<QList<QWidget*>> bars = {
        {c.add, c.add_folder, c.clear, c.stoplist, c.language, c.language_label},
        {c.strip_label, c.strip_auto, c.strip_block, c.strip_manual, c.strip_slider_value,
         c.strip_slider, c.strip_none},
        {c.ocr, c.images_label, c.images},
        {c.run, c.stop, c.progress, c.preview, c.open_folder, c.save_report, c.review}};
    for (const auto& bar : bars) {
      for (int i = 0; i < bar.size(); ++i) {
        QWidget* control = bar[i];
        const QByteArray name = control->objectName().toLatin1();
        QVERIFY2(control->isVisible(), name);
        QVERIFY2(control->width() >= control->sizeHint().width(), name);
        QVERIFY2(control->height() >= control->sizeHint().height(), name);
        if (i > 0) QVERIFY2(gap(bar[i - 1], control) >= 0, name);
      }
      QVERIFY2(right_edge(bar.last()) <= width - 6, bar.last()->objectName().toLatin1());
    }
    QHeaderView* header = c.table->header();
    for (int column = 0; column < 4; ++column)
      QVERIFY(header->sectionSize(column) >= header->sectionSizeHint(column));
    // Every strip choice carries a text of its own; the new one explains itself in a tooltip.
    for (auto* button : c.strip_buttons()) QVERIFY(!button->text().isEmpty());
    QCOMPARE(c.strip_block->text(), QString::fromStdString(inkveil::t("strip_block")));
    QCOMPARE(c.strip_block->toolTip(), QString::fromStdString(inkveil::t("strip_block_tip")));
    QVERIFY(c.strip_block->text() != c.strip_auto->text());

    // The longest status texts, the summaries of a finished and of a stopped batch, show whole.
    std::vector<redact::Result> records(3);
    for (size_t i = 0; i < records.size(); ++i) {
      records[i].src = dir.file("file" + std::to_string(i) + ".pdf");
      records[i].ok = i != 0;
    }
    const inkveil::batch_event::Done stopped{records, {dir.file("file3.pdf")}, 4};
    for (const auto& event : {batch_done(records), stopped}) {
      w->take(event);
      QVERIFY(c.status->text().contains(QString::fromStdString(inkveil::t("reminder"))));
      // The line wraps rather than cutting the text off; the window keeps its size.
      const auto shown_whole = [&c] {
        const QRect room = c.status->contentsRect();
        const QRect needed = c.status->fontMetrics().boundingRect(
            QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, c.status->text());
        return needed.height() <= room.height();
      };
      QTRY_VERIFY2(shown_whole(), qPrintable(c.status->text()));
      QCOMPARE(w->size(), QSize(880, 560));
      QCOMPARE(c.status->geometry().bottom() + 1, w->centralWidget()->height());
    }
    delete w;
  }

  void strip_choice_texts_in_each_language_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("tip_start");
    QTest::newRow("en") << "en"
                        << "find blocks"
                        << "Finds the title block";
    QTest::newRow("ru") << "ru" << qs("поиск блоков") << qs("Находит штамп");
    QTest::newRow("he") << "he" << qs("איתור תיבות") << qs("מאתר את טבלת השרטוט");
  }
  // The texts follow a change of language, as the other strip choices do.
  void strip_choice_texts_in_each_language() {
    QFETCH(QString, lang);
    QFETCH(QString, block);
    QFETCH(QString, tip_start);
    folder.write_settings(R"({"lang": "en"})");
    auto* w = open_window();
    const int index = inkveil::language_index(lang.toStdString());
    w->widgets().language->setCurrentIndex(index);
    emit w->widgets().language->activated(index);
    QCOMPARE(w->widgets().strip_block->text(), block);
    QVERIFY(w->widgets().strip_block->toolTip().startsWith(tip_start));
    delete w;
  }

  void table_columns() {
    folder.write_settings(R"({"lang": "en"})");
    auto* w = open_window();
    QHeaderView* header = w->widgets().table->header();
    const int widths[] = {430, 130, 150, 90};
    for (int i = 0; i < 3; ++i) QCOMPARE(header->sectionSize(i), widths[i]);
    QVERIFY(header->sectionSize(3) >= 90);
    QTreeWidgetItem* heading = w->widgets().table->headerItem();
    QCOMPARE(heading->text(0), QStringLiteral("File"));
    QCOMPARE(heading->text(1), QStringLiteral("Strip"));
    QCOMPARE(heading->text(2), QStringLiteral("Hits"));
    QCOMPARE(heading->text(3), QStringLiteral("Check"));
    delete w;
  }

  void slider_keeps_a_stored_fraction_until_moved() {
    folder.write_settings(R"({"lang": "en", "strip": "manual", "strip_frac": 0.123456789})");
    auto* w = open_window();
    auto* slider = w->widgets().strip_slider;
    QCOMPARE(w->strip_fraction(), 0.123456789);
    QCOMPARE(slider->value(), slider->minimum());
    QVERIFY(slider->maximum() - slider->minimum() >= 1000);  // no step can be felt
    QCOMPARE(slider->tickPosition(), QSlider::NoTicks);
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(w->strip_fraction(), 0.98);
    QTest::keyClick(slider, Qt::Key_Home);
    QCOMPARE(w->strip_fraction(), 0.75);
    delete w;
  }

  void screenshots_after_a_batch_data() { language_rows(); }
  void screenshots_after_a_batch() {
    QFETCH(QString, lang);
    store_language(folder, lang);
    folder.write_stoplist("ACME\nSite 12\n");
    {
      // A sheet with a title block in its lower right corner.
      fixture::PdfBuilder pdf;
      auto& page = pdf.add_page(842, 595);
      page.content = fixture::rect_stroke(20, 20, 802, 555) +
                     fixture::rect_stroke(740, 20, 82, 400) + fixture::line(740, 120, 822, 120) +
                     fixture::text(745, 180, 12, "ACME Ltd") +
                     fixture::text(745, 80, 10, "Site 12") + fixture::text(80, 400, 14, "ACME");
      pdf.save(dir.file("site-plan.pdf"));
    }
    write_drawing(dir.file("elevation-north.pdf"), {"north"});
    fixture::write_file(dir.file("damaged.pdf"), "not a PDF");
    write_drawing(dir.file("pending.pdf"), {"x"});
    auto* w = open_window(
        {dir.file("site-plan.pdf"), dir.file("elevation-north.pdf"), dir.file("damaged.pdf")});
    w->on_run();
    QVERIFY(wait_idle(w));
    w->add_paths({dir.file("pending.pdf")});
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::sendPostedEvents();  // the status line wraps its summary
    const QPixmap shot = w->grab();
    QCOMPARE(shot.size(), QSize(880, 560));
    const QByteArray out = qgetenv("INKVEIL_SCREENSHOT_DIR");
    if (!out.isEmpty()) {
      QVERIFY(shot.save(QString::fromLocal8Bit(out) + "/main-window-" + lang + ".png"));
    }
    delete w;
  }
};

QTEST_MAIN(MainWindowLayoutTest)
#include "main_window_layout_test.moc"
