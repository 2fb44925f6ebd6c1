// The run button: the strip mode and the reading choices, the settings written at a run, the
// events of the batch, the progress within a file, the status texts and the error box.
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <set>
#include <stop_token>

#include "common/tests/window_test_env.h"
#include "inkveil/strip_text.h"
#include "inkveil/texts.h"
#include "main/batch_worker.h"
#include "main/fraction_slider.h"

using namespace window_test;

namespace {

inkveil::Settings settings_file() {
  return inkveil::Settings::parse(fixture::read_file(inkveil::CONFIG_PATH()));
}

bool settings_file_exists() { return std::filesystem::exists(inkveil::CONFIG_PATH()); }

using namespace inkveil::batch_event;

// Runs a batch with a mailbox of its own and takes what it posts until the batch ends.
std::vector<inkveil::BatchEvent> run_until_last(std::vector<std::string> files) {
  QObject owner;
  std::vector<inkveil::BatchEvent> got;
  auto mailbox = inkveil::Mailbox<inkveil::BatchEvent>::open(
      &owner, [&got](inkveil::BatchEvent event) { got.push_back(std::move(event)); });
  inkveil::start_batch_worker(mailbox, std::move(files), "none");
  const bool ended = QTest::qWaitFor(
      [&] {
        return !got.empty() && (std::holds_alternative<Done>(got.back()) ||
                                std::holds_alternative<Failed>(got.back()));
      },
      120000);
  if (!ended) got.clear();
  return got;
}

// How full the progress bar stands.
double bar_fraction(inkveil::MainWindow* w) {
  const QProgressBar* bar = w->widgets().progress;
  return static_cast<double>(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum());
}

const char* kRussianDropHint = "Перетащите PDF-чертежи сюда или нажмите «Добавить PDF...»";

}  // namespace

class BatchRunTest : public QObject {
  Q_OBJECT
  AppFolder folder;
  fixture::TempDir dir;

 private slots:
  void initTestCase() {
    write_drawing(dir.file("a.pdf"), {"ACME"});
    write_drawing(dir.file("b.pdf"), {"plain"});
  }
  void init() { folder.start_english(); }

  void messages_of_a_batch_in_order() {
    // With a term to look for, each one-page file has three steps: planned, written, checked.
    folder.write_settings(R"({"lang": "en", "jobs": 1})");  // one file after the other
    folder.write_stoplist("ACME\n");
    const auto got = run_until_last({dir.file("a.pdf"), dir.file("b.pdf")});
    // Each file: its Progress, its three steps, and its record as soon as it is done.
    QCOMPARE(got.size(), std::size_t{12});
    for (int file = 0; file < 3; ++file) {
      const auto* prog = std::get_if<Progress>(&got[static_cast<std::size_t>(file * 5)]);
      QVERIFY(prog);
      QCOMPARE(prog->index, file);
      QCOMPARE(prog->count, 2);
      if (file == 2) break;
      const std::string path = dir.file(file == 0 ? "a.pdf" : "b.pdf");
      for (int step = 1; step <= 3; ++step) {
        const auto* m = std::get_if<Steps>(&got[static_cast<std::size_t>(file * 5 + step)]);
        QVERIFY(m);
        QCOMPARE(m->index, file);
        QCOMPARE(m->count, 2);
        QCOMPARE(m->file, path);
        QCOMPARE(m->done, step);
        QCOMPARE(m->total, 3);
      }
      const auto* done = std::get_if<FileDone>(&got[static_cast<std::size_t>(file * 5 + 4)]);
      QVERIFY(done);
      QCOMPARE(done->index, file);
      QCOMPARE(done->record.src, path);
    }
    const auto* done = std::get_if<Done>(&got[11]);
    QVERIFY(done);
    QCOMPARE(done->records.size(), std::size_t{2});
    QCOMPARE(done->records[1].src, dir.file("b.pdf"));
  }

