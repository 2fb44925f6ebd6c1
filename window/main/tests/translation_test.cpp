// The window in Russian and Hebrew: Qt's own texts translated too, file names kept whole in a
// right-to-left status line, and the engine's notices in the window's language and words.
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>

#include "common/tests/window_test_env.h"
#include "result_records.h"
#include "inkveil/file_rows.h"
#include "inkveil/text_fill.h"
#include "inkveil/texts.h"

using namespace window_test;

namespace {

QString qt_yes() { return QCoreApplication::translate("QPlatformTheme", "&Yes"); }

bool qt_translation_installed(const char* lang) {
  return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qtbase_") + QString::fromLatin1(lang) +
                           QStringLiteral(".qm"));
}

void pick_language(inkveil::MainWindow* w, int index) {
  w->widgets().language->setCurrentIndex(index);
  emit w->widgets().language->activated(index);
}

const QString kIsolate = QString(QChar(0x2068));
const QString kPop = QString(QChar(0x2069));

}  // namespace

class TranslationTest : public QObject {
  Q_OBJECT
  AppFolder folder;

 private slots:
  // The file dialogs and the buttons of the message boxes follow the window's language.
  void qt_texts_follow_the_language() {
    if (!qt_translation_installed("ru") || !qt_translation_installed("he"))
      QSKIP("Qt's translations are not installed");
    folder.reset();
    folder.write_settings(R"({"lang": "ru"})");
    auto* w = open_window();
    const QString russian = qt_yes();
    QVERIFY2(russian != qs("&Yes"), qPrintable(russian));
    pick_language(w, 2);
    QVERIFY(qt_yes() != qs("&Yes") && qt_yes() != russian);
    // Qt's Hebrew would mirror the layout, which stays as it is in every language.
    QCoreApplication::processEvents();
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QVERIFY(w->widgets().add->x() < w->widgets().add_folder->x());
    pick_language(w, 0);
    QCOMPARE(qt_yes(), qs("&Yes"));
    delete w;
  }

  // In Hebrew the file names of the status line are isolated from the text around them, so the
  // bidirectional algorithm cannot turn *_CONFIDENTIAL.pdf into CONFIDENTIAL.pdf_*; in English
  // the texts stay as they are.
  void file_names_are_isolated_in_hebrew() {
    folder.reset();
    folder.write_settings(R"({"lang": "he"})");
    auto* w = open_window();
    w->take(inkveil::batch_event::Steps{0, 1, "/x/plan_CONFIDENTIAL.pdf", 1, 2});
    QVERIFY2(w->widgets().status->text().contains(kIsolate + qs("plan_CONFIDENTIAL.pdf") + kPop),
             qPrintable(w->widgets().status->text()));
    redact::Result record;
    record.src = "/x/plan.pdf";
    record.dst = "/x/plan_CONFIDENTIAL.pdf";
    record.ok = true;
    w->take(batch_done({record}));
    const QString summary = w->widgets().status->text();
    QVERIFY2(summary.contains(kIsolate + qs("*_CONFIDENTIAL.pdf") + kPop), qPrintable(summary));
    QCOMPARE(summary.count(kIsolate), 1);
    // Switched to English, the same summary without isolates.
    pick_language(w, 0);
    QVERIFY(!w->widgets().status->text().contains(kIsolate));
    QVERIFY(w->widgets().status->text().startsWith(qs("Done: 1 file(s), 0 problem(s).")));
    delete w;
  }

  // A row's notices from the engine are in the window's language, also after a change of it.
  void a_rows_notices_are_in_the_window_language() {
    fixture::TempDir dir;
    const std::string src = dir.file("plan.pdf");
    fixture::write_file(src, "%PDF-1.4");
    folder.reset();
    folder.write_settings(R"({"lang": "ru"})");
    auto* w = open_window({src});
    redact::Result record =
        fixture::record(src, dir.file("plan_CONFIDENTIAL.pdf"), "none", {}, {}, true);
    record.notices = {"page 2: the review left a hit of \"Orbis\" uncovered"};
    w->take(batch_done({record}));
    const auto tip = [w] { return w->widgets().table->topLevelItem(0)->toolTip(3); };
    const QString russian = QString::fromStdString(inkveil::fill_text(
        inkveil::fill_numbers(inkveil::S().at("ru").at("notice_hit_kept"), {2}), "Orbis"));
    QVERIFY2(tip().contains(russian), qPrintable(tip()));
    pick_language(w, 0);
    QVERIFY2(tip().contains(qs("page 2: the review left a hit of \"Orbis\" uncovered")),
             qPrintable(tip()));
    delete w;
  }

  // The engine's notice names its command line's option; the window names its own choice.
  void notices_name_the_window_choice_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("choice");
    QTest::newRow("en") << "en" << qs("\"Images under marks: keep uncovered parts\"");
    QTest::newRow("ru") << "ru"
                        << QString::fromStdString("\"" + inkveil::S().at("ru").at("images") + " " +
                                                  inkveil::S().at("ru").at("images_pixels") + "\"");
  }
  void notices_name_the_window_choice() {
    QFETCH(QString, lang);
    QFETCH(QString, choice);
    inkveil::set_current_lang(lang.toStdString());
    const QString said = QString::fromStdString(inkveil::window_words(
        "page 2: an image covering most of the page was removed, so the page may now be blank: "
        "it is not a finished drawing (--images pixels keeps what the marks do not cover)"));
    inkveil::set_current_lang("en");
    QVERIFY2(!said.contains(qs("--images")), qPrintable(said));
    QVERIFY2(said.contains(qs("(") + choice + qs(" keeps what the marks do not cover)")),
             qPrintable(said));
  }
};

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
