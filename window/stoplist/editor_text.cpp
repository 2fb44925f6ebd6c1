/*
 * Copies the document's raw text and changes separators in the copy; the editor stays untouched.
 */
#include "stoplist/editor_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace inkveil {

QString shown_text(const QPlainTextEdit* editor) {
  QString raw = editor->document()->toRawText();
  raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return raw;
}

}  // namespace inkveil
