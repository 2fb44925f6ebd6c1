#pragma once
#include <QWidget>

class QPlainTextEdit;

namespace inkveil {

// One non-modal editor of the stoplist file, owned by the main window. It shows the text the
// file held when it opened; Save replaces the file whole and closes, Cancel just closes.
class StoplistEditor : public QWidget {
  Q_OBJECT
 public:
  StoplistEditor(QWidget* owner, const QString& text);

  QPlainTextEdit* editor() const { return editor_; }
  // The text as it will be written: exactly what is shown.
  QString text() const;
  // Writes the file and closes; on a failed write the window stays open with its text.
  void save();

 private:
  QPlainTextEdit* editor_;
};

// The stoplist button's command: provides the file and opens one more editor. When the file
// exists but cannot be read, it shows the failure in an error box instead and returns nullptr.
StoplistEditor* open_stoplist_editor(QWidget* owner);

}  // namespace inkveil
