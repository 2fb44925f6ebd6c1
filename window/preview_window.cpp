#include "preview_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <optional>

#include "inkveil/batch.h"
#include "inkveil/texts.h"
#include "page_render.h"
#include "utf8_path.h"

namespace inkveil {

namespace {

void add_pane(QWidget* window, const QString& caption, const QImage& image) {
  auto* pane = new QFrame(window);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(0);

  auto* title = new QLabel(caption, pane);
  title->setFont(QFont(QStringLiteral("Segoe UI"), 10, QFont::Bold));
  column->addWidget(title);

  auto* picture = new QLabel(pane);
  picture->setObjectName(QStringLiteral("page_image"));
  picture->setFrameStyle(QFrame::Box | QFrame::Plain);
  picture->setLineWidth(1);
  picture->setPixmap(QPixmap::fromImage(image));
  column->addWidget(picture);

  window->layout()->addWidget(pane);
}

}  // namespace

QWidget* open_preview(QWidget* owner, const redact::Result& record) {
  // This thread's own context: a running batch uses MuPDF on the worker at the same time.
  std::optional<redact::Context> context;
  try {
    context.emplace(engine());
  } catch (...) {
    return nullptr;
  }

  auto* window = new QWidget(owner, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QString::fromStdString(path_text(utf8_path(record.dst).filename())));
  auto* row = new QHBoxLayout(window);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  const std::pair<const std::string*, const char*> sides[] = {{&record.src, "orig"},
                                                              {&record.dst, "mask"}};
  try {
    for (const auto& [path, caption_key] : sides) {
      add_pane(window, QString::fromStdString(t(caption_key)), render_first_page(*context, *path));
    }
  } catch (...) {
    // Silent: the window keeps the panes that were made.
  }
  window->show();
  return window;
}

}  // namespace inkveil
