// The file table as a user sees it: rows for the listed files, and after a real batch the
// strip, hits and verdict cells in green or red, amber for a clean copy with notices.
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "common/tests/window_test_env.h"
#include "inkveil/texts.h"
#include "result_records.h"

using namespace window_test;

// Checks the file table by opening the real window on PDFs written to a temporary folder and
// reading back its cells, tags, colours, tooltips and status line. Records reach the table in two
// ways: on_run followed by wait_idle for a real batch, or take with a batch_done built by hand
// when a test needs exact notices, hits or leaks. The slots share only the settings folder, so
// settings and stoplist must be written after init and before the window opens.
class FileTableTest : public QObject {
  Q_OBJECT
  AppFolder folder;

 private slots:
  // QtTest calls this before each test and before each row of a data-driven test. Tests that need
  // other settings write theirs afterwards.
  void init() { folder.start_english(); }

  void initial_files_have_empty_cells() {
    fixture::TempDir dir;
    write_drawing(dir.file("a.pdf"), {"x"});
    // The mask is a real drawing with the same content as the others, so only its name can keep it
    // out of the table.
    const std::string mask = dir.file("plan_mask.pdf");
    write_drawing(mask, {"x"});
    write_drawing(dir.file("b.pdf"), {"x"});
    // Four paths go in and two rows come out: the second a.pdf and the mask are dropped, and the
    // rest keep their order.
    auto* w = open_window({dir.file("a.pdf"), dir.file("a.pdf"), mask, dir.file("b.pdf")});
    // Initial files pass the tests of adding: a file named twice is listed once.
    QCOMPARE(w->widgets().table->topLevelItemCount(), 2);
    QCOMPARE(cell(w, 0, 0), QStringLiteral("a.pdf"));
    QCOMPARE(cell(w, 1, 0), QStringLiteral("b.pdf"));
    for (int column = 1; column < 4; ++column) QCOMPARE(cell(w, 0, column), QString());
    // Column 0 carries the row's state tag under Qt::UserRole. It stays invalid until a record
    // arrives, then holds "ok", "warn", "bad" or "error" in the tests below.
    QVERIFY(!w->widgets().table->topLevelItem(0)->data(0, Qt::UserRole).isValid());
    delete w;
  }

