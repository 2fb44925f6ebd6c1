#pragma once
#include <QWidget>
#include <optional>
#include <string>

class QCloseEvent;
class QPlainTextEdit;
class QPushButton;

namespace inkveil {

class PatternSection;

// The non-modal editor of the stoplist file and, beside it, of the pattern list, owned by the
// main window. It shows the texts the files held when it opened; Save replaces both files whole
// and closes, Cancel just closes. A file changed by someone else since then is replaced only when
// the user says so, since the text shown would drop what the other hand added. The pattern part
// shows when the list holds anything or when the user asks for it, so that an editor without
// patterns looks as it always did.
class StoplistEditor : public QWidget {
  Q_OBJECT
 public:
  // `read_text` and `read_patterns`: the files' contents as read for this editor (none for a
  // file that was not there), against which a save tells whether they have changed since.
  StoplistEditor(QWidget* owner, const QString& text, const QString& patterns = QString(),
                 std::optional<std::string> read_text = std::nullopt,
                 std::optional<std::string> read_patterns = std::nullopt);

  QPlainTextEdit* editor() const { return editor_; }
  PatternSection* patterns() const { return patterns_; }
  // The text as it will be written: exactly what is shown.
  QString text() const;
  // Writes the files and closes; on a failed write the window stays open with its text. A
  // pattern that cannot be used is shown in an error box, and nothing is written. When either
  // file changed since the editor read it, the user is asked first; on no nothing is written.
  void save();
  // The texts differ from what the editor showed when it opened.
  bool edited() const;

 protected:
  // Cancel, Escape and the close control ask first when there are edits not saved.
  void closeEvent(QCloseEvent* event) override;

 private:
  // Either file holds something else than the editor read, or cannot be read now.
  bool changed_since_read() const;

  QString shown_text_, shown_patterns_;
  bool saved_ = false;
  std::optional<std::string> read_text_;
  std::optional<std::string> read_patterns_;
  QPlainTextEdit* editor_;
  PatternSection* patterns_;
  QPushButton* patterns_toggle_;
};

// The stoplist button's command: provides the file and opens the editor, or raises the one that
// is open already, so that no two editors hold different texts of the same file. When the
// stoplist or the pattern list exists but cannot be read, it shows the failure in an error box
// instead and returns nullptr.
StoplistEditor* open_stoplist_editor(QWidget* owner);

}  // namespace inkveil