  // The settings' budget of threads runs several files at once: the second file is done while
  // the first still hangs, and a damaged file among them costs that file only.
  void files_run_at_once_on_the_settings_budget() {
    folder.write_settings(R"({"lang": "en", "jobs": 3})");
    fixture::TempDir here;
    for (const char* name : {"hangs.pdf", "a.pdf"}) write_drawing(here.file(name), {"ACME"});
    fixture::write_file(here.file("damaged.pdf"), "this is not a PDF\n");
    qputenv("INKVEIL_WORKER", FAULTY_WORKER_EXE);
    qputenv("INKVEIL_FAULTY_WORKER_HANG_ON", "hangs.pdf");
    QObject owner;
    std::vector<inkveil::BatchEvent> got;
    auto mailbox = inkveil::Mailbox<inkveil::BatchEvent>::open(
        &owner, [&got](inkveil::BatchEvent event) { got.push_back(std::move(event)); });
    std::stop_source stop;
    inkveil::start_batch_worker(
        mailbox, {here.file("hangs.pdf"), here.file("damaged.pdf"), here.file("a.pdf")}, "none", {},
        stop.get_token());
    const auto files_done = [&] {
      std::set<int> indexes;
      for (const auto& event : got)
        if (const auto* file = std::get_if<FileDone>(&event)) indexes.insert(file->index);
      return indexes;
    };
    const bool others_done = QTest::qWaitFor([&] { return files_done().size() == 2; }, 60000);
    stop.request_stop();
    const bool ended = QTest::qWaitFor(
        [&] { return !got.empty() && std::holds_alternative<Done>(got.back()); }, 60000);
    qunsetenv("INKVEIL_WORKER");
    qunsetenv("INKVEIL_FAULTY_WORKER_HANG_ON");
    QVERIFY(others_done);
    QVERIFY(ended);
    QCOMPARE(files_done(), (std::set<int>{1, 2}));
    const auto& done = std::get<Done>(got.back());
    QCOMPARE(done.records.size(), std::size_t{2});
    QCOMPARE(done.records[0].src, here.file("damaged.pdf"));
    QVERIFY(redact::is_error_record(done.records[0]));
    QCOMPARE(done.records[1].src, here.file("a.pdf"));
    QVERIFY(done.records[1].ok);
    QCOMPARE(done.not_done, std::vector<std::string>{here.file("hangs.pdf")});
  }

  void undecodable_stoplist_posts_err_only() {
    folder.write_stoplist("ACME \xff\xfe\n");
    const auto got = run_until_last({dir.file("a.pdf")});
    QCOMPARE(got.size(), std::size_t{1});
    const auto* failed = std::get_if<Failed>(&got[0]);
    QVERIFY(failed);
    QVERIFY(!failed->diagnostic.empty());
  }

  void one_file_batch_in_the_window() {
    Boxes boxes;
    auto* w = open_window({dir.file("a.pdf")});
    w->on_run();
    QVERIFY(w->busy());
    QVERIFY(!w->widgets().run->isEnabled());
    // A review would write the copies the batch writes.
    QVERIFY(!w->widgets().review->isEnabled());
    // The list the batch works on cannot change under it; the rest stays usable.
    const auto& c = w->widgets();
    const QList<QWidget*> list_controls = {c.add, c.add_folder, c.clear};
    for (QWidget* control : list_controls) QVERIFY(!control->isEnabled());
    const QList<QWidget*> others = {c.stoplist, c.preview,      c.open_folder,
                                    c.language, c.strip_slider, c.strip_none};
    for (QWidget* control : others) {
      QVERIFY(control->isEnabled());
    }
    QVERIFY(wait_idle(w));
    QVERIFY(w->widgets().run->isEnabled());
    for (QWidget* control : list_controls) QVERIFY(control->isEnabled());
    QCOMPARE(w->widgets().progress->value(), w->widgets().progress->maximum());
    QCOMPARE(w->widgets().status->text(),
             qs("Done: 1 file(s), 0 problem(s). *_CONFIDENTIAL.pdf saved next to originals.   "
                "Always REVIEW the result before sending it anywhere."));
    QVERIFY(boxes.shown.empty());
    delete w;
  }