  void table_after_a_real_batch() {
    fixture::TempDir dir;
    folder.write_stoplist("ACME\nSite 12\n");
    write_drawing(dir.file("plan.pdf"), {"ACME Ltd", "ACME", "Site 12 north"});
    write_drawing(dir.file("blank.pdf"), {"nothing to hide"});
    // The name gets it into the list and the content makes processing fail. The batch still goes
    // on and gives it a record, which is why four results are expected.
    fixture::write_file(dir.file("broken.pdf"), "this is no PDF");
    std::filesystem::create_directory(dir.file("other"));
    // Without stoplist terms this sheet's record differs from that of the first plan.pdf, so a
    // lookup by bare file name would show the wrong hits in one of the two rows.
    write_drawing(dir.file("other/plan.pdf"), {"clean"});
    folder.write_settings(R"({"lang": "en", "strip": "none"})");
    auto* w = open_window({dir.file("plan.pdf"), dir.file("blank.pdf"), dir.file("broken.pdf"),
                           dir.file("other/plan.pdf")});
    w->on_run();
    QVERIFY(wait_idle(w));

    QCOMPARE(w->results().size(), std::size_t{4});
    QTreeWidget* table = w->widgets().table;
    QCOMPARE(table->topLevelItemCount(), 4);

    // Two files of the same name show the folder that tells them apart.
    const QString here = QString::fromStdString(dir.path().filename().string());
    // The temporary folder's own name is the prefix here, while the row for other/plan.pdf gets
    // "other". Names that occur once stay bare, as blank.pdf does.
    QCOMPARE(cell(w, 0, 0), here + qs("/plan.pdf"));
    QCOMPARE(cell(w, 0, 1), QStringLiteral("no strip"));
    QCOMPARE(cell(w, 0, 2), qs("ACME\u00d72, Site 12\u00d71"));
    QCOMPARE(cell(w, 0, 3), QStringLiteral("CLEAN"));
    QCOMPARE(table->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("ok"));

    QCOMPARE(cell(w, 1, 2), QStringLiteral("-"));
    QCOMPARE(cell(w, 1, 3), QStringLiteral("CLEAN"));

    // An error record: "-" cells and a verdict of its own, not a leak; the reason in the row's
    // tooltip and, as the first file not processed, in the status line.
    QCOMPARE(cell(w, 2, 1), QStringLiteral("-"));
    QCOMPARE(cell(w, 2, 2), QStringLiteral("-"));
    QCOMPARE(cell(w, 2, 3), QStringLiteral("ERROR"));
    QCOMPARE(table->topLevelItem(2)->data(0, Qt::UserRole).toString(), QStringLiteral("error"));
    // The reason is taken from the record, so the test does not depend on its wording. The check
    // that it is not empty keeps the comparisons below from passing on the prefix alone.
    const QString why = QStringLiteral("broken.pdf could not be processed: ") +
                        QString::fromStdString(redact::error_reason(w->results()[2]));
    QVERIFY(!redact::error_reason(w->results()[2]).empty());
    // The file's cell names it by its full path first.
    QCOMPARE(table->topLevelItem(2)->toolTip(0),
             QString::fromStdString(dir.file("broken.pdf")) + "\n\n" + why);
    for (int column = 1; column < 4; ++column)
      QCOMPARE(table->topLevelItem(2)->toolTip(column), why);
    // The status line holds more than the reason, hence contains; on failure the whole text is
    // printed.
    QVERIFY2(w->widgets().status->text().contains(why), qPrintable(w->widgets().status->text()));

    // The same name in another folder shows the record of its own full path.
    QCOMPARE(cell(w, 3, 0), QStringLiteral("other/plan.pdf"));
    QCOMPARE(cell(w, 1, 0), QStringLiteral("blank.pdf"));
    QCOMPARE(cell(w, 3, 2), QStringLiteral("-"));

    // The colour goes on all four cells, not just the verdict. Errors have a violet of their own,
    // apart from the red of a leak.
    for (int column = 0; column < 4; ++column) {
      QCOMPARE(table->topLevelItem(0)->foreground(column).color(), QColor("#0a7a2f"));
      QCOMPARE(table->topLevelItem(2)->foreground(column).color(), QColor("#6a1b9a"));
    }
    // textAlignment may also carry vertical flags, so the mask leaves only the horizontal part to
    // compare.
    QCOMPARE(table->topLevelItem(0)->textAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    for (int column = 1; column < 4; ++column) {
      QCOMPARE(table->topLevelItem(0)->textAlignment(column) & Qt::AlignHorizontal_Mask,
               Qt::AlignHCenter);
    }
    // Filling the table must not select a row, because selecting one can replace the summary in
    // the status line.
    QCOMPARE(table->selectedItems().size(), 0);

    // The error state in the other languages, the reason with it.
    const struct {
      int index;
      const char* verdict;
      // The text up to the engine's reason. The Hebrew one wraps the file name in U+2068 and
      // U+2069, isolate characters that keep Latin letters and the dot in order within
      // right-to-left text.
      const char* why;
    } languages[] = {{1, "ОШИБКА", "Не удалось обработать broken.pdf: "},
                     {2, "שגיאה", "לא ניתן לעבד את \u2068broken.pdf\u2069: "}};
    for (const auto& language : languages) {
      w->widgets().language->setCurrentIndex(language.index);
      // Qt sends activated only when a user picks an entry, so setCurrentIndex alone would not
      // trigger it. The tests that switch language emit it by hand.
      emit w->widgets().language->activated(language.index);
      QCOMPARE(cell(w, 2, 3), qs(language.verdict));
      QVERIFY(table->topLevelItem(2)->toolTip(3).startsWith(qs(language.why)));
    }
    delete w;
  }

  // Notices make a clean row amber, never a leaking one; the row's tooltip lists them.
  void notices_colour_the_row_and_fill_its_tooltip() {
    fixture::TempDir dir;
    const std::vector<std::string> names = {"noted.pdf", "plain.pdf", "leaking.pdf"};
    for (const auto& name : names) write_drawing(dir.file(name), {"x"});
    const std::vector<std::string> notices = {
        "page 1: an image covering most of the page was removed",
        "page 3: text drawn as outlines was read"};
    std::vector<redact::Result> records;
    for (const auto& name : names) {
      // In order: source, output, strip description, hits with their counts, leaked terms, and
      // whether the copy is clean. The output named here is not written, since the table needs
      // only the record.
      redact::Result r =
          fixture::record(dir.file(name), dir.file(name + "_C.pdf"), "none", {}, {}, true);
      if (name != "plain.pdf") r.notices = notices;
      // This record has a leak and the same notices as noted.pdf, so the row shows which of the
      // two decides the colour. It names no leak places, so the tooltip holds the notices alone.
      if (name == "leaking.pdf")
        r = fixture::record(r.src, r.dst, "none", {{"ACME", 1}}, {"ACME"}, false, notices);
      records.push_back(r);
    }
    auto* w = open_window({dir.file("noted.pdf"), dir.file("plain.pdf"), dir.file("leaking.pdf")});
    w->take(batch_done(records));

    const QString tooltip =
        qs("Look at these pages before sending:\n"
           "page 1: an image covering most of the page was removed\n"
           "page 3: text drawn as outlines was read");
    const struct {
      const char* tag;
      const char* colour;
      QString tooltip;
      const char* verdict;
    } rows[] = {
        {"warn", "#b35c00", tooltip, "CLEAN"},
        {"ok", "#0a7a2f", QString(), "CLEAN"},
        {"bad", "#b00020", tooltip, "LEAK!"},
    };
    QTreeWidget* table = w->widgets().table;
    for (int row = 0; row < 3; ++row) {
      const auto& want = rows[row];
      QTreeWidgetItem* item = table->topLevelItem(row);
      QCOMPARE(item->data(0, Qt::UserRole).toString(), QString::fromLatin1(want.tag));
      QCOMPARE(cell(w, row, 3), QString::fromLatin1(want.verdict));
      // The file, strip and hits cells open with what their cell may cut; the notices follow.
      const QString below = want.tooltip.isEmpty() ? QString() : qs("\n\n") + want.tooltip;
      const QString path = QString::fromStdString(dir.file(names[static_cast<size_t>(row)]));
      // One entry per column. In the first row the file cell gives the path, a blank line and the
      // notices. A hits cell of "-" has nothing to spell out, so only the leaking row puts
      // "ACME×1" first; the verdict cell has the notices alone.
      const QString tooltips[] = {path + below, qs("no strip") + below,
                                  row == 2 ? qs("ACME×1") + below : want.tooltip, want.tooltip};
      for (int column = 0; column < 4; ++column) {
        QCOMPARE(item->foreground(column).color(), QColor(want.colour));
        QCOMPARE(item->toolTip(column), tooltips[column]);
      }
    }

    // The heading follows the language; the notices are the engine's own words.
    w->widgets().language->setCurrentIndex(1);
    emit w->widgets().language->activated(1);
    QVERIFY(table->topLevelItem(0)->toolTip(3).startsWith(
        qs("Посмотрите эти страницы перед отправкой:\npage 1: ")));
    delete w;
  }

  // A leak can be found: the row's tooltip, the status line on selecting the row and the
  // preview say on which page and where the term still stands; the preview opens on that page.
  void a_leak_says_where_it_stands() {
    fixture::TempDir dir;
    fixture::PdfBuilder pdf;
    // Two pages, so that opening on page 2 can be told from opening on the first.
    for (int i = 0; i < 2; ++i) pdf.add_page().content = fixture::text(72, 700, 12, "sheet");
    pdf.save(dir.file("set.pdf"));
    pdf.save(dir.file("set_C.pdf"));
    write_drawing(dir.file("other.pdf"), {"x"});
    redact::Result leaking = fixture::record(dir.file("set.pdf"), dir.file("set_C.pdf"), "none",
                                             {{"ACME", 1}}, {"ACME", "Orbis"}, false);
    // Each place holds a term, a page counted from 1, a kind and a box. Coordinates are rounded,
    // so 100.4 and 49.6 read as x 100, y 50. The kind "drawing" adds "(OCR)", and page 0 with
    // "file" means outside the pages.
    leaking.leak_places = {{"ACME", 2, "text", 100.4f, 49.6f, 140, 62},
                           {"ACME", 2, "drawing", 300, 200, 340, 212},
                           {"Orbis", 0, "file"}};
    const redact::Result clean =
        fixture::record(dir.file("other.pdf"), dir.file("other.pdf"), "none", {}, {}, true);
    auto* w = open_window({dir.file("other.pdf"), dir.file("set.pdf")});
    w->take(batch_done({clean, leaking}));
    QTreeWidget* table = w->widgets().table;
    const QString places =
        qs("Still found in the copy:\n"
           "ACME - page 2, at x 100, y 50 pt from the top left\n"
           "ACME - page 2, at x 300, y 200 pt from the top left (OCR)\n"
           "Orbis - outside the pages (document data)");
    QCOMPARE(table->topLevelItem(1)->toolTip(3), places);
    // The file cell's tooltip begins with the path, so only its end is compared.
    QVERIFY(table->topLevelItem(1)->toolTip(0).endsWith(places));

    table->setCurrentItem(table->topLevelItem(1));
    // The same places as in the tooltip, put on one line: the file name leads and "; " replaces
    // the line breaks.
    const QString status =
        qs("set.pdf: still found in the copy - ACME - page 2, at x 100, y 50 pt from the top left; "
           "ACME - page 2, at x 300, y 200 pt from the top left (OCR); Orbis - outside the pages "
           "(document data)");
    QCOMPARE(w->widgets().status->text(), status);
    // In the language chosen next, as the rest of the status line.
    w->widgets().language->setCurrentIndex(1);
    emit w->widgets().language->activated(1);
    QVERIFY2(w->widgets().status->text().startsWith(
                 qs("set.pdf: в копии всё ещё найдено - ACME - стр. 2")),
             qPrintable(w->widgets().status->text()));
    // Back to English, because the preview's note is compared with the English status text below.
    w->widgets().language->setCurrentIndex(0);
    emit w->widgets().language->activated(0);

    table->setCurrentItem(table->topLevelItem(1));
    w->on_preview();
    QWidget* preview = nullptr;
    // The preview is a direct child that is a window of its own and holds a leak_note label. The
    // two conditions rule out the main window's embedded widgets; if nothing matches, preview
    // stays null and the check below fails.
    for (QWidget* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (child->isWindow() && child->findChild<QLabel*>(QStringLiteral("leak_note")))
        preview = child;
    QVERIFY(preview);
    QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("leak_note"))->text(), status);
    QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("page_number"))->text(), qs("Page 2 of 2"));
    delete w;
  }

  // The strip description in words, in the cell and, one page a line, in its tooltip; what it
  // does not know stays as it is.
  void strip_cell_says_the_description_in_words_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("strip");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("tooltip");
    // No semicolon, so this is one page: three boxes of four numbers each are only counted, and
    // cell and tooltip agree.
    QTest::newRow("one page, three boxes")
        << "en"
        << "block 0.812 0.870 1.000 1.000 block 0.020 0.900 0.300 1.000 block 0.700 0.020 0.990 "
           "0.100"
        << "blocks: 3"
        << "blocks: 3";
    // Semicolons separate pages. Fractions turn into percentages: 0.885 becomes 88.5% and y0.02
    // becomes "top 2%". The tooltip has the same parts, one a line.
    QTest::newRow("pages of each kind")
        << "en"
        << "block 0.812 0.870 1.000 1.000; block auto 0.885 y0.02; block fallback 0.86; "
           "auto 0.941 y0.35; fixed 0.90; none"
        << "blocks: 1; no block, edge 88.5%, top 2%; no block, no edge found, 86%; edge 94.1%, "
           "top 35%; fixed 90%; no strip"
        << "blocks: 1\nno block, edge 88.5%, top 2%\nno block, no edge found, 86%\nedge 94.1%, "
           "top 35%\nfixed 90%\nno strip";
    // The number after "implausible" is an edge that was found but not used, so 0.958 reads as
    // 95.8% set aside. Marks are counted like blocks, not listed with their boxes.
    QTest::newRow("edge set aside, marks, edited")
        << "en"
        << "fallback 0.86 implausible 0.958; block fallback 0.86 implausible 0.5 mark 0.1 0.1 0.2 "
           "0.2; block 0.8 0.9 1.0 1.0 mark 0.1 0.1 0.2 0.2 mark 0.3 0.3 0.4 0.4; edited"
        << "no edge found, 86% (an edge at 95.8% set aside); no block, no edge found, 86% (an "
           "edge at 50% set aside), marks: 1; blocks: 1, marks: 2; edited"
        << "no edge found, 86% (an edge at 95.8% set aside)\nno block, no edge found, 86% (an "
           "edge at 50% set aside), marks: 1\nblocks: 1, marks: 2\nedited";
    QTest::newRow("no block and no edge: nothing covered but the marks")
        << "en"
        << "block none; block none mark 0.1 0.1 0.2 0.2"
        << "no block, no strip; no block, no strip, marks: 1"
        << "no block, no strip\nno block, no strip, marks: 1";
    QTest::newRow("russian") << "ru"
                             << "fallback 0.86" << qs("край не найден, 86%")
                             << qs("край не найден, 86%");
    QTest::newRow("error record") << "en"
                                  << "-"
                                  << "-"
                                  << "-";
    // "auto" is followed by something other than a number, so the text is shown untouched instead
    // of half translated.
    QTest::newRow("unknown words stay") << "en"
                                        << "auto x"
                                        << "auto x"
                                        << "auto x";
  }
  void strip_cell_says_the_description_in_words() {
    QFETCH(QString, lang);
    QFETCH(QString, strip);
    QFETCH(QString, cell);
    QFETCH(QString, tooltip);
    folder.write_settings(R"({"lang": ")" + lang.toStdString() + R"("})");
    fixture::TempDir dir;
    write_drawing(dir.file("a.pdf"), {"x"});
    auto* w = open_window({dir.file("a.pdf")});
    const redact::Result record =
        fixture::record(dir.file("a.pdf"), dir.file("a_C.pdf"), strip.toStdString(), {}, {}, true);
    w->take(batch_done({record}));
    // The fetched variable cell hides the helper of the same name, so the helper needs its
    // namespace.
    QCOMPARE(window_test::cell(w, 0, 1), cell);
    QCOMPARE(w->widgets().table->topLevelItem(0)->toolTip(1), tooltip);
    QCOMPARE(w->widgets().table->topLevelItem(0)->toolTip(2), QString());
    delete w;
  }

  // What a cell may cut is whole in its tooltip: the file's full path, also for a file listed
  // relative to the working directory or not yet processed, and every term's hits, one a line.
  void long_cells_carry_their_whole_text_in_tooltips() {
    fixture::TempDir dir;
    const std::string listed = dir.file("a folder with a long name/plan.pdf");
    std::filesystem::create_directories(dir.file("a folder with a long name"));
    std::filesystem::create_directories(dir.file("relative"));
    for (const char* name :
         {"a folder with a long name/plan.pdf", "relative/sheet.pdf", "clean.pdf"})
      write_drawing(dir.file(name), {"x"});
    const redact::Result record =
        fixture::record(listed, listed + "_C.pdf", "none", {{"Site 12", 1}, {"ACME", 2}}, {}, true);
    // The working directory belongs to the whole process, so it is saved here and put back once
    // the relative path has been checked.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QString::fromStdString(dir.path().string())));
    auto* w = open_window({listed, "relative/sheet.pdf", dir.file("clean.pdf")});
    const redact::Result clean = fixture::record(dir.file("clean.pdf"), "x", "none", {}, {}, true);
    // Two records for three files: relative/sheet.pdf stays unprocessed, and its row must still
    // give the full path.
    w->take(batch_done({record, clean}));
    QTreeWidget* table = w->widgets().table;
    QCOMPARE(table->topLevelItem(0)->toolTip(0), QString::fromStdString(listed));
    // Built from QDir::current() rather than from dir, as the two spellings may differ where the
    // temporary path contains a symbolic link. It has to run before the directory is restored.
    QCOMPARE(table->topLevelItem(1)->toolTip(0),
             QDir::toNativeSeparators(QDir::current().absoluteFilePath("relative/sheet.pdf")));
    QDir::setCurrent(before);
    // The record was built with Site 12 first, yet ACME leads in both the cell and the tooltip.
    QCOMPARE(cell(w, 0, 2), qs("ACME×2, Site 12×1"));
    QCOMPARE(table->topLevelItem(0)->toolTip(2), qs("ACME×2\nSite 12×1"));
    QCOMPARE(table->topLevelItem(2)->toolTip(2), QString());  // "-" says it all
    delete w;
  }

  void clear_resets_list_progress_and_status() {
    fixture::TempDir dir;
    write_drawing(dir.file("a.pdf"), {"x"});
    auto* w = open_window({dir.file("a.pdf")});
    w->on_run();
    QVERIFY(wait_idle(w));
    // Read before clearing: the bar's value must return to 0 while its range stays as the batch
    // left it.
    const int maximum = w->widgets().progress->maximum();
    auto* clear = w->findChild<QPushButton*>(QStringLiteral("clear"));
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(w->files().empty());
    QVERIFY(w->results().empty());
    QCOMPARE(w->widgets().table->topLevelItemCount(), 0);
    QCOMPARE(w->widgets().progress->value(), 0);
    QCOMPARE(w->widgets().progress->maximum(), maximum);
    QCOMPARE(w->widgets().status->text(),
             qs("Drop PDF drawings here or use 'Add PDF files...'   |   Always REVIEW the result "
                "before sending it anywhere."));
    delete w;
  }
};

QTEST_MAIN(FileTableTest)
#include "file_table_test.moc"
