// Adding files: the tests of add_paths in their order, the add dialog, and drops.
#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "common/tests/window_test_env.h"

using namespace window_test;

namespace {

// "@" stands for the folder of the test's files.
std::vector<std::string> expand(const QStringList& list, const std::string& dir) {
  // The loop takes each item by value because QString::replace edits in place and the list is
  // const. With dir "/tmp/t", "@/a.pdf" becomes "/tmp/t/a.pdf"; an item without "@" passes
  // unchanged.
  std::vector<std::string> out;
  for (QString item : list)
    out.push_back(item.replace("@", QString::fromStdString(dir)).toStdString());
  return out;
}

// Plays a drag by hand: an enter event that the target side must accept, then the drop at the same
// point. sendEvent returns only after the event is handled, so the mime data can live on the
// stack. A failed QVERIFY here leaves only this helper, and the calling test goes on.
void send_drop(QWidget* target, const std::vector<std::string>& paths) {
  QList<QUrl> urls;
  for (const auto& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase once, init before
// each test function and each data row. A slot whose name ends in _data supplies the rows for the
// slot of the same name without that ending.
class AddPathsTest : public QObject {
  Q_OBJECT
  AppFolder folder;
  // One folder for the whole run. The tests share its files, so a test that changes one changes it
  // for those that follow.
  fixture::TempDir dir;

 private slots:
  void initTestCase() {
    // Names that differ only in case need a file system that tells case apart; elsewhere the
    // second write would land on the first file. notes.txt is written by the same call as the
    // PDFs, so only its name sets it apart.
    for (const char* name : {"a.pdf", "A.PDF", "plan_mask.pdf", "PLAN_MASK.PDF",
                             "plan_CONFIDENTIAL.pdf", "notes.txt", "with blank.pdf", "b.pdf"}) {
      write_drawing(dir.file(name), {"x"});
    }
    // The first argument is the file pointed to, the second the link that is made.
    std::filesystem::create_symlink(dir.file("a.pdf"), dir.file("link.pdf"));
    std::filesystem::create_directories(dir.file("pair"));
    write_drawing(dir.file("pair/real.pdf"), {"x"});
    // alias.pdf sorts before real.pdf, so a listing by name meets the link first. The folder row
    // below still expects the real file to be the one listed.
    std::filesystem::create_symlink(dir.file("pair/real.pdf"), dir.file("pair/alias.pdf"));
    std::filesystem::create_directories(dir.file("set/sub"));
    for (const char* name : {"set/a-102.pdf", "set/A-101.pdf", "set/A-101_CONFIDENTIAL.pdf",
                             "set/sub/c.pdf", "set/notes.txt"}) {
      write_drawing(dir.file(name), {"x"});
    }
  }
  void init() { folder.start_english(); }

  // "listed" is what the window opens with, "offered" goes to add_paths, and "expected" is the
  // whole list afterwards, not just what was added. QFETCH finds the columns by these names and
  // types, so both slots must change together.
  void add_paths_data() {
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("capital extension")
        << QStringList{} << QStringList{"@/A.PDF"} << QStringList{"@/A.PDF"};
    QTest::newRow("mask copies refused")
        << QStringList{} << QStringList{"@/plan_mask.pdf", "@/PLAN_MASK.PDF"} << QStringList{};
    // b.pdf comes after a refused path in the same offer and is still added: one refusal does not
    // end the call.
    QTest::newRow("copies of the job's suffix refused")
        << QStringList{} << QStringList{"@/plan_CONFIDENTIAL.pdf", "@/b.pdf"}
        << QStringList{"@/b.pdf"};
    QTest::newRow("missing refused")
        << QStringList{} << QStringList{"@/missing.pdf"} << QStringList{};
    QTest::newRow("not a pdf") << QStringList{} << QStringList{"@/notes.txt"} << QStringList{};
    QTest::newRow("braces stripped")
        << QStringList{} << QStringList{"{@/with blank.pdf}"} << QStringList{"@/with blank.pdf"};
    QTest::newRow("twice in one call")
        << QStringList{} << QStringList{"@/a.pdf", "@/b.pdf", "@/a.pdf"}
        << QStringList{"@/a.pdf", "@/b.pdf"};
    QTest::newRow("listed already")
        << QStringList{"@/a.pdf"} << QStringList{"@/a.pdf"} << QStringList{"@/a.pdf"};
    // Three other spellings of a listed file: a "./" step, a doubled slash and a symbolic link.
    // Comparing the path strings would let all of them in.
    QTest::newRow("same file written differently")
        << QStringList{"@/a.pdf"} << QStringList{"@/./a.pdf", "@//a.pdf", "@/link.pdf"}
        << QStringList{"@/a.pdf"};
    // The copy is named after what is listed: the file's own name, not a link's.
    QTest::newRow("a link and its file in one offer list the file")
        << QStringList{} << QStringList{"@/link.pdf", "@/a.pdf"} << QStringList{"@/a.pdf"};
    QTest::newRow("a folder holding a file and a link to it lists the file")
        << QStringList{} << QStringList{"@/pair"} << QStringList{"@/pair/real.pdf"};
    QTest::newRow("a link listed before keeps its row")
        << QStringList{"@/link.pdf"} << QStringList{"@/a.pdf"} << QStringList{"@/link.pdf"};
    QTest::newRow("initial repeat listed once")
        << QStringList{"@/a.pdf", "@/a.pdf"} << QStringList{"@/b.pdf"}
        << QStringList{"@/a.pdf", "@/b.pdf"};
    // Of what set holds, A-101_CONFIDENTIAL.pdf is refused as a copy, notes.txt is not a PDF, and
    // sub/c.pdf lies one level too deep. The two left go after the row already listed.
    QTest::newRow("a folder gives the PDFs directly in it, by name")
        << QStringList{"@/b.pdf"} << QStringList{"@/set"}
        << QStringList{"@/b.pdf", "@/set/A-101.pdf", "@/set/a-102.pdf"};
  }
  void add_paths() {
    QFETCH(QStringList, listed);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, expected);
    Boxes boxes;
    auto* w = open_window(expand(listed, dir.path().string()));
    w->add_paths(expand(offered, dir.path().string()));
    QCOMPARE(w->files(), expand(expected, dir.path().string()));
    // The table must stay in step with the file list, one row per file. The cast is there because
    // QCOMPARE wants both sides of the same type.
    QCOMPARE(w->widgets().table->topLevelItemCount(), static_cast<int>(expected.size()));
    QVERIFY(boxes.shown.empty());
    delete w;
  }

  // One row goes with the Delete key or the table's context menu; the next row is selected, and
  // during a batch the list stays as it is.
  void a_single_row_is_removed() {
    auto* w = open_window({dir.file("a.pdf"), dir.file("b.pdf"), dir.file("A.PDF")});
    QTreeWidget* table = w->widgets().table;
    QVERIFY(table->actions().contains(w->widgets().remove_row));
    QCOMPARE(table->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(w->widgets().remove_row->text(), qs("Remove from list"));
    table->setFocus();
    table->setCurrentItem(table->topLevelItem(1));
    // The Delete shortcut belongs to the table and its children, so the key works only with the
    // window active and the focus in the table.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(w->files(), (std::vector<std::string>{dir.file("a.pdf"), dir.file("A.PDF")}));
    QCOMPARE(table->topLevelItemCount(), 2);
    // A.PDF moved up from index 2 to 1 and took over the selection, which is why the trigger below
    // removes it without another click.
    QVERIFY(table->topLevelItem(1)->isSelected());
    w->widgets().remove_row->trigger();
    QCOMPARE(w->files(), std::vector<std::string>{dir.file("a.pdf")});
    table->clearSelection();
    w->widgets().remove_row->trigger();  // nothing selected: nothing removed
    QCOMPARE(w->files().size(), std::size_t{1});

    table->setCurrentItem(table->topLevelItem(0));
    w->on_run();
    QVERIFY(!w->widgets().remove_row->isEnabled());
    // Called directly, since a disabled action would not fire: the slot itself has to leave the
    // list alone during a batch.
    w->on_remove();
    QCOMPARE(w->files().size(), std::size_t{1});
    QVERIFY(wait_idle(w));
    QVERIFY(w->widgets().remove_row->isEnabled());
    // A removed file's record goes with it: the report no longer names it.
    QCOMPARE(w->results().size(), std::size_t{1});
    // No row is picked again here, so this relies on the selection having lasted through the
    // batch.
    w->on_remove();
    QVERIFY(w->files().empty());
    QVERIFY(w->results().empty());
    delete w;
  }

  // The next dialog starts in the folder of the last pick: a folder, files, a report's place;
  // a cancelled dialog leaves it.
  void dialogs_start_where_the_last_pick_was() {
    auto* w = open_window();
    inkveil::dialogs::set_folder_hook([this] { return QString::fromStdString(dir.file("set")); });
    w->on_add_folder();
    QCOMPARE(inkveil::dialogs::last_folder(), QString::fromStdString(dir.file("set")));
    // An empty string stands for a cancelled dialog. The folder of the pick before must remain.
    inkveil::dialogs::set_folder_hook([] { return QString(); });
    w->on_add_folder();
    QCOMPARE(inkveil::dialogs::last_folder(), QString::fromStdString(dir.file("set")));
    // For a picked file it is the parent folder that is remembered: pair/real.pdf gives pair.
    inkveil::dialogs::set_pick_hook(
        [this] { return QStringList{QString::fromStdString(dir.file("pair/real.pdf"))}; });
    w->on_add();
    QCOMPARE(inkveil::dialogs::last_folder(), QString::fromStdString(dir.file("pair")));
    // The hooks are not part of the window and would outlive it, and some capture this test
    // object, so they are emptied before the next test.
    inkveil::dialogs::set_folder_hook({});
    inkveil::dialogs::set_pick_hook({});
    delete w;
  }

  void dialog_choice_is_added_and_cancel_changes_nothing() {
    auto* w = open_window({dir.file("a.pdf")});
    // A row is selected first so that the check below means something: pressing the add button
    // clears the selection even when the dialog is cancelled.
    w->widgets().table->setCurrentItem(w->widgets().table->topLevelItem(0));
    inkveil::dialogs::set_pick_hook([] { return QStringList{}; });
    QTest::mouseClick(w->widgets().add, Qt::LeftButton);
    QCOMPARE(w->files(), std::vector<std::string>{dir.file("a.pdf")});
    QCOMPARE(w->widgets().table->selectedItems().size(), 0);

    inkveil::dialogs::set_pick_hook([this] {
      return QStringList{QString::fromStdString(dir.file("b.pdf")),
                         QString::fromStdString(dir.file("A.PDF"))};
    });
    QTest::mouseClick(w->widgets().add, Qt::LeftButton);
    QCOMPARE(w->files(),
             (std::vector<std::string>{dir.file("a.pdf"), dir.file("b.pdf"), dir.file("A.PDF")}));
    inkveil::dialogs::set_pick_hook({});
    delete w;
  }

  void drop_anywhere_adds_the_pdfs_in_order() {
    auto* w = open_window();
    // Onto the table: the drop reaches the window, which takes it for the whole area.
    send_drop(w->widgets().table->viewport(),
              {dir.file("b.pdf"), dir.file("notes.txt"), dir.file("a.pdf")});
    QCOMPARE(w->files(), (std::vector<std::string>{dir.file("b.pdf"), dir.file("a.pdf")}));
    // Dropped on the status label this time, a folder adds its two direct PDFs to the two files
    // already there, which makes four.
    send_drop(w->widgets().status, {dir.file("set")});
    QCOMPARE(w->files().size(), std::size_t{4});
    QCOMPARE(w->widgets().table->topLevelItemCount(), 4);
    delete w;
  }

  // What adding leaves out is counted by kind in the status line, the first few by name, a
  // file listed already too; the old "_mask" copies go silently.
  void the_status_line_tells_what_was_not_added_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("status");
    // Traced for the first row: set brings one copy and the direct offer another, so copies count
    // 2. The second a.pdf is a repeat, and so is c.pdf, since set/sub comes after set/sub/c.pdf.
    // notes.txt inside set is passed over silently; only the one offered by its own path is
    // counted.
    const QStringList offered = {
        "@/set",    "@/missing.pdf", "@/notes.txt",     "@/plan_CONFIDENTIAL.pdf",
        "@/a.pdf",  "@/a.pdf",       "@/plan_mask.pdf", "@/set/sub/c.pdf",
        "@/set/sub"};
    QTest::newRow("en") << "en" << offered
                        << qs("Not added - copies (name ends in _CONFIDENTIAL): 2 "
                              "(A-101_CONFIDENTIAL.pdf, plan_CONFIDENTIAL.pdf); not found: 1 "
                              "(missing.pdf); not PDF: 1 (notes.txt); already listed: 2 (a.pdf, "
                              "c.pdf)");
    QTest::newRow("the link that a folder holds beside its file")
        << "en" << QStringList{"@/pair"} << qs("Not added - already listed: 1 (alias.pdf)");
    // c.pdf is accepted, so only the missing file is named.
    QTest::newRow("ru") << "ru" << QStringList{"@/missing.pdf", "@/set/sub/c.pdf"}
                        << qs("Не добавлено - не найдено: 1 (missing.pdf)");
    QTest::newRow("he") << "he" << QStringList{"@/notes.txt"}
                        << qs("לא נוספו - לא PDF: 1 (notes.txt)");
    QTest::newRow("a repeat is said")
        << "en" << QStringList{"@/a.pdf", "@/a.pdf", "@/plan_mask.pdf"}
        << qs("Not added - already listed: 1 (a.pdf)");
    QTest::newRow("nothing left out keeps the status")
        << "en" << QStringList{"@/a.pdf", "@/plan_mask.pdf"}
        << qs("Drop PDF drawings here or use 'Add PDF files...'   |   Always REVIEW the result "
              "before sending it anywhere.");
  }
  void the_status_line_tells_what_was_not_added() {
    QFETCH(QString, lang);
    QFETCH(QStringList, offered);
    QFETCH(QString, status);
    // The pieces join to {"lang": "ru"} for the Russian row. This has to be written before the
    // window opens, and it comes after init has set up English.
    folder.write_settings(R"({"lang": ")" + lang.toStdString() + R"("})");
    Boxes boxes;
    auto* w = open_window();
    w->add_paths(expand(offered, dir.path().string()));
    QCOMPARE(w->widgets().status->text(), status);
    QVERIFY(boxes.shown.empty());
    delete w;
  }

  void more_than_three_of_a_kind_are_counted_and_the_rest_left_unnamed() {
    auto* w = open_window();
    // None of these files exist, and they are reported as not found rather than as not PDF, so
    // existence is judged before the extension. Three names are shown and the fourth becomes the
    // dots.
    w->add_paths({dir.file("1.txt"), dir.file("2.txt"), dir.file("3.txt"), dir.file("4.txt")});
    QCOMPARE(w->widgets().status->text(),
             qs("Not added - not found: 4 (1.txt, 2.txt, 3.txt, ...)"));
    delete w;
  }

  // The command line's paths: -r takes the folders' subfolders too; what gave nothing is told.
  void initial_paths_pass_the_same_tests() {
    // With the flag set, the walk through set already reaches sub/c.pdf, after the folder's own
    // files. Naming that file again therefore counts as a repeat.
    auto* w = new inkveil::MainWindow(
        {dir.file("set"), dir.file("gone.pdf"), dir.file("set/sub/c.pdf")}, true);
    QCOMPARE(w->files(),
             (std::vector<std::string>{dir.file("set/A-101.pdf"), dir.file("set/a-102.pdf"),
                                       dir.file("set/sub/c.pdf")}));
    QCOMPARE(w->widgets().status->text(),
             qs("Not added - copies (name ends in _CONFIDENTIAL): 1 (A-101_CONFIDENTIAL.pdf); not "
                "found: 1 (gone.pdf); already listed: 1 (c.pdf)"));
    delete w;
  }

  void add_folder_button_adds_what_the_folder_holds() {
    auto* w = open_window();
    inkveil::dialogs::set_folder_hook([] { return QString(); });
    QTest::mouseClick(w->widgets().add_folder, Qt::LeftButton);
    QVERIFY(w->files().empty());
    // Unlike the recursive start above, the button takes only the folder's own PDFs, so sub/c.pdf
    // stays out.
    inkveil::dialogs::set_folder_hook([this] { return QString::fromStdString(dir.file("set")); });
    QTest::mouseClick(w->widgets().add_folder, Qt::LeftButton);
    QCOMPARE(w->files(),
             (std::vector<std::string>{dir.file("set/A-101.pdf"), dir.file("set/a-102.pdf")}));
    inkveil::dialogs::set_folder_hook({});
    delete w;
  }
};

// Supplies main with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file rather than in a header.
QTEST_MAIN(AddPathsTest)
#include "add_paths_test.moc"
