// The stoplist editor: what it loads, the bytes it saves, and its life beside the window.
#include "stoplist/stoplist_editor.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "common/tests/window_test_env.h"
#include "inkveil/texts.h"
#include "redact_pdf/patterns.h"
#include "stoplist/pattern_section.h"

using namespace window_test;

namespace {

// Hands back a guarded pointer, which turns null once the editor is deleted. Since the editor has
// WA_DeleteOnClose, a null pointer is how the tests see that it really closed; a refused opening
// gives a null pointer from the start.
QPointer<inkveil::StoplistEditor> open_editor(QWidget* owner) {
  return inkveil::open_stoplist_editor(owner);
}

// Reads through the fixture rather than read_stoplist_text, so that a comparison does not rest on
// the decoding the editor itself uses.
std::string stoplist_bytes() { return fixture::read_file(inkveil::STOPLIST_PATH()); }
std::string pattern_bytes() { return fixture::read_file(inkveil::PATTERNS_PATH()); }

// Finds a button by its object name, which stays the same in every language, and searches nested
// children too, so it also reaches the buttons inside the pattern section. An unknown name gives
// nullptr, which the callers do not check.
QPushButton* button(QWidget* window, const char* name) {
  return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

}  // namespace

// Each test row runs between init and cleanup, so it starts with a main window of its own, and
// editors are opened as children of that window. Closing an editor only schedules its deletion, so
// tests that expect it gone wait with QTRY_VERIFY, while tests that expect it to stay let the
// event loop run or check that it is still visible.
class StoplistEditorTest : public QObject {
  Q_OBJECT
  AppFolder folder;
  // Owned by the test object. A test in which the window deletes itself must set this back to
  // nullptr, or cleanup would delete it a second time.
  inkveil::MainWindow* main = nullptr;

 private slots:
  // The folder is set up before the window opens, because the tests compare English titles and
  // button texts.
  void init() {
    folder.start_english();
    main = open_window();
  }
  // Editors still open go with the window as its children. Destruction sends them no close event,
  // so unsaved edits raise no question here.
  void cleanup() { delete main; }

  void load_and_save_bytes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("saved");
    // Covers a leading byte-order mark and all three line ends: CR LF, a lone CR and LF each show
    // as one LF, and the save writes neither the mark nor any CR back.
    QTest::newRow("bom and mixed line ends")
        << QByteArray(
               "\xEF\xBB\xBF"
               "ACME\r\nSite 12\rNorth\n")
        << qs("ACME\nSite 12\nNorth\n") << QByteArray("ACME\nSite 12\nNorth\n");
    // No line end is added after "two", neither on loading nor on saving.
    QTest::newRow("last line without line end")
        << QByteArray("one\ntwo") << qs("one\ntwo") << QByteArray("one\ntwo");
    QTest::newRow("empty") << QByteArray("") << QString() << QByteArray("");
    // The bytes C2 A0 are U+00A0 in UTF-8. QPlainTextEdit::toPlainText() would turn it into an
    // ordinary blank, so this row fails if the text is ever taken that way.
    QTest::newRow("no-break space and cyrillic kept")
        << QByteArray("ООО\xC2\xA0Ромашка\n") << qs("ООО\u00a0Ромашка\n")
        << QByteArray("ООО\xC2\xA0Ромашка\n");
  }
  void load_and_save_bytes() {
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(QByteArray, saved);
    folder.write_stoplist(file.toStdString());
    auto editor = open_editor(main);
    QCOMPARE(editor->text(), shown);
    // Nothing was edited, yet save() writes all the same: it does not consult edited(), so saving
    // alone is enough to normalise the line ends.
    editor->findChild<QPushButton*>(QStringLiteral("save"))->click();
    QCOMPARE(QByteArray::fromStdString(stoplist_bytes()), saved);
    // The deletion is deferred to the event loop, so the pointer turns null only after a wait.
    QTRY_VERIFY(editor.isNull());
  }

