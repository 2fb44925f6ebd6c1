#pragma once
// What every window test shares: a temporary application folder, message boxes answered in
// advance, fixture drawings, and waiting for a batch.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/batch_events.h"
#include "common/dialogs.h"
#include "inkveil/app_info.h"
#include "inkveil/settings.h"
#include "main/main_window.h"
#include "pdf_builder.h"
#include "test_dir.h"

namespace window_test {

// The offscreen platform's own screen, 800 by 600, is smaller than the window's initial size,
// which the window would then shrink to fit. Unless a test names a screen of its own, the
// window tests run on a common desktop's screen.
inline const bool kOnDesktopScreen = [] {
  if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return false;
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" WINDOW_TEST_SCREENS "/desktop.json");
  return true;
}();

// APPDATA points into a temporary folder before the application folder is fixed, so
// tests never touch a real one.
class AppFolder {
 public:
  AppFolder() {
    qputenv("APPDATA", QByteArray::fromStdString(root_.path().string()));
    inkveil::init_paths();
  }
  std::filesystem::path dir() const {
    return std::filesystem::path(inkveil::CONFIG_PATH()).parent_path();
  }
  // Forgets what the previous test left: settings, stoplist and pattern list.
  void reset() const {
    std::error_code ec;
    std::filesystem::remove_all(inkveil::CONFIG_PATH(), ec);
    std::filesystem::remove_all(inkveil::STOPLIST_PATH(), ec);
    std::filesystem::remove_all(inkveil::PATTERNS_PATH(), ec);
  }
  // A clean folder whose settings fix the language, so the machine's locale plays no part.
  void start_english() const {
    reset();
    write_settings(R"({"lang": "en"})");
  }
  void write_settings(const std::string& json) const {
    fixture::write_file(inkveil::CONFIG_PATH(), json);
  }
  void write_stoplist(const std::string& bytes) const {
    fixture::write_file(inkveil::STOPLIST_PATH(), bytes);
  }
  void write_patterns(const std::string& bytes) const {
    fixture::write_file(inkveil::PATTERNS_PATH(), bytes);
  }

 private:
  fixture::TempDir root_;
};

struct Box {
  inkveil::dialogs::Kind kind;
  QString text;
};

// Records every message box; questions get the answer set beforehand.
class Boxes {
 public:
  Boxes() {
    inkveil::dialogs::set_box_hook([this](inkveil::dialogs::Kind kind, const QString& text) {
      shown.push_back({kind, text});
      return answer;
    });
  }
  ~Boxes() { inkveil::dialogs::set_box_hook({}); }
  std::vector<Box> shown;
  bool answer = true;
};

// A one-page drawing with the given words along its left side.
inline void write_drawing(const std::string& path, const std::vector<std::string>& words,
                          int rotate = 0) {
  fixture::PdfBuilder pdf;
  auto& page = pdf.add_page(612, 792, rotate);
  double y = 700;
  for (const auto& word : words) {
    page.content += fixture::text(72, y, 14, word);
    y -= 40;
  }
  page.content += fixture::rect_stroke(20, 20, 572, 752);
  pdf.save(path);
}

// A window on the heap, as the program makes it; it deletes itself when closed.
inline inkveil::MainWindow* open_window(const std::vector<std::string>& files = {}) {
  auto* w = new inkveil::MainWindow(files);
  w->show();
  return w;
}

inline bool wait_idle(inkveil::MainWindow* w) {
  return QTest::qWaitFor([w] { return !w->busy(); }, 120000);
}

inline QString cell(inkveil::MainWindow* w, int row, int column) {
  return w->widgets().table->topLevelItem(row)->text(column);
}

inline QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

// A batch that ended with these records, every file done.
inline inkveil::batch_event::Done batch_done(std::vector<redact::Result> records) {
  inkveil::batch_event::Done done;
  done.count = static_cast<int>(records.size());
  done.records = std::move(records);
  return done;
}

}  // namespace window_test
