#include "preview/preview_window.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>

#include "common/page_render.h"
#include "common/screen_fit.h"
#include "inkveil/batch.h"
#include "inkveil/leak_text.h"
#include "inkveil/text_fill.h"
#include "inkveil/texts.h"
#include "inkveil/utf8_path.h"

namespace inkveil {

namespace {

constexpr int kPaneMargin = 4;
constexpr int kBorder = 1;
// The width of a page when the screen has room for it.
constexpr double kPageWidth = 560.0;
// Below this a page says nothing; a screen that small gets a window larger than itself.
constexpr double kSmallestPage = 120.0;

QFont caption_font() { return QFont(QStringLiteral("Segoe UI"), 10, QFont::Bold); }

// Two pages side by side with their captions, frames and borders within the screen's free
// area, less the frame the owner's window has, which the preview will have too.
PageBox page_box(const QWidget* owner, int caption_height) {
  PageBox box;
  box.pixel_ratio = owner->devicePixelRatioF();
  const QScreen* screen = owner->screen();
  if (!screen) return box;
  const QSize room = screen->availableGeometry().size() -
                     (owner->frameGeometry().size() - owner->geometry().size());
  const int chrome = 2 * (kPaneMargin + kBorder);
  box.width = std::clamp(room.width() / 2.0 - chrome, kSmallestPage, kPageWidth);
  box.height =
      std::max(static_cast<double>(room.height() - chrome - caption_height), kSmallestPage);
  return box;
}

QLabel* add_pane(QWidget* window, QLabel* title, const QImage& image) {
  auto* pane = new QFrame(window);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(kPaneMargin, kPaneMargin, kPaneMargin, kPaneMargin);
  column->setSpacing(0);

  title->setParent(pane);
  column->addWidget(title);

  auto* picture = new QLabel(pane);
  picture->setObjectName(QStringLiteral("page_image"));
  picture->setFrameStyle(QFrame::Box | QFrame::Plain);
  picture->setLineWidth(kBorder);
  picture->setPixmap(QPixmap::fromImage(image));
  column->addWidget(picture);

  window->layout()->addWidget(pane);
  return picture;
}

// The pages of a source and its copy shown side by side, one page at a time. It lives with its
// window.
class PreviewPages : public QObject {
 public:
  PreviewPages(QWidget* window, std::string src, std::string dst, PageBox box)
      : QObject(window), paths_{std::move(src), std::move(dst)}, box_(box) {}

  QLabel*& picture(int side) { return pictures_[side]; }
  const std::string& path(int side) const { return paths_[side]; }

  // Below the panes when there is more than one page: the page shown and how to step.
  void add_stepper(QBoxLayout* column, int pages) {
    pages_ = pages;
    if (pages_ < 2) return;
    auto* bar = new QHBoxLayout;
    previous_ = new QPushButton(QStringLiteral("<"));
    next_ = new QPushButton(QStringLiteral(">"));
    number_ = new QLabel;
    number_->setObjectName(QStringLiteral("page_number"));
    number_->setAlignment(Qt::AlignCenter);
    bar->addStretch(1);
    bar->addWidget(previous_);
    bar->addWidget(number_);
    bar->addWidget(next_);
    bar->addStretch(1);
    column->addLayout(bar);
    connect(previous_, &QPushButton::clicked, this, [this] { show(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { show(page_ + 1); });
    auto* window = static_cast<QWidget*>(parent());
    for (const auto& [key, step] : {std::pair{QKeySequence::MoveToPreviousPage, -1},
                                    std::pair{QKeySequence::MoveToNextPage, 1}}) {
      auto* shortcut = new QShortcut(QKeySequence(key), window);
      connect(shortcut, &QShortcut::activated, this, [this, step = step] { show(page_ + step); });
    }
    show(0);
  }

  int page() const { return page_; }

  // Shows page `index` of both; a page that cannot be rendered is said so in its pane, never
  // left showing the page before it under the new number.
  void show(int index) {
    if (index < 0 || index >= pages_) return;
    page_ = index;
    for (int side = 0; side < 2; ++side) {
      if (!pictures_[side]) continue;
      try {
        pictures_[side]->setPixmap(
            QPixmap::fromImage(render_fitted_page(paths_[side], index, box_)));
      } catch (const std::exception& e) {
        pictures_[side]->setPixmap(QPixmap());
        pictures_[side]->setText(QString::fromStdString(e.what()));
      } catch (...) {
        pictures_[side]->setPixmap(QPixmap());
      }
    }
    if (number_)
      number_->setText(QString::fromStdString(fill_numbers(t("review_page"), {index + 1, pages_})));
    if (previous_) previous_->setEnabled(index > 0);
    if (next_) next_->setEnabled(index + 1 < pages_);
  }

 private:
  std::string paths_[2];
  PageBox box_;
  QLabel* pictures_[2] = {nullptr, nullptr};
  QLabel* number_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  int page_ = 0, pages_ = 1;
};

}  // namespace

QWidget* open_preview(QWidget* owner, const redact::Result& record) {
  // A dialog of the main window, placed over it, yet not modal.
  auto* window = new QWidget(owner, Qt::Dialog);
  window->setAttribute(Qt::WA_DeleteOnClose);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
  QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
  window->setWindowTitle(QString::fromStdString(path_text(utf8_path(record.dst).filename())));
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* panes = new QWidget(window);
  auto* row = new QHBoxLayout(panes);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  column->addWidget(panes);

  // A leaking copy says where the term still stands, and opens on that page.
  QLabel* leak_note = nullptr;
  if (!record.ok && !record.leak_places.empty()) {
    leak_note = new QLabel(QString::fromStdString(leak_status(record)), window);
    leak_note->setObjectName(QStringLiteral("leak_note"));
    leak_note->setTextFormat(Qt::PlainText);
    leak_note->setWordWrap(true);
    leak_note->setContentsMargins(kPaneMargin, kPaneMargin, kPaneMargin, kPaneMargin);
    QPalette red = leak_note->palette();
    red.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    leak_note->setPalette(red);
    column->addWidget(leak_note);
  }
  const int note_height = leak_note ? leak_note->sizeHint().height() : 0;

  PreviewPages* pages = nullptr;
  PageBox box;
  const char* captions[] = {"orig", "mask"};
  try {
    int count = 1;
    for (int side = 0; side < 2; ++side) {
      auto title = std::make_unique<QLabel>(QString::fromStdString(t(captions[side])));
      title->setFont(caption_font());
      if (!pages) {
        count = std::min(count_pages(record.src), count_pages(record.dst));
        // A set of sheets keeps a row under its panes for stepping through them.
        const int stepper = count > 1 ? title->sizeHint().height() * 2 : 0;
        box = page_box(owner, title->sizeHint().height() + stepper + note_height);
        pages = new PreviewPages(window, record.src, record.dst, box);
      }
      const QImage page = render_first_page(pages->path(side), box);
      pages->picture(side) = add_pane(panes, title.release(), page);
    }
    pages->add_stepper(column, count);
    if (const auto page = first_leak_page(record); page && *page > 0) pages->show(*page);
  } catch (...) {
    // Silent: the window keeps the panes that were made.
  }
  // The size of its content, within the screen.
  window->adjustSize();
  keep_fitted(window);
  window->show();
  return window;
}

}  // namespace inkveil
