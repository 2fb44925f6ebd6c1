/*
 * Builds a panel for editing a list of patterns, and checks such a list for patterns that cannot
 * be used. The editor's document holds the working text: the constructor fills it, text() reads it
 * back through shown_text(), and the menu actions call add_ready(), which searches that text and
 * then appends to it. pattern_refusal() needs no widget and works on the text it is given.
 */
#include "stoplist/pattern_section.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/handler_guard.h"
#include "inkveil/text_fill.h"
#include "inkveil/texts.h"
#include "redact_pdf/patterns.h"
#include "redact_pdf/terms.h"
#include "stoplist/editor_text.h"

namespace inkveil {

namespace {

QString text_of(const char* key) { return QString::fromStdString(t(key)); }

// name_key serves as menu label key, action object name and key of the comment line written above
// the pattern.
struct ReadyPattern {
  const char* name_key;
  const char* pattern;
};

const ReadyPattern kReadyPatterns[] = {
    {"pattern_email", redact::EMAIL_PATTERN},
    {"pattern_phone", redact::PHONE_PATTERN},
    {"pattern_web", redact::WEB_PATTERN},
};

}  // namespace

PatternSection::PatternSection(QWidget* parent, const QString& text) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 0, 6, 0);
  column->setSpacing(4);
  auto* note = new QLabel(text_of("patterns_note"), this);
  note->setObjectName(QStringLiteral("patterns_note"));
  note->setWordWrap(true);
  // Plain text keeps Qt from reading characters such as < in the note as markup.
  note->setTextFormat(Qt::PlainText);
  column->addWidget(note);

  editor_ = new QPlainTextEdit(this);
  editor_->setObjectName(QStringLiteral("patterns"));
  // Without wrapping, one row on screen is one line of the list.
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setFont(QFont(QStringLiteral("Consolas"), 10));
  editor_->setPlainText(text);
  column->addWidget(editor_, 1);

  auto* ready = new QPushButton(text_of("patterns_ready"), this);
  ready->setObjectName(QStringLiteral("patterns_ready"));
  auto* menu = new QMenu(ready);
  for (const ReadyPattern& r : kReadyPatterns) {
    QAction* action = menu->addAction(text_of(r.name_key));
    action->setObjectName(QString::fromLatin1(r.name_key));
    // r is copied into the handler, which runs long after the loop variable is gone.
    connect(action, &QAction::triggered, this,
            [this, r] { guard([&] { add_ready(r.name_key, r.pattern); }); });
  }
  ready->setMenu(menu);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(ready);
  row->addStretch(1);
  column->addLayout(row);
}

QString PatternSection::text() const { return shown_text(editor_); }

void PatternSection::add_ready(const char* name_key, const char* pattern) {
  const QString line = QString::fromUtf8(pattern);
  QString current = text();
  // Only an identical whole line counts as present; one with a trailing space or a leading "# "
  // does not.
  if (current.split(QLatin1Char('\n')).contains(line)) return;
  QString added;
  // Text "abc" first gets a line feed, so the comment can't join its last line; "abc\n" and empty
  // text need none.
  if (!current.isEmpty() && !current.endsWith(QLatin1Char('\n'))) added += QLatin1Char('\n');
  added += QStringLiteral("# ") + text_of(name_key) + QLatin1Char('\n') + line + QLatin1Char('\n');
  QTextCursor cursor = editor_->textCursor();
  // Moving without keeping the anchor drops a selection, which insertText() would otherwise
  // replace.
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(added);  // one step the user can undo
  // textCursor() returned a copy, so the editor's own cursor moves to the end only here.
  editor_->setTextCursor(cursor);
}

std::optional<QString> pattern_refusal(const QString& text) {
  // Stops at the first fault, so later bad lines surface only once this one is corrected.
  for (const redact::StoplistLine& line : redact::stoplist_lines(text.toStdString())) {
    const std::optional<redact::PatternFault> fault = redact::pattern_fault(line.text);
    if (!fault) continue;
    // Only the last case uses fault->detail; the other two have fixed texts.
    const std::string reason = fault->kind == redact::PatternFault::MatchesEmpty
                                   ? t("pattern_empty")
                               : fault->kind == redact::PatternFault::OnlyAssertions
                                   ? t("pattern_assertions")
                                   : fill_text(t("pattern_no_compile"), fault->detail);
    const std::string message =
        fill_text(fill_numbers(t("pattern_bad"), {static_cast<long long>(line.line)}), reason);
    // The pattern on a line of its own, never filled into the text, whatever it holds.
    return QString::fromStdString(message + "\n\n" + line.text);
  }
  return std::nullopt;
}

}  // namespace inkveil
