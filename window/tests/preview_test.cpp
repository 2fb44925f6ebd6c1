// Preview and open folder: the record behind the selected row, the two rendered pages,
// and the folder handed to the desktop.
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "inkveil/batch.h"
#include "page_render.h"
#include "platform/shell.h"
#include "redact_pdf/errors.h"
#include "redact_pdf/worker_process.h"
#include "result_lookup.h"
#include "result_records.h"
#include "window_test_env.h"

using namespace window_test;

// Stands in for the desktop: what it was asked to open, and whether it has a file manager.
struct FolderCatcher {
  // Filled only when the request is accepted, so a refused request leaves this list as it was.
  QList<QString> opened;
  bool has_file_manager = true;
  void install() {
    // The installed function keeps a pointer to this object, so the catcher must outlive it or be
    // replaced first, as cleanupTestCase does.
    redact::platform::set_folder_opener([this](const std::string& folder) {
      if (has_file_manager) opened << QString::fromStdString(folder);
      return has_file_manager;
    });
  }
};

namespace {

// Rows count from 0 in the order the paths were given to the window.
void select_row(inkveil::MainWindow* w, int row) {
  w->widgets().table->setCurrentItem(w->widgets().table->topLevelItem(row));
}

// Finds the previews through Qt ownership: they are direct children of the main window that are
// windows themselves, which leaves out its ordinary child widgets. The list follows the order of
// opening, which the tests index by. The pointers die with the owner.
QList<QWidget*> preview_windows(QWidget* owner) {
  QList<QWidget*> out;
  for (QWidget* child : owner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) out << child;
  }
  return out;
}

}  // namespace

// The input files are written once and the folder is shared, so copies made by one test are still
// there for the next. Settings, stoplist and the catcher's list are renewed before each test by
// init().
class PreviewTest : public QObject {
  Q_OBJECT
  AppFolder folder;
  fixture::TempDir dir;
  FolderCatcher catcher;

 private slots:
  void initTestCase() {
    write_drawing(dir.file("a.pdf"), {"ACME"});
    write_drawing(dir.file("turned.pdf"), {"ACME"}, 90);
    // Plain text under a PDF name, so that processing it fails and gives an error row.
    fixture::write_file(dir.file("broken.pdf"), "no PDF");
    write_drawing(dir.file("later.pdf"), {"x"});
    catcher.install();
  }
  // Drops the function that points into this object before the object is destroyed.
  void cleanupTestCase() { redact::platform::set_folder_opener({}); }
  void init() {
    folder.reset();
    // The language is fixed because the tests compare whole English sentences.
    folder.write_settings(R"({"lang": "en", "strip": "none"})");
    folder.write_stoplist("ACME\n");
    // has_file_manager is not reset here: a test that turns it off has to turn it on again itself.
    catcher.opened.clear();
  }

