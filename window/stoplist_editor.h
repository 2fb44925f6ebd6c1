#pragma once
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace inkveil {

class PatternSection;

// One non-modal editor of the stoplist file and, beside it, of the pattern list, owned by the
// main window. It shows the texts the files held when it opened; Save replaces both files whole
// and closes, Cancel just closes. The pattern part shows when the list holds anything or when
// the user asks for it, so that an editor without patterns looks as it always did.
class StoplistEditor : public QWidget {
  Q_OBJECT
 public:
  StoplistEditor(QWidget* owner, const QString& text, const QString& patterns = QString());

  QPlainTextEdit* editor() const { return editor_; }
  PatternSection* patterns() const { return patterns_; }
  // The text as it will be written: exactly what is shown.
  QString text() const;
  // Writes the files and closes; on a failed write the window stays open with its text. A
  // pattern that cannot be used is shown in an error box, and nothing is written.
  void save();

 private:
  QPlainTextEdit* editor_;
  PatternSection* patterns_;
  QPushButton* patterns_toggle_;
};

// The stoplist button's command: provides the file and opens one more editor. When the stoplist
// or the pattern list exists but cannot be read, it shows the failure in an error box instead
// and returns nullptr.
StoplistEditor* open_stoplist_editor(QWidget* owner);

}  // namespace inkveil
