#pragma once
// The stoplist editor's part for the pattern terms: what a pattern sees, the list itself, and
// the ready patterns the user can add.
#include <QWidget>
#include <optional>

class QPlainTextEdit;

namespace inkveil {

class PatternSection : public QWidget {
  Q_OBJECT
 public:
  PatternSection(QWidget* parent, const QString& text);

  QPlainTextEdit* editor() const { return editor_; }
  // The text as it will be written: exactly what is shown.
  QString text() const;
  // Adds a ready pattern on a line of its own, under a comment that names it (the text of
  // name_key), unless a line holds that pattern already.
  void add_ready(const char* name_key, const char* pattern);

 private:
  QPlainTextEdit* editor_;
};

// Why the patterns of a pattern list text cannot be used, in the user's language: the first
// refused line with its number, reason and text. Nothing when every pattern can be used.
std::optional<QString> pattern_refusal(const QString& text);

}  // namespace inkveil