  // Opening empty would let the next Save replace the stoplist the user could not see.
  void unreadable_file_opens_no_editor_and_shows_why_data() {
    QTest::addColumn<bool>("folder_in_its_place");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not utf-8") << false << QByteArray("ACME\ncaf\xE9\n")
                               << qs("not valid UTF-8 (line 2, byte 8)");
    QTest::newRow("cannot be read") << true << QByteArray() << qs("Is a directory");
  }
  void unreadable_file_opens_no_editor_and_shows_why() {
    QFETCH(bool, folder_in_its_place);
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    if (folder_in_its_place) {
      // A folder under the file's name exists but cannot be read as a file, which must count as a
      // failure and not as a missing stoplist.
      std::filesystem::create_directory(inkveil::STOPLIST_PATH());
    } else {
      folder.write_stoplist(file.toStdString());
    }
    // Must exist before the opening, so that the error box is recorded.
    Boxes boxes;
    QVERIFY(open_editor(main).isNull());
    // A null result alone would not rule out an editor that was created and left behind under the
    // main window.
    QVERIFY(main->findChildren<inkveil::StoplistEditor*>().isEmpty());
    QCOMPARE(boxes.shown.size(), size_t{1});
    QCOMPARE(boxes.shown[0].kind, inkveil::dialogs::Kind::error);
    const QString path = QString::fromStdString(inkveil::STOPLIST_PATH());
    QVERIFY2(boxes.shown[0].text.contains(qs("TermsFileError: cannot read stoplist ") + path +
                                          qs(": ") + reason),
             qPrintable(boxes.shown[0].text));
    // The refused file must keep its bytes; in the other row a folder stands there and has no
    // bytes to compare.
    if (!folder_in_its_place) {
      QCOMPARE(QByteArray::fromStdString(stoplist_bytes()), file);
    }
  }

  // No stoplist is written first, so the text can only come from ensure_stoplist(), which
  // open_stoplist_editor calls before it reads.
  void first_opening_provides_the_template() {
    auto editor = open_editor(main);
    QVERIFY(editor->text().startsWith(qs("# Inkveil stoplist - one term per line")));
    QVERIFY(std::filesystem::exists(inkveil::STOPLIST_PATH()));
    editor->close();
  }

  void editor_layout() {
    auto editor = open_editor(main);
    QCOMPARE(editor->size(), QSize(520, 480));
    QVERIFY(!editor->isModal());
    QCOMPARE(editor->windowTitle(), qs("Stoplist - terms to remove (one per line)"));
    QPlainTextEdit* text = editor->editor();
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(text->font().family(), QStringLiteral("Consolas"));
    QCOMPARE(text->font().pointSize(), 10);
    QCOMPARE(text->geometry().topLeft(), QPoint(6, 6));
    // QRect::right() is left + width - 1, hence the extra 1: at width 520 the text spans x = 6 to
    // 513, and 520 - 513 - 1 = 6.
    QCOMPARE(editor->width() - text->geometry().right() - 1, 6);
    auto* save = editor->findChild<QPushButton*>(QStringLiteral("save"));
    auto* cancel = editor->findChild<QPushButton*>(QStringLiteral("cancel"));
    QCOMPARE(save->text(), QStringLiteral("Save"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(editor->width() - save->geometry().right() - 1, 6);
    QCOMPARE(save->geometry().left() - cancel->geometry().right() - 1, 6);
    QCOMPARE(editor->height() - save->geometry().bottom() - 1, 6);
    // Two margins meet here, 6 below the text and 6 above the buttons, with no spacing in the
    // column. The pattern section between them is hidden and takes no room.
    QCOMPARE(save->geometry().top() - text->geometry().bottom() - 1, 12);
    editor->resize(700, 700);
    // The text gives up 6 pixels on each side, so 688 of the 700 remain for it.
    QTRY_COMPARE(text->width(), 700 - 12);
    editor->close();
  }

  // Cancel, Escape and the close control write nothing; with edits they ask first, and a no
  // keeps the editor open with its text. Without edits they ask nothing.
  void cancel_writes_nothing_and_asks_when_there_are_edits_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
  }
  void cancel_writes_nothing_and_asks_when_there_are_edits() {
    QFETCH(bool, escape);
    folder.write_stoplist("keep\n");
    auto editor = open_editor(main);
    QVERIFY(editor->windowFlags().testFlag(Qt::Dialog));
    // The Escape shortcut belongs to the window and fires only while that window is active.
    QVERIFY(QTest::qWaitForWindowActive(editor));
    const auto leave = [escape](inkveil::StoplistEditor* window) {
      if (escape) {
        QTest::keyClick(window->editor(), Qt::Key_Escape);
      } else {
        window->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
      }
    };
    // Set after the opening, so text() differs from the text remembered in the constructor and
    // edited() becomes true.
    editor->editor()->setPlainText("changed");
    Boxes boxes;
    boxes.answer = false;
    leave(editor);
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].text, QString::fromStdString(inkveil::t("stoplist_discard")));
    // On a no, closeEvent ignores the event, so the window is neither hidden nor scheduled for
    // deletion.
    QVERIFY(!editor.isNull() && editor->isVisible());
    QCOMPARE(editor->text(), qs("changed"));
    boxes.answer = true;
    leave(editor);
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(stoplist_bytes(), std::string("keep\n"));

