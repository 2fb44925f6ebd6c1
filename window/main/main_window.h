#pragma once
// The application's main window: the file list and its table, the strip choice, the
// language, and the commands that start a batch, a preview or the stoplist editor.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "common/batch_events.h"
#include "common/mailbox.h"
#include "inkveil/batch_progress.h"
#include "inkveil/file_rows.h"
#include "inkveil/settings.h"
#include "main/main_window_widgets.h"
#include "redact_pdf/result.h"

class QTreeWidgetItem;

namespace inkveil {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Start-up up to the event loop: settings, language, strip choice, state, widgets,
  // handlers, update check, texts, then the initial files.
  // `recursive`: the folders among them give every PDF below them (-r).
  explicit MainWindow(const std::vector<std::string>& initial_files, bool recursive = false);

  void refresh_tree();
  // The rows' cells from the window state, keeping the rows and the selection.
  void refresh_rows();
  void retitle();
  void on_lang();
  void add_paths(const std::vector<std::string>& paths, bool recursive = false);
  void on_add();
  void on_add_folder();
  void on_clear();
  // Removes the selected row's file from the list (not during a batch).
  void on_remove();
  // True when the window may close (no batch runs, or the user said yes).
  bool on_close();

  // Batch run.
  std::string strip_value() const;
  void on_run();
  // Asks the running batch to stop: the file under way is abandoned, no other is started.
  void on_stop();
  // What the batch's worker posted, taken on the window thread in the order posted.
  void take(BatchEvent event);

  // Preview and open folder.
  std::optional<redact::Result> result_for_selection() const;
  void on_preview();
  void on_open();
  // Saves the last batch's audit report where the user picks, as JSON or CSV.
  void on_save_report();

  void on_stoplist();

  // Review: plans the selected file off the window thread, then opens its review window; the
  // copy the review writes comes back into the table as a batch's record would.
  void on_review();
  void take_review_result(const redact::Result& record);
  bool planning() const { return planning_; }
  // A file is being planned, or an open review window is writing its copy.
  bool review_at_work() const;

  // Window state, read by tests and the other commands.
  const std::vector<std::string>& files() const { return files_; }
  const std::vector<redact::Result>& results() const { return results_; }
  // The files of the last batch that a stop left undone.
  const std::set<std::string>& not_done() const { return not_done_; }
  bool busy() const { return busy_; }
  const Settings& settings() const { return settings_; }
  const std::string& strip_radio() const { return strip_radio_; }
  double strip_fraction() const;
  // The options row: read drawn text, and what becomes of images under marks.
  bool ocr_choice() const;
  redact::ImageHandling images_choice() const;
  const MainWidgets& widgets() const { return w_; }
  // Tests: sees each event of a batch before the window takes it; may throw.
  void set_event_hook(std::function<void(const BatchEvent&)> hook);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void connect_handlers();
  void set_strip_radio(const std::string& value);
  void show_strip_fraction();
  void store_strip_choice();
  void set_images_choice(redact::ImageHandling images);
  void show_row(QTreeWidgetItem* item, const FileRow& row) const;
  void reset_status();
  // Shows what `text` says now, and again in the new language after a language change.
  void show_status(std::function<std::string()> text);
  void take_event(batch_event::Progress event);
  void take_event(batch_event::Steps event);
  void take_event(batch_event::FileDone event);
  void take_event(batch_event::Done event);
  void take_event(batch_event::Failed event);
  void end_batch();
  // Drops the records of the files the batch under way redoes (all of them for a whole run).
  void forget_batch_results();
  // While a batch runs the list it works on is not changed: no adding, dropping or clearing.
  void lock_list(bool locked);
  void show_progress();
  // The reason of the selected row's failure in the status line, when it is an error row.
  void on_selection();
  std::optional<int> selected_row() const;

  Settings settings_;
  std::string strip_radio_;
  std::vector<std::string> files_;
  std::vector<redact::Result> results_;
  bool busy_ = false;
  std::stop_source stop_;
  std::set<std::string> not_done_;
  // The files of the batch under way or last run: the list, or the files a stop left undone.
  std::vector<std::string> batch_files_;
  std::function<std::string()> status_text_;
  bool planning_ = false;
  BatchProgress progress_;
  std::shared_ptr<Mailbox<BatchEvent>> mailbox_;
  std::function<void(const BatchEvent&)> event_hook_;
  MainWidgets w_;
};

}  // namespace inkveil
