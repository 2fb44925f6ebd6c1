// The update question on the window thread, and the browser hand-over on yes.
#include "main/update_notice.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <thread>

#include "http_test_server.h"
#include "inkveil/app_info.h"
#include "inkveil/texts.h"
#include "test_dir.h"

using json = nlohmann::ordered_json;
// Runs ask with hand-written JSON documents, and start_update_notice against a local HTTP server
// whose address goes into the settings file. Asking blocks inside a modal box, so a BoxAnswer made
// beforehand clicks a button from its timer, while UrlCatcher takes the place of the desktop for
// each scheme in SCHEMES. The language, the caught addresses and the settings file are shared
// state, which init resets before every test row. Registering json as a metatype lets whole
// documents be columns of the data tables.
Q_DECLARE_METATYPE(json)

// Stands in for the browser: records every address handed over, whatever its scheme.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  // Called by its name, as given to setUrlHandler, so it must stay a slot named open that takes
  // one QUrl.
  void open(const QUrl& url) { opened.push_back(url); }
};

// Covers every scheme used in answer_data, so an address opened by mistake is recorded here rather
// than launched on the desktop.
const char* const SCHEMES[] = {"http", "https", "file", "ftp", "javascript", "mailto", "smb"};

// While it lives, answers the next question box with button and keeps its caption and text.
class BoxAnswer {
 public:
  // The timer ticks only while an event loop runs; the modal box's own loop is enough. The button
  // must be one the box has, since box->button gives null for any other.
  explicit BoxAnswer(QMessageBox::StandardButton button) {
    QObject::connect(&timer_, &QTimer::timeout, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // Stopped before the click, so that one BoxAnswer answers one box. Caption and text are also
      // read first, as the click ends the box.
      timer_.stop();
      caption = box->windowTitle();
      text = box->text();
      answered = true;
      box->button(button)->click();
    });
    timer_.start(20);
  }

  QString caption;
  QString text;
  bool answered = false;

 private:
  // Owned by value: the timer dies with the object, so its lambda cannot run on a dangling this.
  QTimer timer_;
};

class UpdateNoticeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();
  void question_data();
  void question();
  void answer_data();
  void answer();
  void offered_from_the_settings_address();
  void nothing_without_a_newer_version();
  void no_question_after_the_window_went();

 private:
  fixture::TempDir appdata_;
  UrlCatcher catcher_;
};

void UpdateNoticeTest::initTestCase() {
  // Set before init_paths, so that paths taken from APPDATA lie in the temporary folder.
  qputenv("APPDATA", QByteArray::fromStdString(appdata_.path().string()));
  inkveil::init_paths();
  for (const char* scheme : SCHEMES) QDesktopServices::setUrlHandler(scheme, &catcher_, "open");
}

void UpdateNoticeTest::cleanupTestCase() {
  for (const char* scheme : SCHEMES) QDesktopServices::unsetUrlHandler(scheme);
}

void UpdateNoticeTest::init() {
  inkveil::set_current_lang("en");
  catcher_.opened.clear();
  // A file that is not there is no error. Without this, an update_url from an earlier test would
  // stay in force.
  std::filesystem::remove(inkveil::CONFIG_PATH());
}

void UpdateNoticeTest::question_data() {
  QTest::addColumn<QString>("lang");
  QTest::addColumn<json>("document");
  QTest::addColumn<QString>("text");
  QTest::newRow("text") << "en" << json{{"version", "2.3"}}
                        << "New version 2.3 available - download?";
  // Parsed from text to give a JSON number instead of a string; the question must say 3.0, not 3.
  QTest::newRow("number") << "en" << json::parse(R"({"version":3.0})")
                          << "New version 3.0 available - download?";
  QTest::newRow("russian") << "ru" << json{{"version", "2.10"}}
                           << QString::fromUtf8("Доступна новая версия 2.10 — скачать?");
  QTest::newRow("hebrew") << "he" << json{{"version", "2.2.0"}}
                          << QString::fromUtf8("גרסה חדשה 2.2.0 זמינה - להוריד?");
}

void UpdateNoticeTest::question() {
  QFETCH(QString, lang);
  QFETCH(json, document);
  QFETCH(QString, text);
  inkveil::set_current_lang(lang.toStdString());
  BoxAnswer answer(QMessageBox::No);
  QWidget window;
  inkveil::ask(&window, document);
  QVERIFY(answer.answered);
  QCOMPARE(answer.caption, QString("Inkveil"));
  QCOMPARE(answer.text, text);
  QVERIFY(catcher_.opened.isEmpty());
}