  // The last batch's report, saved where the user says, as JSON or CSV; a place it cannot be
  // written, and a window with no batch yet, are said so.
  void save_report_of_the_last_batch() {
    Boxes boxes;
    auto* w = open_window({dir.file("a.pdf")});
    QString target;
    inkveil::dialogs::set_save_hook([&] { return target; });
    w->on_save_report();
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].kind, inkveil::dialogs::Kind::info);
    w->on_run();
    QVERIFY(wait_idle(w));

    target = QString::fromStdString(dir.file("report.json"));
    w->on_save_report();
    const std::string json = fixture::read_file(dir.file("report.json"));
    QVERIFY(json.find("\"inkveil_report\": 1") != std::string::npos);
    QVERIFY(json.find("\"verdict\": \"clean\"") != std::string::npos);
    QCOMPARE(w->widgets().status->text(), "Report saved: " + target);
    target = QString::fromStdString(dir.file("report.csv"));
    w->on_save_report();
    QVERIFY(fixture::read_file(dir.file("report.csv"))
                .starts_with("\xEF\xBB\xBFsource,source_sha256,"));

    target = QString::fromStdString(dir.file("gone/report.json"));
    w->on_save_report();
    QCOMPARE(boxes.shown.size(), std::size_t{2});
    QCOMPARE(boxes.shown[1].kind, inkveil::dialogs::Kind::error);
    QVERIFY(boxes.shown[1].text.startsWith("The report cannot be saved: "));
    inkveil::dialogs::set_save_hook({});
    delete w;
  }

  void a_crashing_file_gets_its_error_row_and_the_batch_finishes() {
    write_drawing(dir.file("crash.pdf"), {"ACME"});
    qputenv("INKVEIL_WORKER", FAULTY_WORKER_EXE);
    qputenv("INKVEIL_FAULTY_WORKER_CRASH_ON", "crash.pdf");
    Boxes boxes;
    auto* w = open_window({dir.file("a.pdf"), dir.file("crash.pdf"), dir.file("b.pdf")});
    w->on_run();
    const bool idle = wait_idle(w);
    qunsetenv("INKVEIL_WORKER");
    qunsetenv("INKVEIL_FAULTY_WORKER_CRASH_ON");
    QVERIFY(idle);
    QCOMPARE(w->results().size(), std::size_t{3});
    QCOMPARE(redact::error_reason(w->results()[1]),
             std::string("the PDF library crashed on this file (signal 11)"));
    QCOMPARE(cell(w, 1, 0), QStringLiteral("crash.pdf"));
    QCOMPARE(cell(w, 1, 1), QStringLiteral("-"));
    QCOMPARE(cell(w, 1, 2), QStringLiteral("-"));
    // Not processed is no leak: a word and a colour of its own, and the reason told.
    QCOMPARE(cell(w, 1, 3), QStringLiteral("ERROR"));
    QCOMPARE(cell(w, 0, 3), QStringLiteral("CLEAN"));
    QCOMPARE(cell(w, 2, 3), QStringLiteral("CLEAN"));
    QVERIFY(!std::filesystem::exists(dir.file("crash_CONFIDENTIAL.pdf")));
    QCOMPARE(w->widgets().status->text(),
             qs("Done: 3 file(s), 1 problem(s). *_CONFIDENTIAL.pdf saved next to originals.   "
                "crash.pdf could not be processed: the PDF library crashed on this file (signal "
                "11)   Always REVIEW the result before sending it anywhere."));
    QVERIFY(boxes.shown.empty());
    delete w;
  }

  void run_while_busy_does_nothing() {
    Boxes boxes;
    auto* w = open_window({dir.file("a.pdf")});
    w->on_run();
    std::filesystem::remove(inkveil::CONFIG_PATH());
    w->on_run();
    QVERIFY(!settings_file_exists());
    QVERIFY(boxes.shown.empty());
    QVERIFY(wait_idle(w));
    QCOMPARE(w->results().size(), std::size_t{1});
    delete w;
  }

  void empty_list_shows_a_box_and_writes_nothing() {
    folder.reset();
    Boxes boxes;
    auto* w = open_window();
    QTest::mouseClick(w->widgets().run, Qt::LeftButton);
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].kind, inkveil::dialogs::Kind::info);
    QCOMPARE(boxes.shown[0].text, QStringLiteral("Add PDF files first."));
    QVERIFY(!w->busy());
    QVERIFY(w->widgets().run->isEnabled());
    QVERIFY(!settings_file_exists());
    delete w;
  }

  void settings_written_at_a_run() {
    folder.write_settings(
        R"({"lang": "en", "suffix": "_OUT", "mine": [1, 2], "strip": "auto", "strip_frac": 0.8})");
    auto* w = open_window({dir.file("a.pdf")});
    QCOMPARE(w->strip_fraction(), 0.8);
    w->widgets().strip_manual->click();
    // Between two hundredths, as a drag leaves it.
    w->widgets().strip_slider->setValue(1225);
    const double fraction = w->strip_fraction();
    QVERIFY(fraction > 0.872 && fraction < 0.873);
    QCOMPARE(w->strip_value(), std::string("0.87"));
    w->on_run();
    QVERIFY(wait_idle(w));

    const auto saved = settings_file();
    QCOMPARE(saved["strip"].get<std::string>(), std::string("manual"));
    QCOMPARE(saved["strip_frac"].get<double>(), fraction);
    QCOMPARE(saved["suffix"].get<std::string>(), std::string("_OUT"));
    QCOMPARE(saved["mine"].dump(), std::string("[1,2]"));
    QCOMPARE(saved["lang"].get<std::string>(), std::string("en"));
    QCOMPARE(w->results().at(0).strip, std::string("fixed 0.87"));
    QCOMPARE(w->results().at(0).dst, dir.file("a_OUT.pdf"));
    delete w;
  }

  void stored_strip_selects_its_button_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("checked");  // object name of the checked button; empty: none
    QTest::newRow("absent") << R"({"lang": "en"})"
                            << "strip_auto";
    QTest::newRow("auto") << R"({"lang": "en", "strip": "auto"})"
                          << "strip_auto";
    QTest::newRow("block") << R"({"lang": "en", "strip": "block"})"
                           << "strip_block";
    QTest::newRow("manual") << R"({"lang": "en", "strip": "manual"})"
                            << "strip_manual";
    QTest::newRow("none") << R"({"lang": "en", "strip": "none"})"
                          << "strip_none";
    QTest::newRow("compared exactly") << R"({"lang": "en", "strip": "Block"})"
                                      << "";
    QTest::newRow("not a text") << R"({"lang": "en", "strip": 1})"
                                << "";
  }
  void stored_strip_selects_its_button() {
    QFETCH(QString, stored);
    QFETCH(QString, checked);
    folder.write_settings(stored.toStdString());
    auto* w = open_window();
    for (auto* button : w->widgets().strip_buttons())
      QCOMPARE(button->isChecked(), button->objectName() == checked);
    delete w;
  }

  // The fourth choice from the click to the engine and back: the batch runs in block mode, the
  // table shows the engine's block description with the whole of it in the cell's tooltip, and
  // the next start finds the choice stored.
  void block_choice_runs_stores_and_comes_back() {
    fixture::PdfBuilder pdf;
    auto& page = pdf.add_page(842, 595);
    page.content = fixture::rect_stroke(20, 20, 802, 555) + fixture::rect_stroke(740, 20, 82, 400) +
                   fixture::line(740, 120, 822, 120) + fixture::text(745, 80, 10, "ACME Ltd");
    pdf.save(dir.file("sheet.pdf"));
    folder.write_stoplist("ACME\n");
    auto* w = open_window({dir.file("sheet.pdf")});
    w->widgets().strip_block->click();
    QCOMPARE(w->strip_radio(), std::string("block"));
    QCOMPARE(w->strip_value(), std::string("block"));
    w->on_run();
    QVERIFY(wait_idle(w));

    QCOMPARE(settings_file()["strip"].get<std::string>(), std::string("block"));
    const std::string strip = w->results().at(0).strip;
    QVERIFY2(strip.starts_with("block "), strip.c_str());
    QVERIFY(w->results().at(0).ok);
    // In words: the blocks it covered, or that it found none and placed the strip as auto does.
    const QString said = QString::fromStdString(inkveil::strip_text(strip));
    QVERIFY2(said.startsWith(qs("blocks: ")) || said.startsWith(qs("no block, ")),
             qPrintable(said));
    QCOMPARE(cell(w, 0, 1), said);
    QCOMPARE(w->widgets().table->topLevelItem(0)->toolTip(1), said);
    QCOMPARE(cell(w, 0, 3), QStringLiteral("CLEAN"));
    delete w;

    w = open_window();
    QCOMPARE(w->strip_radio(), std::string("block"));
    QVERIFY(w->widgets().strip_block->isChecked());
    QVERIFY(!w->widgets().strip_auto->isChecked());
    delete w;
  }

  void stored_strip_choice_is_taken_over() {
    folder.write_settings(R"({"lang": "en", "strip": "sideways", "strip_frac": "0.5"})");
    auto* w = open_window({dir.file("a.pdf")});
    for (auto* button : w->widgets().strip_buttons()) QVERIFY(!button->isChecked());
    // Kept unchanged although the slider cannot show it.
    QCOMPARE(w->strip_fraction(), 0.5);
    QCOMPARE(w->strip_value(), std::string("sideways"));
    w->on_run();
    QVERIFY(wait_idle(w));
    QCOMPARE(settings_file()["strip_frac"].get<double>(), 0.5);
    QCOMPARE(settings_file()["strip"].get<std::string>(), std::string("sideways"));
    // The engine refuses that mode for the file: an error record, not a failed batch.
    QCOMPARE(w->results().at(0).ok, false);
    delete w;
  }

  void failed_batch_shows_the_error_box() {
    Boxes boxes;
    auto* w = open_window({dir.file("a.pdf")});
    w->on_run();
    QVERIFY(wait_idle(w));
    const auto earlier = w->results();
    const QString earlier_status = w->widgets().status->text();

    folder.write_stoplist("\xc3\x28 broken\n");
    w->on_run();
    QVERIFY(wait_idle(w));
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].kind, inkveil::dialogs::Kind::error);
    QVERIFY(!boxes.shown[0].text.isEmpty());
    QCOMPARE(w->results(), earlier);
    QCOMPARE(w->widgets().status->text(), earlier_status);
    QCOMPARE(cell(w, 0, 3), QStringLiteral("CLEAN"));
    QVERIFY(w->widgets().run->isEnabled());
    delete w;
  }

  void an_event_that_fails_to_apply_does_not_stop_the_later_ones() {
    auto* w = open_window({dir.file("a.pdf")});
    int failed = 0;
    w->set_event_hook([&failed](const inkveil::BatchEvent& e) {
      if (std::holds_alternative<Progress>(e) && failed++ == 0)
        throw std::runtime_error("cannot apply");
    });
    w->widgets().run->click();
    QVERIFY(wait_idle(w));
    QCOMPARE(failed, 2);  // both progress events reached the window
    QCOMPARE(w->results().size(), std::size_t{1});
    QVERIFY(w->widgets().run->isEnabled());
    delete w;
  }

  void language_change_during_a_batch() {
    auto* w = open_window({dir.file("a.pdf"), dir.file("b.pdf")});
    w->on_run();
    // Still on the window thread, so the batch cannot have ended yet.
    QVERIFY(w->busy());
    w->widgets().language->setCurrentIndex(1);
    emit w->widgets().language->activated(1);
    // What the status line said, the hint or the first file's progress, now in Russian.
    const QString status = w->widgets().status->text();
    QVERIFY2(status.startsWith(qs(kRussianDropHint)) || status.startsWith(qs("Обработка... 0/2")),
             qPrintable(status));
    QCOMPARE(settings_file()["lang"].get<std::string>(), std::string("ru"));

    QVERIFY(wait_idle(w));
    QVERIFY(w->widgets().status->text().startsWith(qs("Готово: файлов 2, проблем 0.")));
    QCOMPARE(cell(w, 0, 3), qs("ЧИСТО"));
    delete w;
  }

  void progress_text_in_the_language_current_when_taken() {
    auto* w = open_window();
    w->widgets().language->setCurrentIndex(1);
    emit w->widgets().language->activated(1);
    w->take(Progress{2, 5});
    QCOMPARE(w->widgets().status->text(), qs("Обработка... 2/5"));
    QCOMPARE(bar_fraction(w), 0.4);
    delete w;
  }

  // Two files of four steps each: the bar moves with every step, and the status line names the
  // file and its step.
  void progress_moves_within_a_file() {
    auto* w = open_window();
    const std::string plan = dir.file("plan.pdf");
    const struct {
      inkveil::BatchEvent event;
      double fraction;
      const char* status;
    } cases[] = {
        {Progress{0, 2}, 0.0, "Working... 0/2"},
        {Steps{0, 2, plan, 1, 4}, 0.125, "Working... 0/2 - plan.pdf, page step 1/4"},
        {Steps{0, 2, plan, 3, 4}, 0.375, "Working... 0/2 - plan.pdf, page step 3/4"},
        {Steps{0, 2, plan, 4, 4}, 0.5, "Working... 0/2 - plan.pdf, page step 4/4"},
        {Progress{1, 2}, 0.5, "Working... 1/2"},
        {Steps{1, 2, "/x/%d %s.pdf", 2, 4}, 0.75, "Working... 1/2 - %d %s.pdf, page step 2/4"},
        {Progress{2, 2}, 1.0, "Working... 2/2"},
    };
    for (const auto& c : cases) {
      w->take(c.event);
      QCOMPARE(bar_fraction(w), c.fraction);
      QCOMPARE(w->widgets().status->text(), qs(c.status));
    }
    delete w;
  }

  // A pattern's hits are said by its name, the comment above it in the list, not by its regular
  // expression; one without a name by the pattern itself.
  void pattern_hits_by_name() {
    folder.write_stoplist("");
    folder.write_patterns("# Phone numbers\n\\d{3}-\\d{4}\nRoom \\d+\n");
    write_drawing(dir.file("phones.pdf"), {"Call 555-1234", "Room 12"});
    auto* w = open_window({dir.file("phones.pdf")});
    w->on_run();
    QVERIFY(wait_idle(w));
    QCOMPARE(cell(w, 0, 2), qs("Phone numbers\u00d71, Room \\d+\u00d71"));
    QCOMPARE(cell(w, 0, 3), qs("CLEAN"));
    delete w;
  }

  // Each row shows its outcome as soon as its file is done, and the preview finds it then, while
  // the rows of files still to come stay empty; the user's selection stays through the batch.
  void rows_fill_as_each_file_is_done() {
    folder.write_settings(R"({"lang": "en", "jobs": 1})");  // one file after the other
    folder.write_stoplist("ACME\n");
    auto* w = open_window({dir.file("a.pdf"), dir.file("b.pdf")});
    bool seen_first_done = false, first_found = false, second_empty = false;
    w->set_event_hook([&](const inkveil::BatchEvent& e) {
      const auto* prog = std::get_if<Progress>(&e);
      if (!prog || prog->index != 1) return;
      // The first file's record came before the news of the second file.
      seen_first_done = w->busy() && cell(w, 0, 3) == qs("CLEAN");
      second_empty = cell(w, 1, 3).isEmpty();
      w->widgets().table->setCurrentItem(w->widgets().table->topLevelItem(0));
      first_found = w->result_for_selection().has_value();
    });
    w->on_run();
    QVERIFY(wait_idle(w));
    w->set_event_hook({});
    QVERIFY(seen_first_done);
    QVERIFY(first_found);
    QVERIFY(second_empty);
    QVERIFY(w->widgets().table->topLevelItem(0)->isSelected());
    QCOMPARE(cell(w, 1, 3), qs("CLEAN"));
    delete w;
  }

  // A real batch of one file of three pages: the bar stands between empty and full while the
  // file's pages pass.
  void progress_moves_during_a_real_file() {
    folder.write_stoplist("ACME\n");
    fixture::PdfBuilder pdf;
    for (int i = 0; i < 3; ++i) pdf.add_page().content = fixture::text(72, 700, 12, "ACME sheet");
    pdf.save(dir.file("sheets.pdf"));
    auto* w = open_window({dir.file("sheets.pdf")});
    std::vector<double> before_each;
    w->set_event_hook([&](const inkveil::BatchEvent&) { before_each.push_back(bar_fraction(w)); });
    w->on_run();
    QVERIFY(wait_idle(w));
    QVERIFY(std::is_sorted(before_each.begin(), before_each.end()));
    QVERIFY(std::any_of(before_each.begin(), before_each.end(),
                        [](double f) { return f > 0 && f < 1; }));
    QCOMPARE(bar_fraction(w), 1.0);
    delete w;
  }

  void reading_choices_load_and_reach_the_jobs_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("ocr");
    QTest::addColumn<int>("images");
    QTest::newRow("an older file") << R"({"lang": "en"})" << true << 0;
    QTest::newRow("both chosen") << R"({"lang": "en", "ocr": false, "images": "pixels"})" << false
                                 << 1;
    QTest::newRow("unreadable values")
        << R"({"lang": "en", "ocr": "off", "images": 1})" << true << 0;
  }
  void reading_choices_load_and_reach_the_jobs() {
    QFETCH(QString, stored);
    QFETCH(bool, ocr);
    QFETCH(int, images);
    folder.write_settings(stored.toStdString());
    auto* w = open_window({dir.file("a.pdf")});
    QCOMPARE(w->widgets().ocr->isChecked(), ocr);
    QCOMPARE(w->widgets().images->currentIndex(), images);
    QCOMPARE(w->widgets().images->count(), 2);

    // The other way round for the run: stored with it, and in its job.
    w->widgets().ocr->click();
    w->widgets().images->setCurrentIndex(1 - images);
    const std::string log = dir.file("options.log");
    std::filesystem::remove(log);
    qputenv("INKVEIL_WORKER", FAULTY_WORKER_EXE);
    qputenv("INKVEIL_FAULTY_WORKER_OPTIONS_LOG", QByteArray::fromStdString(log));
    w->on_run();
    const bool idle = wait_idle(w);
    qunsetenv("INKVEIL_WORKER");
    qunsetenv("INKVEIL_FAULTY_WORKER_OPTIONS_LOG");
    QVERIFY(idle);
    const char* images_name = images == 0 ? "pixels" : "remove";
    QCOMPARE(settings_file()["ocr"].get<bool>(), !ocr);
    QCOMPARE(settings_file()["images"].get<std::string>(), std::string(images_name));
    QCOMPARE(fixture::read_file(log),
             std::string("a.pdf ") + (ocr ? "0 " : "1 ") + images_name + "\n");
    delete w;

    // The next start shows what the run stored.
    w = open_window();
    QCOMPARE(w->widgets().ocr->isChecked(), !ocr);
    QCOMPARE(w->widgets().images->currentIndex(), 1 - images);
    delete w;
  }

  void language_change_after_a_batch() {
    folder.write_settings(R"({"lang": "en", "strip": "auto", "strip_frac": 0.8})");
    auto* w = open_window({dir.file("a.pdf")});
    w->widgets().strip_slider->setValue(100);
    w->on_run();
    QVERIFY(wait_idle(w));
    const auto written = fixture::read_file(inkveil::CONFIG_PATH());
    w->widgets().strip_none->click();
    w->widgets().language->setCurrentIndex(2);
    emit w->widgets().language->activated(2);
    QCOMPARE(cell(w, 0, 3), qs("נקי"));
    // The summary stays, in the new language.
    const QString hebrew_summary =
        qs("הסתיים: 1 קבצים, 0 בעיות. קבצי \u2068*_CONFIDENTIAL.pdf\u2069 נשמרו ליד המקור.   חובה "
           "לבדוק את "
           "התוצאה בעיניים לפני שליחה.");
    QCOMPARE(w->widgets().status->text(), hebrew_summary);
    QCOMPARE(w->windowTitle(), qs("Inkveil 2.2 - הסתרת פרטים בשרטוטים"));
    // The strip choice was stored when it changed, the language now.
    auto expected = inkveil::Settings::parse(written);
    expected["lang"] = "he";
    expected["strip"] = "none";
    QCOMPARE(settings_file().dump(), expected.dump());

    // Picking the language shown already still writes, and says the summary again.
    std::filesystem::remove(inkveil::CONFIG_PATH());
    w->widgets().status->setText("x");
    emit w->widgets().language->activated(2);
    QVERIFY(settings_file_exists());
    QCOMPARE(w->widgets().status->text(), hebrew_summary);

    // Clearing the list brings back the hint, which follows the language too.
    w->on_clear();
    w->widgets().language->setCurrentIndex(1);
    emit w->widgets().language->activated(1);
    QVERIFY(w->widgets().status->text().startsWith(qs(kRussianDropHint)));
    delete w;
  }

  // Clearing or adding under a running batch would leave copies written of files the table no
  // longer shows: the list stays as the batch took it, also for a drop.
  void the_list_stays_as_the_batch_took_it() {
    auto* w = open_window({dir.file("a.pdf")});
    w->on_run();
    w->on_clear();
    w->add_paths({dir.file("b.pdf")});
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file("b.pdf")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QVERIFY(!enter.isAccepted());
    QCOMPARE(w->files(), std::vector<std::string>{dir.file("a.pdf")});
    QVERIFY(wait_idle(w));
    QCOMPARE(w->results().size(), std::size_t{1});
    QCOMPARE(w->widgets().table->topLevelItemCount(), 1);
    QCOMPARE(cell(w, 0, 0), QStringLiteral("a.pdf"));
    QCOMPARE(cell(w, 0, 3), QStringLiteral("CLEAN"));
    delete w;
  }

  // Stop while the second of three files hangs in the middle of writing its copy: its worker is
  // ended, nothing of it stays, the third never starts, and the table and the status line say
  // what was done, also after a language switch. The next run does every file again.
  void stop_abandons_the_file_under_way_and_starts_no_other() {
    folder.write_settings(R"({"lang": "en", "jobs": 1})");  // one file after the other
    fixture::TempDir here;
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) write_drawing(here.file(name), {"ACME"});
    const std::string pid_file = here.file("worker.pid");
    const std::string started = here.file("started.log");
    qputenv("INKVEIL_WORKER", FAULTY_WORKER_EXE);
    qputenv("INKVEIL_FAULTY_WORKER_HANG_ON", "b.pdf");
    qputenv("INKVEIL_FAULTY_WORKER_PID_FILE", QByteArray::fromStdString(pid_file));
    qputenv("INKVEIL_FAULTY_WORKER_THREADS_LOG", QByteArray::fromStdString(started));
    Boxes boxes;
    auto* w = open_window({here.file("a.pdf"), here.file("b.pdf"), here.file("c.pdf")});
    QVERIFY(!w->widgets().stop->isEnabled());
    w->on_run();
    QVERIFY(w->widgets().stop->isEnabled());
    const bool hanging = QTest::qWaitFor(
        [&] {
          return std::filesystem::exists(pid_file) && fixture::read_file(pid_file).ends_with("\n");
        },
        60000);
    if (hanging) QTest::mouseClick(w->widgets().stop, Qt::LeftButton);
    const bool idle = hanging && wait_idle(w);
    for (const char* name : {"INKVEIL_WORKER", "INKVEIL_FAULTY_WORKER_HANG_ON",
                             "INKVEIL_FAULTY_WORKER_PID_FILE", "INKVEIL_FAULTY_WORKER_THREADS_LOG"})
      qunsetenv(name);
    QVERIFY(idle);

    QCOMPARE(w->results().size(), std::size_t{1});
    QCOMPARE(w->results()[0].src, here.file("a.pdf"));
    QCOMPARE(w->not_done(), (std::set<std::string>{here.file("b.pdf"), here.file("c.pdf")}));
    QCOMPARE(cell(w, 0, 3), QStringLiteral("CLEAN"));
    for (int row : {1, 2}) {
      QCOMPARE(cell(w, row, 1), QString());
      QCOMPARE(cell(w, row, 3), QStringLiteral("not done"));
    }
    QCOMPARE(w->widgets().status->text(),
             qs("Stopped: 1 of 3 file(s) done, 0 problem(s).   Always REVIEW the result before "
                "sending it anywhere."));
    QVERIFY(w->widgets().run->isEnabled());
    QVERIFY(!w->widgets().stop->isEnabled());
    QVERIFY(boxes.shown.empty());
    // Nothing of the abandoned file beside or under its name; the third file never started.
    QVERIFY(!std::filesystem::exists(here.file("b_CONFIDENTIAL.pdf")));
    QVERIFY(!std::filesystem::exists(here.file("c_CONFIDENTIAL.pdf")));
    for (const auto& entry : std::filesystem::directory_iterator(here.path()))
      QVERIFY2(!entry.path().filename().string().starts_with("."), entry.path().c_str());
    QCOMPARE(fixture::read_file(started), std::string("a.pdf 1\nb.pdf 1\n"));
    const pid_t worker = std::atoi(fixture::read_file(pid_file).c_str());
    QVERIFY(worker > 0 && kill(worker, 0) == -1 && errno == ESRCH);

    w->widgets().language->setCurrentIndex(1);
    emit w->widgets().language->activated(1);
    QVERIFY(w->widgets().status->text().startsWith(
        qs("Остановлено: готово файлов 1 из 3, проблем 0.")));
    QCOMPARE(cell(w, 2, 3), qs("не обработан"));

    // The next run offers the files left undone alone: on yes only those two run, and the
    // first file keeps its record.
    const redact::Result first = w->results().at(0);
    w->on_run();
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].kind, inkveil::dialogs::Kind::question);
    QVERIFY(boxes.shown[0].text.contains(qs(": 2.")));
    QVERIFY(wait_idle(w));
    QCOMPARE(w->results().size(), std::size_t{3});
    QCOMPARE(w->results().at(0), first);
    QVERIFY(w->not_done().empty());
    QCOMPARE(cell(w, 2, 3), qs("ЧИСТО"));
    QVERIFY2(w->widgets().status->text().startsWith(qs("Готово: файлов 2, проблем 0.")),
             qPrintable(w->widgets().status->text()));

    // With nothing left undone it asks nothing and runs every file.
    w->on_run();
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QVERIFY(wait_idle(w));
    QCOMPARE(w->results().size(), std::size_t{3});
    QVERIFY(w->widgets().status->text().startsWith(qs("Готово: файлов 3, проблем 0.")));
    delete w;
  }

  // The slider shows the fraction as a manual batch runs it, from a stored value with more
  // decimals and after each key.
  void slider_shows_the_value_it_runs_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("after_a_key");
    QTest::newRow("four decimals") << "0.9585"
                                   << "0.96"
                                   << "0.97";
    QTest::newRow("two decimals") << "0.9"
                                  << "0.90"
                                  << "0.91";
    QTest::newRow("below the range") << "0.5"
                                     << "0.50"
                                     << "0.76";
  }
  void slider_shows_the_value_it_runs() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, after_a_key);
    folder.write_settings(R"({"lang": "en", "strip": "manual", "strip_frac": )" +
                          stored.toStdString() + "}");
    auto* w = open_window({dir.file("b.pdf")});
    QCOMPARE(w->widgets().strip_slider_value->text(), shown);
    QCOMPARE(QString::fromStdString(w->strip_value()), shown);
    w->on_run();
    QVERIFY(wait_idle(w));
    QCOMPARE(QString::fromStdString(w->results().at(0).strip), "fixed " + shown);
    QTest::keyClick(w->widgets().strip_slider, Qt::Key_Right);
    QCOMPARE(w->widgets().strip_slider_value->text(), after_a_key);
    QCOMPARE(QString::fromStdString(w->strip_value()), after_a_key);
    delete w;
  }

  // A click of a strip choice and a move of the slider are stored at once; a drag when it ends.
  // Nothing else in the settings changes.
  void strip_choice_is_stored_when_it_changes() {
    folder.write_settings(R"({"lang": "en", "suffix": "_OUT", "mine": [1, 2]})");
    auto* w = open_window();
    QCOMPARE(fixture::read_file(inkveil::CONFIG_PATH()),
             std::string(R"({"lang": "en", "suffix": "_OUT", "mine": [1, 2]})"));
    w->widgets().strip_manual->click();
    QCOMPARE(settings_file()["strip"].get<std::string>(), std::string("manual"));
    QCOMPARE(settings_file()["strip_frac"].get<double>(), 0.9);
    QCOMPARE(settings_file()["suffix"].get<std::string>(), std::string("_OUT"));
    QCOMPARE(settings_file()["mine"].dump(), std::string("[1,2]"));

    QTest::keyClick(w->widgets().strip_slider, Qt::Key_Right);
    QCOMPARE(settings_file()["strip_frac"].get<double>(), w->strip_fraction());
    const double before_drag = w->strip_fraction();
    w->widgets().strip_slider->setSliderDown(true);
    w->widgets().strip_slider->setValue(0);
    QCOMPARE(w->widgets().strip_slider_value->text(), QStringLiteral("0.75"));
    QCOMPARE(settings_file()["strip_frac"].get<double>(), before_drag);
    w->widgets().strip_slider->setSliderDown(false);
    QCOMPARE(settings_file()["strip_frac"].get<double>(), 0.75);

    w->widgets().strip_none->click();
    QCOMPARE(settings_file()["strip"].get<std::string>(), std::string("none"));
    delete w;
    w = open_window();
    QVERIFY(w->widgets().strip_none->isChecked());
    QCOMPARE(w->strip_fraction(), 0.75);
    delete w;
  }

  void close_during_a_batch_asks_first() {
    Boxes boxes;
    boxes.answer = false;
    QPointer<inkveil::MainWindow> w = open_window({dir.file("a.pdf")});
    w->on_run();
    w->close();
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].kind, inkveil::dialogs::Kind::question);
    QCOMPARE(boxes.shown[0].text, QStringLiteral("Processing is running. Quit anyway?"));
    QVERIFY(w && w->isVisible());
    QVERIFY(wait_idle(w));
    QCOMPARE(w->results().size(), std::size_t{1});

    // Without a batch no question is asked.
    w->close();
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QTRY_VERIFY(w.isNull());
  }
};

QTEST_MAIN(BatchRunTest)
#include "batch_run_test.moc"
