#pragma once
#include <QString>

class QPlainTextEdit;

namespace inkveil {

// An editor's whole text exactly as shown, as a list file gets it: the raw text keeps no-break
// spaces that toPlainText() would turn into blanks; only the block separators become line feeds.
QString shown_text(const QPlainTextEdit* editor);

}  // namespace inkveil