void UpdateNoticeTest::answer_data() {
  QTest::addColumn<bool>("yes");
  QTest::addColumn<json>("document");
  QTest::addColumn<QString>("opened");
  const json https = {{"version", "2.3"}, {"url", "https://example.org/get/inkveil.zip"}};
  QTest::newRow("yes https") << true << https << "https://example.org/get/inkveil.zip";
  QTest::newRow("no") << false << https << "";
  QTest::newRow("yes http") << true << json{{"version", "2.3"}, {"url", "http://example.org/x"}}
                            << "http://example.org/x";
  // QUrl lowercases scheme and host but keeps the path's case.
  QTest::newRow("scheme in capitals")
      << true << json{{"version", "2.3"}, {"url", "HTTPS://Example.org/x"}}
      << "https://example.org/x";
  // Addresses from the network document that are not web addresses are not opened.
  const char* refused[] = {"file:///etc/passwd",
                           "/etc/passwd",
                           "ftp://example.org/x",
                           "javascript:alert(1)",
                           "mailto:someone@example.org",
                           "smb://server/share",
                           "https:///no-host",
                           "",
                           "not an address"};
  for (const char* url : refused) {
    QTest::newRow(url[0] ? url : "empty") << true << json{{"version", "2.3"}, {"url", url}} << "";
  }
  QTest::newRow("absent") << true << json{{"version", "2.3"}} << "";
  // download_address turns a url that is not a string into an empty one, the same as an absent
  // url.
  QTest::newRow("not a text") << true << json{{"version", "2.3"}, {"url", 5}} << "";
}

void UpdateNoticeTest::answer() {
  QFETCH(bool, yes);
  QFETCH(json, document);
  QFETCH(QString, opened);
  BoxAnswer answer(yes ? QMessageBox::Yes : QMessageBox::No);
  QWidget window;
  inkveil::ask(&window, document);
  QVERIFY(answer.answered);
  if (opened.isEmpty()) {
    QVERIFY(catcher_.opened.isEmpty());
  } else {
    // Comparing the whole list also proves that the address was opened just once.
    QCOMPARE(catcher_.opened, QList<QUrl>{QUrl(opened)});
  }
}

// The check's finding is posted before the window's event loop has run; the question appears
// once it runs.
void UpdateNoticeTest::offered_from_the_settings_address() {
  fixture::HttpTestServer server;
  server.add("/update.json",
             fixture::http_response(200, R"({"version":"2.10","url":"https://example.org/n"})"));
  fixture::write_file(inkveil::CONFIG_PATH(),
                      json{{"lang", "en"}, {"update_url", server.url("/update.json")}}.dump());
  QWidget window;
  inkveil::start_update_notice(&window);
  // Sleeps for up to 10 seconds (400 times 25 ms) without processing events; QTest::qWait would
  // run the queued question too early.
  for (int i = 0; i < 400 && server.requests() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  QCOMPARE(server.requests(), 1);
  // A counted request does not mean that the finding is posted yet, so the update thread gets time
  // to do it.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  BoxAnswer answer(QMessageBox::Yes);
  QTRY_VERIFY_WITH_TIMEOUT(answer.answered, 20000);
  QCOMPARE(answer.caption, QString("Inkveil"));
  QCOMPARE(answer.text, QString("New version 2.10 available - download?"));
  // The wait above regains control only after ask has returned, so the address is already recorded
  // here.
  QCOMPARE(catcher_.opened, QList<QUrl>{QUrl("https://example.org/n")});
}

void UpdateNoticeTest::nothing_without_a_newer_version() {
  fixture::HttpTestServer server;
  // Here 2.2 must not count as newer, while 2.10 does in the test before: version parts compare as
  // numbers, since text order would put 2.10 below 2.2.
  server.add("/update.json", fixture::http_response(200, R"({"version":"2.2"})"));
  fixture::write_file(inkveil::CONFIG_PATH(),
                      json{{"update_url", server.url("/update.json")}}.dump());
  QWidget window;
  inkveil::start_update_notice(&window);
  BoxAnswer answer(QMessageBox::No);  // closes a wrongly shown box instead of blocking the test
  // Proves that the check really ran; otherwise the missing question would mean nothing.
  QTRY_COMPARE_WITH_TIMEOUT(server.requests(), 1, 20000);
  QTest::qWait(500);
  QVERIFY(!answer.answered);
}

// The window gone before the finding arrives: no question without its owner.
void UpdateNoticeTest::no_question_after_the_window_went() {
  fixture::HttpTestServer server;
  server.add("/update.json", fixture::http_response(200, R"({"version":"9"})"));
  fixture::write_file(inkveil::CONFIG_PATH(),
                      json{{"update_url", server.url("/update.json")}}.dump());
  auto* window = new QWidget;
  inkveil::start_update_notice(window);
  // No event loop has run since the start, so the question cannot have been asked yet. Deleting
  // the window clears the QPointer, and the queued call then does nothing.
  delete window;
  BoxAnswer answer(QMessageBox::No);  // closes a wrongly shown box instead of blocking the test
  QTRY_COMPARE_WITH_TIMEOUT(server.requests(), 1, 20000);
  QTest::qWait(500);
  QVERIFY(!answer.answered);
}

QTEST_MAIN(UpdateNoticeTest)
#include "update_notice_test.moc"
