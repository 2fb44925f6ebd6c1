#include "stoplist/stoplist_editor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/handler_guard.h"
#include "common/screen_fit.h"
#include "inkveil/app_info.h"
#include "inkveil/batch.h"
#include "inkveil/settings.h"
#include "inkveil/texts.h"
#include "stoplist/editor_text.h"
#include "stoplist/pattern_section.h"

namespace inkveil {

namespace {
QString text_of(const char* key) { return QString::fromStdString(t(key)); }
}  // namespace

StoplistEditor::StoplistEditor(QWidget* owner, const QString& text, const QString& patterns,
                               std::optional<std::string> read_text,
                               std::optional<std::string> read_patterns)
    // A dialog of the main window: placed over it by the desktop, yet not modal.
    : QWidget(owner, Qt::Dialog),
      read_text_(std::move(read_text)),
      read_patterns_(std::move(read_patterns)) {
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
  column->addLayout(around_editor, 2);
  patterns_ = new PatternSection(this, patterns);
  patterns_->setVisible(!patterns.trimmed().isEmpty());
  column->addWidget(patterns_, 1);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(6, 6, 6, 6);
  bar->setSpacing(0);
  patterns_toggle_ = new QPushButton(text_of("patterns_button"), this);
  patterns_toggle_->setObjectName(QStringLiteral("patterns_toggle"));
  patterns_toggle_->setCheckable(true);
  patterns_toggle_->setChecked(!patterns_->isHidden());
  bar->addWidget(patterns_toggle_);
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
  connect(patterns_toggle_, &QPushButton::toggled, this,
          [this](bool on) { guard([&] { patterns_->setVisible(on); }); });

  editor_->setPlainText(text);
  shown_text_ = this->text();
  shown_patterns_ = patterns_->text();
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] { guard([this] { close(); }); });
  keep_fitted(this);
}

QString StoplistEditor::text() const { return shown_text(editor_); }

void StoplistEditor::save() {
  const QString patterns = patterns_->text();
  if (const std::optional<QString> refusal = pattern_refusal(patterns)) {
    patterns_toggle_->setChecked(true);
    dialogs::error(this, *refusal);
    return;  // nothing written: a batch would refuse the list as a whole
  }
  if (changed_since_read() && !dialogs::ask_yes_no(this, text_of("stoplist_changed")))
    return;  // stays open with its text, which the user may copy into a fresh editor
  try {
    // What this editor wrote is what it last read: a retry after a failed write asks nothing
    // more about a file it has written itself.
    write_stoplist_text(STOPLIST_PATH(), text().toStdString());
    read_text_ = read_stoplist_text(STOPLIST_PATH());
    write_stoplist_text(PATTERNS_PATH(), patterns.toStdString());
    read_patterns_ = read_patterns_text(PATTERNS_PATH());
  } catch (...) {
    return;  // stays open with its text, so the user can try again or copy it
  }
  saved_ = true;
  close();
}

bool StoplistEditor::edited() const {
  return text() != shown_text_ || patterns_->text() != shown_patterns_;
}

void StoplistEditor::closeEvent(QCloseEvent* event) {
  bool close = true;
  guard([&] {
    close = saved_ || !edited() || dialogs::ask_yes_no(this, text_of("stoplist_discard"));
  });
  if (close) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool StoplistEditor::changed_since_read() const {
  try {
    return read_stoplist_text(STOPLIST_PATH()) != read_text_ ||
           read_patterns_text(PATTERNS_PATH()) != read_patterns_;
  } catch (const std::exception&) {
    return true;
  }
}

StoplistEditor* open_stoplist_editor(QWidget* owner) {
  for (StoplistEditor* open :
       owner->findChildren<StoplistEditor*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!open->isVisible()) continue;  // closed, about to be deleted
    if (open->isMinimized()) open->showNormal();
    open->raise();
    open->activateWindow();
    return open;
  }
  ensure_stoplist();
  std::optional<std::string> loaded, patterns;
  try {
    loaded = read_stoplist_text(STOPLIST_PATH());
    patterns = read_patterns_text(PATTERNS_PATH());
  } catch (const std::exception& e) {
    // An editor opened empty on a file it could not read would replace the user's whole
    // stoplist at the next Save.
    dialogs::error(owner, QString::fromStdString(diagnostic(e, "the stoplist editor")));
    return nullptr;
  }
  auto* window = new StoplistEditor(owner, QString::fromStdString(loaded.value_or(std::string())),
                                    QString::fromStdString(patterns.value_or(std::string())),
                                    loaded, patterns);
  window->show();
  return window;
}

}  // namespace inkveil