    auto untouched = open_editor(main);
    QVERIFY(QTest::qWaitForWindowActive(untouched));
    leave(untouched);
    QTRY_VERIFY(untouched.isNull());
    // Still the two questions of the first editor: leaving the untouched one added none.
    QCOMPARE(boxes.shown.size(), std::size_t{2});
  }

  void failed_write_keeps_the_editor_open() {
    folder.write_stoplist("keep\n");
    Boxes boxes;  // the file's place changes under the editor: it asks, and is told yes
    auto editor = open_editor(main);
    editor->editor()->setPlainText("new text");
    // The file's place is taken by a folder, so replacing it fails.
    std::filesystem::remove(inkveil::STOPLIST_PATH());
    // changed_since_read() cannot read a folder and counts that as a change, so save() asks; after
    // the yes the write throws, and save() returns before it sets saved_ or closes.
    std::filesystem::create_directory(inkveil::STOPLIST_PATH());
    editor->save();
    // Gives a deferred deletion the time to happen, as the checks below would otherwise pass too
    // early.
    QTest::qWait(50);
    QVERIFY(!editor.isNull());
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("new text"));
    // With the folder gone the path is free again. The failed save never reached the line that
    // renews read_text_, so the missing file still differs from "keep\n" and the retry asks once
    // more.
    std::filesystem::remove(inkveil::STOPLIST_PATH());
    editor->save();
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(stoplist_bytes(), std::string("new text"));
  }

  // A dialog of the main window, opened over it.
  void the_editor_opens_over_the_main_window() {
    main->move(300, 200);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    auto editor = open_editor(main);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QCOMPARE(editor->windowType(), Qt::Dialog);
    const QPoint off = editor->frameGeometry().center() - main->frameGeometry().center();
    // Allows a small offset, counted as the sum of both axes, since halving odd sizes rounds.
    QVERIFY2(off.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    editor->close();
  }

  // Two editors on one file would let the later save drop what the earlier one added.
  void asked_again_the_open_editor_is_raised_and_keeps_its_language() {
    Boxes boxes;  // closing with edits asks
    folder.write_stoplist("start\n");
    auto first = open_editor(main);
    first->editor()->setPlainText("start\nadded\n");
    main->widgets().language->setCurrentIndex(1);
    // QComboBox emits activated only for a choice made by the user, so after setCurrentIndex the
    // test sends it by hand.
    emit main->widgets().language->activated(1);
    main->widgets().stoplist->click();
    QCOMPARE(main->findChildren<inkveil::StoplistEditor*>().size(), 1);
    QCOMPARE(open_editor(main).data(), first.data());
    QCOMPARE(first->text(), qs("start\nadded\n"));
    // The constructor sets the texts once, so an open editor keeps the language it was opened in.
    QCOMPARE(first->windowTitle(), qs("Stoplist - terms to remove (one per line)"));
    first->close();
    auto second = open_editor(main);
    // The first editor may still await deletion here; being invisible, it is passed over by
    // open_stoplist_editor. An equal address is accepted only if the first is already gone, since
    // its memory may then be used again.
    QVERIFY(second.data() != first.data() || first.isNull());
    QCOMPARE(second->findChild<QPushButton*>(QStringLiteral("save"))->text(), qs("Сохранить"));
    second->close();
  }

  // A file changed elsewhere since the editor read it is replaced only on a yes.
  void a_file_changed_since_it_was_read_is_replaced_only_when_the_user_says_so_data() {
    QTest::addColumn<bool>("patterns_changed");
    QTest::addColumn<bool>("answer");
    QTest::newRow("stoplist, no") << false << false;
    QTest::newRow("stoplist, yes") << false << true;
    QTest::newRow("pattern list, no") << true << false;
    QTest::newRow("pattern list, yes") << true << true;
  }
  void a_file_changed_since_it_was_read_is_replaced_only_when_the_user_says_so() {
    QFETCH(bool, patterns_changed);
    QFETCH(bool, answer);
    folder.write_stoplist("ACME\n");
    folder.write_patterns("\\d{4}\n");
    auto editor = open_editor(main);
    editor->editor()->setPlainText("ACME\nmine\n");
    if (patterns_changed) {
      folder.write_patterns("\\d{4}\nother #\\d+\n");
    } else {
      folder.write_stoplist("ACME\nNorthwind\n");
    }
    // Taken after the outside change, so a no must leave the other hand's text in place, not the
    // text the editor read.
    const std::string stoplist_before = stoplist_bytes(), patterns_before = pattern_bytes();
    Boxes boxes;
    boxes.answer = answer;
    button(editor, "save")->click();
    // One question covers both files, whichever of them changed.
    QCOMPARE(boxes.shown.size(), size_t{1});
    QCOMPARE(boxes.shown[0].kind, inkveil::dialogs::Kind::question);
    QCOMPARE(boxes.shown[0].text, QString::fromStdString(inkveil::t("stoplist_changed")));
    if (answer) {
      QTRY_VERIFY(editor.isNull());
      QCOMPARE(stoplist_bytes(), std::string("ACME\nmine\n"));
      // Save writes both lists whole, so in the row with the changed pattern list the yes drops
      // the added "other" line and brings back what the editor had read.
      QCOMPARE(pattern_bytes(), std::string("\\d{4}\n"));
    } else {
      QTest::qWait(20);
      QVERIFY(!editor.isNull() && editor->isVisible());
      QCOMPARE(editor->text(), qs("ACME\nmine\n"));
      QCOMPARE(stoplist_bytes(), stoplist_before);
      QCOMPARE(pattern_bytes(), patterns_before);
      editor->close();
    }
  }

  void an_unchanged_file_is_saved_without_asking() {
    folder.write_stoplist("ACME\n");
    auto editor = open_editor(main);
    editor->editor()->setPlainText("ACME\nmine\n");
    Boxes boxes;
    button(editor, "save")->click();
    QVERIFY(boxes.shown.empty());
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(stoplist_bytes(), std::string("ACME\nmine\n"));
  }

  // Without a pattern list the editor is the stoplist's alone; a list that holds patterns shows
  // beside it, and Save replaces both files whole.
  void patterns_show_when_there_are_any_and_are_saved_beside_the_stoplist() {
    folder.write_stoplist("ACME\n");
    auto plain = open_editor(main);
    QVERIFY(plain->patterns()->isHidden());
    QVERIFY(!button(plain, "patterns_toggle")->isChecked());
    // Must close first: an open editor would be raised again below, without reading the pattern
    // list written next.
    plain->close();

    // The pattern list is decoded like the stoplist: the byte-order mark goes and CR LF becomes
    // LF.
    folder.write_patterns("\xEF\xBB\xBF# phones\r\n\\d{3}-\\d{4}\r\n");
    auto editor = open_editor(main);
    QVERIFY(!editor->patterns()->isHidden());
    QVERIFY(button(editor, "patterns_toggle")->isChecked());
    QCOMPARE(editor->patterns()->text(), qs("# phones\n\\d{3}-\\d{4}\n"));
    editor->patterns()->editor()->setPlainText(qs("\\d{3}-\\d{4}\nsite #\\d+"));
    button(editor, "save")->click();
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(stoplist_bytes(), std::string("ACME\n"));
    QCOMPARE(pattern_bytes(), std::string("\\d{3}-\\d{4}\nsite #\\d+"));
  }

  void ready_patterns_are_added_once_under_their_name() {
    auto editor = open_editor(main);
    button(editor, "patterns_toggle")->click();
    // Unlike isHidden(), isVisible() also needs the editor itself to be on screen.
    QVERIFY(editor->patterns()->isVisible());
    auto* ready = button(editor, "patterns_ready");
    QCOMPARE(ready->text(), qs("Add ready pattern"));
    // The e-mail entry is triggered twice, and the text expected below holds it once.
    for (const char* name : {"pattern_email", "pattern_phone", "pattern_email"})
      ready->menu()->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    QCOMPARE(editor->patterns()->text(),
             qs("# E-mail addresses\n") + QString::fromUtf8(redact::EMAIL_PATTERN) +
                 qs("\n# Phone numbers\n") + QString::fromUtf8(redact::PHONE_PATTERN) + qs("\n"));
    button(editor, "save")->click();
    QTRY_VERIFY(editor.isNull());
    // Reading the file back with load_patterns shows that the name lines are comments to it: only
    // the two patterns come out.
    QCOMPARE(redact::load_patterns(inkveil::PATTERNS_PATH()),
             (std::vector<std::string>{redact::EMAIL_PATTERN, redact::PHONE_PATTERN}));
  }

  // A list a batch would refuse is never saved: the box names the line, why, and the pattern.
  void a_refused_pattern_is_shown_and_nothing_is_written_data() {
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QString>("message");
    QTest::newRow("does not compile")
        << qs("ok\\d\n# note\n(unclosed\n")
        << qs("The pattern on line 3 is refused: it is no valid regular expression "
              "(U_REGEX_MISMATCHED_PAREN at offset 9).\n\n(unclosed");
    // "a*" is satisfied by no "a" at all. The message shows the pattern without the blanks around
    // it.
    QTest::newRow("matches the empty text")
        << qs("  a*  \n")
        << qs("The pattern on line 1 is refused: it matches the empty text, "
              "so it would match everywhere.\n\na*");
    // The empty alternative after the bar matches the empty text, and "%s" must reach the box
    // literally instead of being taken as a placeholder.
    QTest::newRow("a percent sign stays as it is")
        << qs("%s|")
        << qs("The pattern on line 1 is refused: it matches the empty text, so "
              "it would match everywhere.\n\n%s|");
  }
  void a_refused_pattern_is_shown_and_nothing_is_written() {
    QFETCH(QString, patterns);
    QFETCH(QString, message);
    folder.write_stoplist("keep\n");
    auto editor = open_editor(main);
    editor->editor()->setPlainText(qs("changed"));
    // The section is still hidden at this point; save() checks its text regardless.
    editor->patterns()->editor()->setPlainText(patterns);
    Boxes boxes;
    button(editor, "save")->click();
    QCOMPARE(boxes.shown.size(), size_t{1});
    QCOMPARE(boxes.shown[0].kind, inkveil::dialogs::Kind::error);
    QCOMPARE(boxes.shown[0].text, message);
    QVERIFY(!editor.isNull());
    // save() switches the toggle on before it shows the box, so the user can see the pattern that
    // was refused.
    QVERIFY(editor->patterns()->isVisible());
    QCOMPARE(stoplist_bytes(), std::string("keep\n"));
    QVERIFY(!std::filesystem::exists(inkveil::PATTERNS_PATH()));
    editor->close();
  }

  // The stoplist itself reads well here; one unreadable list of the two is enough to refuse the
  // editor.
  void unreadable_pattern_list_opens_no_editor() {
    folder.write_patterns("caf\xE9\n");
    Boxes boxes;
    QVERIFY(open_editor(main).isNull());
    QCOMPARE(boxes.shown.size(), size_t{1});
    QVERIFY2(boxes.shown[0].text.contains(qs("TermsFileError: cannot read pattern list ") +
                                          QString::fromStdString(inkveil::PATTERNS_PATH())),
             qPrintable(boxes.shown[0].text));
  }

  void closing_the_main_window_closes_editors_unsaved() {
    folder.write_stoplist("keep\n");
    auto editor = open_editor(main);
    editor->editor()->setPlainText("unsaved");
    // The member pointer would dangle once the window deletes itself; this guarded copy shows when
    // that has happened.
    QPointer<inkveil::MainWindow> owner = main;
    main->close();
    QTRY_VERIFY(owner.isNull());
    QVERIFY(editor.isNull());
    QCOMPARE(stoplist_bytes(), std::string("keep\n"));
    // The window is already deleted, so cleanup must find nothing to delete.
    main = nullptr;
  }
};

// Provides main() with a QApplication. The moc output is included below it because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(StoplistEditorTest)
#include "stoplist_editor_test.moc"
