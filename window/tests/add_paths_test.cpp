// Adding files: the tests of add_paths in their order, the add dialog, and drops.
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "window_test_env.h"

using namespace window_test;

namespace {

// "@" stands for the folder of the test's files.
std::vector<std::string> expand(const QStringList& list, const std::string& dir) {
  std::vector<std::string> out;
  // Each item is copied, because replace() changes the string in place.
  for (QString item : list)
    out.push_back(item.replace("@", QString::fromStdString(dir)).toStdString());
  return out;
}

// Plays a drop as Qt delivers it. The enter event climbs from the target to the first parent that
// accepts it, and Qt sends the drop to that widget, so the enter must come first. Both events are
// handled before sendEvent returns, so the local mime data lives long enough.
void send_drop(QWidget* target, const std::vector<std::string>& paths) {
  QList<QUrl> urls;
  for (const auto& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // In a helper a failed QVERIFY leaves only the helper; the calling test is marked as failed but
  // runs on.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

}  // namespace

// The drawings are written once and shared by all tests, while each test opens and deletes a
// window of its own.
class AddPathsTest : public QObject {
  Q_OBJECT
  AppFolder folder;
  fixture::TempDir dir;

 private slots:
  void initTestCase() {
    // The text file is written by the same call as the drawings, so only its name sets it apart.
    for (const char* name : {"a.pdf", "A.PDF", "plan_mask.pdf", "PLAN_MASK.PDF",
                             "plan_CONFIDENTIAL.pdf", "notes.txt", "with blank.pdf", "b.pdf"}) {
      write_drawing(dir.file(name), {"x"});
    }
  }
  void init() { folder.start_english(); }

  void add_paths_data() {
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("capital extension")
        << QStringList{} << QStringList{"@/A.PDF"} << QStringList{"@/A.PDF"};
    // The mask suffix is refused in either case of letters.
    QTest::newRow("mask copies refused")
        << QStringList{} << QStringList{"@/plan_mask.pdf", "@/PLAN_MASK.PDF"} << QStringList{};
    QTest::newRow("confidential copy accepted")
        << QStringList{} << QStringList{"@/plan_CONFIDENTIAL.pdf"}
        << QStringList{"@/plan_CONFIDENTIAL.pdf"};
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
    // Repeats are found by the path as written: "@/./a.pdf" and "@//a.pdf" name the same file as
    // "@/a.pdf" but are listed beside it.
    QTest::newRow("same file written differently")
        << QStringList{"@/a.pdf"} << QStringList{"@/./a.pdf", "@//a.pdf"}
        << QStringList{"@/a.pdf", "@/./a.pdf", "@//a.pdf"};
    // Only offered paths are checked for repeats; a list given at the start keeps its own.
    QTest::newRow("listed initial repeat kept")
        << QStringList{"@/a.pdf", "@/a.pdf"} << QStringList{"@/b.pdf"}
        << QStringList{"@/a.pdf", "@/a.pdf", "@/b.pdf"};
  }
  void add_paths() {
    QFETCH(QStringList, listed);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, expected);
    Boxes boxes;
    auto* w = open_window(expand(listed, dir.path().string()));
    w->add_paths(expand(offered, dir.path().string()));
    QCOMPARE(w->files(), expand(expected, dir.path().string()));
    QCOMPARE(w->widgets().table->topLevelItemCount(), static_cast<int>(expected.size()));
    // Refused paths are left out silently, without a box.
    QVERIFY(boxes.shown.empty());
    delete w;
  }

  void dialog_choice_is_added_and_cancel_changes_nothing() {
    auto* w = open_window({dir.file("a.pdf")});
    w->widgets().table->setCurrentItem(w->widgets().table->topLevelItem(0));
    // The hook answers in place of the file dialog; an empty list stands for Cancel.
    inkveil::dialogs::set_pick_hook([] { return QStringList{}; });
    QTest::mouseClick(w->widgets().add, Qt::LeftButton);
    QCOMPARE(w->files(), std::vector<std::string>{dir.file("a.pdf")});
    // Pressing the button clears the selection even when nothing is chosen.
    QCOMPARE(w->widgets().table->selectedItems().size(), 0);

    inkveil::dialogs::set_pick_hook([this] {
      return QStringList{QString::fromStdString(dir.file("b.pdf")),
                         QString::fromStdString(dir.file("A.PDF"))};
    });
    QTest::mouseClick(w->widgets().add, Qt::LeftButton);
    QCOMPARE(w->files(),
             (std::vector<std::string>{dir.file("a.pdf"), dir.file("b.pdf"), dir.file("A.PDF")}));
    // The hook outlives the window and would go on answering for later tests, so it is removed.
    inkveil::dialogs::set_pick_hook({});
    delete w;
  }

  void drop_anywhere_adds_the_pdfs_in_order() {
    auto* w = open_window();
    // Onto the table: the drop reaches the window, which takes it for the whole area.
    send_drop(w->widgets().table->viewport(),
              {dir.file("b.pdf"), dir.file("notes.txt"), dir.file("a.pdf")});
    // The text file is skipped, and the others keep the order of the drop, not that of their
    // names.
    QCOMPARE(w->files(), (std::vector<std::string>{dir.file("b.pdf"), dir.file("a.pdf")}));
    // A drop on the status area counts too, and adds to the files already listed.
    send_drop(w->widgets().status, {dir.file("plan_CONFIDENTIAL.pdf")});
    QCOMPARE(w->files().size(), std::size_t{3});
    QCOMPARE(w->widgets().table->topLevelItemCount(), 3);
    delete w;
  }
};

QTEST_MAIN(AddPathsTest)
#include "add_paths_test.moc"
