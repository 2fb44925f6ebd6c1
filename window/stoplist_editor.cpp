#include "stoplist_editor.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs.h"
#include "handler_guard.h"
#include "inkveil/app_info.h"
#include "inkveil/batch.h"
#include "inkveil/settings.h"
#include "inkveil/texts.h"

namespace inkveil {

namespace {
QString text_of(const char* key) { return QString::fromStdString(t(key)); }
}  // namespace

StoplistEditor::StoplistEditor(QWidget* owner, const QString& text) : QWidget(owner, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(text_of("stoplist_title"));
  resize(520, 480);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* around_editor = new QVBoxLayout;
  around_editor->setContentsMargins(6, 6, 6, 6);
  editor_ = new QPlainTextEdit(this);
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setFont(QFont(QStringLiteral("Consolas"), 10));
  around_editor->addWidget(editor_);
  column->addLayout(around_editor, 1);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(6, 6, 6, 6);
  bar->setSpacing(0);
  bar->addStretch(1);
  auto* cancel = new QPushButton(text_of("cancel"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* save_button = new QPushButton(text_of("save"), this);
  save_button->setObjectName(QStringLiteral("save"));
  bar->addSpacing(6);
  bar->addWidget(cancel);
  bar->addSpacing(6);
  bar->addWidget(save_button);
  column->addLayout(bar);

  connect(cancel, &QPushButton::clicked, this, [this] { guard([this] { close(); }); });
  connect(save_button, &QPushButton::clicked, this, [this] { guard([this] { save(); }); });

  editor_->setPlainText(text);
}

QString StoplistEditor::text() const {
  // The raw text keeps no-break spaces that toPlainText() would turn into blanks;
  // only the block separators become line feeds.
  QString raw = editor_->document()->toRawText();
  raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return raw;
}

void StoplistEditor::save() {
  try {
    write_stoplist_text(STOPLIST_PATH(), text().toStdString());
  } catch (...) {
    return;  // stays open with its text, so the user can try again or copy it
  }
  close();
}

StoplistEditor* open_stoplist_editor(QWidget* owner) {
  ensure_stoplist();
  std::optional<std::string> loaded;
  try {
    loaded = read_stoplist_text(STOPLIST_PATH());
  } catch (const std::exception& e) {
    // An editor opened empty on a file it could not read would replace the user's whole
    // stoplist at the next Save.
    dialogs::error(owner, QString::fromStdString(diagnostic(e, "the stoplist editor")));
    return nullptr;
  }
  auto* window = new StoplistEditor(owner, QString::fromStdString(loaded.value_or(std::string())));
  window->show();
  return window;
}

}  // namespace inkveil