  void selection_finds_its_record() {
    Boxes boxes;
    auto* w = open_window({dir.file("a.pdf"), dir.file("broken.pdf"), dir.file("turned.pdf")});
    w->on_run();
    QVERIFY(wait_idle(w));
    // Added after the batch, so the table has four rows while the results cover three.
    w->add_paths({dir.file("later.pdf")});

    // Finished results alone are not enough: without a selected row there is no record.
    QVERIFY(!w->result_for_selection());
    select_row(w, 0);
    QCOMPARE(w->result_for_selection()->dst, dir.file("a_CONFIDENTIAL.pdf"));
    select_row(w, 3);  // not in the last batch
    QVERIFY(!w->result_for_selection());
    w->on_preview();
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].text, QStringLiteral("Select a processed file in the table first."));
    // An error row has no copy to show: the box says that the file could not be processed, and
    // why, as the status line does on selecting it.
    select_row(w, 1);
    QVERIFY(!w->result_for_selection());
    const QString why = QStringLiteral("broken.pdf could not be processed: ");
    QVERIFY2(w->widgets().status->text().startsWith(why), qPrintable(w->widgets().status->text()));
    w->on_preview();
    QCOMPARE(boxes.shown.size(), std::size_t{2});
    QCOMPARE(boxes.shown[1].kind, inkveil::dialogs::Kind::info);
    QCOMPARE(boxes.shown[1].text, w->widgets().status->text());
    // Longer than the prefix, so a reason does follow the colon.
    QVERIFY(boxes.shown[1].text.size() > why.size());
    QCOMPARE(preview_windows(w).size(), 0);

    // The record of this row stays in the results; only its file goes. The lookup has to check the
    // disk as well.
    std::filesystem::remove(dir.file("turned_CONFIDENTIAL.pdf"));
    select_row(w, 2);  // copy deleted since the batch
    QVERIFY(!w->result_for_selection());
    delete w;
  }

  void past_the_end_of_files_finds_nothing() {
    // The record names an existing file as its copy, so the miss at index 1 can only come from the
    // end of the one-entry list; the same data at index 0 is found.
    const std::vector<redact::Result> results = {
        fixture::record(dir.file("a.pdf"), dir.file("a.pdf"), "none", {}, {}, true)};
    QVERIFY(!inkveil::find_result({dir.file("a.pdf")}, results, 1));
    QVERIFY(inkveil::find_result({dir.file("a.pdf")}, results, 0));
  }

  void preview_shows_both_pages_560_wide() {
    auto* w = open_window({dir.file("a.pdf"), dir.file("turned.pdf")});
    w->on_run();
    QVERIFY(wait_idle(w));
    for (int row : {0, 1}) {
      select_row(w, row);
      w->on_preview();
    }
    // Row 1 is selected already from the loop, so windows[1] and windows[2] both show the turned
    // sheet.
    select_row(w, 1);
    w->on_preview();  // a second press opens a second window
    const auto windows = preview_windows(w);
    QCOMPARE(windows.size(), 3);
    QCOMPARE(windows[0]->windowTitle(), QStringLiteral("a_CONFIDENTIAL.pdf"));
    QVERIFY(!windows[0]->isModal());

    const auto captions = windows[0]->findChildren<QLabel*>();
    QStringList texts;
    // The labels that carry the page pictures have no text and are passed over, which leaves the
    // two captions.
    for (QLabel* label : captions) {
      if (!label->text().isEmpty()) texts << label->text();
    }
    QCOMPARE(texts, (QStringList{"BEFORE (original)", "AFTER (anonymized)"}));
    QVERIFY(captions[0]->font().bold());
    QCOMPARE(captions[0]->font().pointSize(), 10);
    QCOMPARE(captions[0]->font().family(), QStringLiteral("Segoe UI"));

    const auto portrait = windows[0]->findChildren<QLabel*>(QStringLiteral("page_image"));
    QCOMPARE(portrait.size(), 2);
    // The page is 612 by 792 points: 560 * 792 / 612 = 724.7, rounded to 725.
    QCOMPARE(portrait[0]->pixmap().size(), QSize(560, 725));
    QCOMPARE(portrait[0]->lineWidth(), 1);
    // The sheet's text is on the stoplist, so the copy must look different from the original.
    QVERIFY(portrait[0]->pixmap().toImage() != portrait[1]->pixmap().toImage());
    // A sheet turned by 90 degrees is shown upright: its long side spans the 560 pixels.
    const auto turned = windows[1]->findChildren<QLabel*>(QStringLiteral("page_image"));
    // With the sides exchanged: 560 * 612 / 792 = 432.7, rounded to 433.
    QCOMPARE(turned[1]->pixmap().size(), QSize(560, 433));
    delete w;
  }

  // A set of sheets is looked through page by page, with the buttons and with Page Down/Up.
  void preview_steps_through_the_pages_of_a_set() {
    // One upright and one lying sheet, so that a page change shows in the size of the picture and
    // not only in the page number.
    fixture::PdfBuilder set;
    set.add_page(612, 792).content = fixture::text(72, 700, 14, "first sheet");
    set.add_page(792, 612).content = fixture::text(72, 500, 14, "second sheet");
    set.save(dir.file("set.pdf"));
    auto* w = open_window({dir.file("set.pdf")});
    w->on_run();
    QVERIFY(wait_idle(w));
    select_row(w, 0);
    w->on_preview();
    QWidget* preview = preview_windows(w).at(0);
    const auto pictures = preview->findChildren<QLabel*>(QStringLiteral("page_image"));
    QLabel* number = preview->findChild<QLabel*>(QStringLiteral("page_number"));
    QVERIFY(number);
    QCOMPARE(number->text(), QStringLiteral("Page 1 of 2"));
    QCOMPARE(pictures[0]->pixmap().size(), QSize(560, 725));

    // Qt matches a window's shortcuts only while that window is active, so this comes before the
    // key presses.
    QApplication::setActiveWindow(preview);
    QTest::keyClick(preview, Qt::Key_PageDown);
    QCOMPARE(number->text(), QStringLiteral("Page 2 of 2"));
    // The second sheet lies across: its long side spans the 560 pixels, in both panes.
    QCOMPARE(pictures[0]->pixmap().size(), QSize(560, 433));
    QCOMPARE(pictures[1]->pixmap().size(), QSize(560, 433));
    QTest::keyClick(preview, Qt::Key_PageDown);  // no page after the last
    QCOMPARE(number->text(), QStringLiteral("Page 2 of 2"));
    const auto buttons = preview->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 2);
    // On the last page only the way back is open: the first button goes back, the second forward.
    QVERIFY(buttons[0]->isEnabled());
    QVERIFY(!buttons[1]->isEnabled());
    buttons[0]->click();
    QCOMPARE(number->text(), QStringLiteral("Page 1 of 2"));
    QCOMPARE(pictures[1]->pixmap().size(), QSize(560, 725));
    delete w;
  }

  void preview_while_a_batch_runs_uses_the_last_results() {
    Boxes boxes;
    auto* w = open_window({dir.file("a.pdf"), dir.file("turned.pdf")});
    w->on_run();
    QVERIFY(wait_idle(w));
    // A copy, so that the second run cannot change what the preview's record is compared with.
    const auto first = w->results();
    w->on_run();
    select_row(w, 0);
    // MuPDF runs on the worker and here at once, each thread with its own context.
    w->on_preview();
    QCOMPARE(preview_windows(w).size(), 1);
    QCOMPARE(*w->result_for_selection(), first.at(0));
    // Waits only after the checks, because waiting earlier would let the second batch end and the
    // test would no longer see a running one. It must still come before the window is deleted.
    QVERIFY(wait_idle(w));
    QVERIFY(boxes.shown.empty());
    delete w;
  }

  void vanished_source_leaves_an_empty_window_silently() {
    Boxes boxes;
    std::filesystem::create_directories(dir.file("moving"));
    const std::string src = dir.file("moving/plan.pdf");
    write_drawing(src, {"x"});
    auto* w = open_window({src});
    w->on_run();
    QVERIFY(wait_idle(w));
    // Only the source goes; the copy stays, so the row still has its record and the preview opens.
    // It then holds no picture at all, not even that of the copy.
    std::filesystem::remove(src);
    select_row(w, 0);
    w->on_preview();
    const auto windows = preview_windows(w);
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows[0]->findChildren<QLabel*>(QStringLiteral("page_image")).isEmpty());
    QVERIFY(boxes.shown.empty());
    delete w;
  }

  void render_failure_is_an_exception() {
    QVERIFY_THROWS_EXCEPTION(redact::PdfError, inkveil::render_first_page(dir.file("missing.pdf")));
    QVERIFY_THROWS_EXCEPTION(redact::PdfError, inkveil::render_first_page(dir.file("broken.pdf")));
  }

  // Pages are rendered in a worker: a file that crashes or hangs the PDF library costs its
  // picture, said as a batch says it, and the window goes on.
  void hostile_file_costs_only_its_picture_data() {
    // The name of the environment variable that switches the fault on; its value is the file name
    // the fault applies to.
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QString>("says");
    QTest::newRow("crash") << QByteArray("INKVEIL_FAULTY_WORKER_CRASH_ON")
                           << "the PDF library crashed on this file (signal 11)";
    QTest::newRow("hang") << QByteArray("INKVEIL_FAULTY_WORKER_HANG_ON")
                          << "the PDF library made no progress on this file for 1 seconds";
  }
  void hostile_file_costs_only_its_picture() {
    QFETCH(QByteArray, fault);
    QFETCH(QString, says);
    qputenv(redact::WORKER_PROGRAM_VARIABLE, FAULTY_WORKER_EXE);
    qputenv(redact::FILE_TIME_LIMIT_VARIABLE, "1");
    // The fault is tied to this one name, so the same worker program still renders turned.pdf
    // below.
    qputenv(fault.constData(), "a.pdf");
    QString message;
    // The text is kept for a check after the variables are unset. If nothing is thrown it stays
    // empty and that check fails.
    try {
      inkveil::render_first_page(dir.file("a.pdf"));
    } catch (const redact::PdfError& e) {
      message = QString::fromUtf8(e.what());
    }
    QVERIFY2(!inkveil::render_first_page(dir.file("turned.pdf")).isNull(), "another file");
    qunsetenv(fault.constData());
    qunsetenv(redact::FILE_TIME_LIMIT_VARIABLE);
    qunsetenv(redact::WORKER_PROGRAM_VARIABLE);
    QVERIFY2(message.contains(says), qPrintable(message));
  }

  void open_folder_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("folder");
    QTest::newRow("processed row: the copy's folder") << 0 << "out";
    QTest::newRow("error row: the first file's folder") << 1 << "in";
    QTest::newRow("nothing selected: the first file's folder") << -1 << "in";
  }
  void open_folder() {
    QFETCH(int, row);
    QFETCH(QString, folder);
    // The results below come in the opposite order to this list, so a lookup that used the row as
    // an index into them would find the wrong record.
    const std::vector<std::string> files = {dir.file("in/first.pdf"), dir.file("out/x.pdf")};
    std::filesystem::create_directories(dir.file("out"));
    const std::string copy = dir.file("out/x_CONFIDENTIAL.pdf");
    // The copy has to exist for its record to be found. The folder "in" is never created: its name
    // comes from the path text alone.
    write_drawing(copy, {"x"});
    const std::vector<redact::Result> results = {
        fixture::record(files[1], copy, "none", {}, {}, true),
        fixture::record(files[0], "", "-", {}, {"ERROR: x"}, false)};
    // The test data count rows as the results do; this turns them into positions in files: 0
    // becomes 1, 1 becomes 0, and -1 stays as nothing selected.
    const int file_row = row == 0 ? 1 : row == 1 ? 0 : -1;
    const auto found = inkveil::find_result(
        files, results, file_row < 0 ? std::nullopt : std::optional<int>(file_row));
    QCOMPARE(QString::fromStdString(inkveil::folder_to_open(found, files)),
             QString::fromStdString(dir.file(folder.toStdString())));
  }

  void open_folder_through_the_desktop() {
    auto* w = open_window({dir.file("a.pdf")});
    // No batch has run and no row is selected, so the first file's folder is used.
    w->on_open();
    QCOMPARE(catcher.opened, QList<QString>{QString::fromStdString(dir.path().string())});
    w->on_clear();
    // With an empty list there is no folder to open, and the count stays at 1.
    w->on_open();
    QCOMPARE(catcher.opened.size(), 1);
    delete w;
    // A file named without a folder, as the command line may give it: nothing is opened.
    std::filesystem::create_directories(dir.file("rel"));
    write_drawing(dir.file("plan.pdf"), {"x"});
    write_drawing(dir.file("rel/plan.pdf"), {"x"});
    // The working directory belongs to the whole process, so it is put back before the last
    // checks, which may leave the function early.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QString::fromStdString(dir.path().string())));
    w = open_window({"plan.pdf"});
    w->on_open();
    QCOMPARE(catcher.opened.size(), 1);
    delete w;
    // A folder relative to the working directory is handed on whole.
    w = open_window({"rel/plan.pdf"});
    w->on_open();
    QDir::setCurrent(before);
    QCOMPARE(catcher.opened.size(), 2);
    QCOMPARE(catcher.opened[1], QString::fromStdString(dir.path().string()) + "/rel");
    delete w;
  }

  // xdg-open started but failing (its exit status 3 here) is a failure too, said as such.
  void open_folder_whose_opener_fails_says_so() {
#ifdef _WIN32
    QSKIP("ShellExecute answers at once");
#else
    fixture::TempDir bin;
    const std::string opener = bin.file("xdg-open");
    fixture::write_file(opener, "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    // Put in front, so that this xdg-open is found first while other programs stay reachable.
    qputenv("PATH", QByteArray::fromStdString(bin.path().string()) + ":" + path);
    // An empty function takes the catcher out, so the request reaches the real opener.
    redact::platform::set_folder_opener({});
    Boxes boxes;
    auto* w = open_window({dir.file("a.pdf")});
    w->on_open();
    // The exit status arrives later, while events are processed. The outcome is kept in a variable
    // so that PATH and the catcher are restored before a check can end the test.
    const bool said = QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 20000);
    qputenv("PATH", path);
    catcher.install();
    QVERIFY(said);
    QCOMPARE(boxes.shown[0].kind, inkveil::dialogs::Kind::error);
    QCOMPARE(boxes.shown[0].text,
             "The folder cannot be opened: " +
                 QDir::toNativeSeparators(QString::fromStdString(dir.path().string())));
    delete w;
#endif
  }

  // A folder that is gone, and a desktop with no file manager for folders: an error box names
  // the folder.
  void open_folder_that_cannot_be_opened_says_so() {
    Boxes boxes;
    const std::string gone = dir.file("gone");
    std::filesystem::create_directories(gone);
    write_drawing(gone + "/plan.pdf", {"x"});
    auto* w = open_window({gone + "/plan.pdf"});
    std::filesystem::remove_all(gone);  // listed while it was there
    w->on_open();
    // The catcher would have accepted the request, so the missing folder is noticed before the
    // desktop is asked.
    QVERIFY(catcher.opened.isEmpty());
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].kind, inkveil::dialogs::Kind::error);
    QCOMPARE(boxes.shown[0].text, "The folder cannot be opened: " +
                                      QDir::toNativeSeparators(QString::fromStdString(gone)));
    delete w;

    // This time the folder exists and the opener itself refuses.
    catcher.has_file_manager = false;
    w = open_window({dir.file("a.pdf")});
    w->on_open();
    catcher.has_file_manager = true;
    // The same Boxes object is still collecting, so the second failure is entry 1.
    QCOMPARE(boxes.shown.size(), std::size_t{2});
    QCOMPARE(boxes.shown[1].text,
             "The folder cannot be opened: " +
                 QDir::toNativeSeparators(QString::fromStdString(dir.path().string())));
    delete w;
  }
};

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
