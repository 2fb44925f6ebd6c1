#include "main/main_window_widgets.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/named.h"
#include "common/wrapping_row.h"
#include "inkveil/texts.h"
#include "main/fraction_slider.h"

namespace inkveil {

namespace {

// The file table's column widths; the file column gives way when the table is narrower than
// their sum, so that the verdict, the last column, is never cut off.
constexpr int kColumnWidths[] = {430, 130, 150, 90};
constexpr int kLeastNameWidth = 120;

class NameColumnFit : public QObject {
 public:
  explicit NameColumnFit(QTreeWidget* table) : QObject(table), table_(table) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      int others = 0;
      for (int column = 1; column < 4; ++column) others += kColumnWidths[column];
      const int room = table_->viewport()->width() - others;
      table_->header()->resizeSection(0, std::clamp(room, kLeastNameWidth, kColumnWidths[0]));
    }
    return false;
  }

 private:
  QTreeWidget* table_;
};

// 180 wide where the bar has room, down to a third of that where a small screen or a large
// scale factor leaves the buttons beside it no other room.
class ProgressBar : public QProgressBar {
 public:
  using QProgressBar::QProgressBar;
  QSize sizeHint() const override { return {kWidth, QProgressBar::sizeHint().height()}; }
  QSize minimumSizeHint() const override {
    return {kWidth / 3, QProgressBar::minimumSizeHint().height()};
  }

 private:
  static constexpr int kWidth = 180;
};

QHBoxLayout* bar(QVBoxLayout* column, int h_margin, int v_margin) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(h_margin, v_margin, h_margin, v_margin);
  row->setSpacing(0);
  column->addLayout(row);
  return row;
}

// A bar that goes on in a second row where the window is too narrow for it.
WrappingRow* wrapping_bar(QVBoxLayout* column) {
  auto* row = new WrappingRow;
  row->setContentsMargins(6, 6, 6, 6);
  column->addLayout(row);
  return row;
}

// A row under the one above it: the margin between them is the upper row's.
QHBoxLayout* row_under(QVBoxLayout* column) {
  QHBoxLayout* row = bar(column, 6, 0);
  row->setContentsMargins(6, 0, 6, 6);
  return row;
}

void build_top_bar(QWidget* parent, WrappingRow* row, MainWidgets& w) {
  w.add = named(new QPushButton(parent), "add");
  row->addWidget(w.add);
  w.add_folder = named(new QPushButton(parent), "add_folder");
  row->addSpacing(6);
  row->addWidget(w.add_folder);
  w.clear = named(new QPushButton(parent), "clear");
  row->addSpacing(6);
  row->addWidget(w.clear);
  row->addSpacing(18);
  w.stoplist = named(new QPushButton(parent), "stoplist");
  row->addWidget(w.stoplist);
  row->addStretch();

  w.language = named(new QComboBox(parent), "language");
  w.language->setEditable(false);
  w.language->setMinimumContentsLength(9);
  w.language->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  for (const auto& language : languages()) {
    w.language->addItem(QString::fromStdString(language.name));
  }
  row->addSpacing(4);
  row->addWidget(w.language);
  row->addSpacing(4);
  w.language_label = named(new QLabel(parent), "language_label");
  row->addWidget(w.language_label);
}

// A row of its own under the top bar: four choices and the slider beside the buttons would
// not fit the window's width in Russian.
void build_strip_row(QWidget* parent, QHBoxLayout* row, MainWidgets& w) {
  w.strip_label = named(new QLabel(parent), "strip_label");
  row->addWidget(w.strip_label);
  w.strip_auto = named(new QRadioButton(parent), "strip_auto");
  row->addWidget(w.strip_auto);
  w.strip_block = named(new QRadioButton(parent), "strip_block");
  row->addWidget(w.strip_block);
  w.strip_manual = named(new QRadioButton(parent), "strip_manual");
  row->addWidget(w.strip_manual);
  w.strip_slider_value = named(new QLabel(parent), "strip_slider_value");
  row->addSpacing(4);
  row->addWidget(w.strip_slider_value);
  row->addSpacing(4);
  w.strip_slider = named(new FractionSlider(0.75, 0.98, parent), "strip_slider");
  w.strip_slider->setFixedWidth(90);
  row->addWidget(w.strip_slider);
  row->addSpacing(4);
  w.strip_none = named(new QRadioButton(parent), "strip_none");
  row->addWidget(w.strip_none);
  row->addStretch(1);
  w.strip_group = new QButtonGroup(parent);
  for (auto* button : w.strip_buttons()) w.strip_group->addButton(button);
}

// Under the strip choice, as the other choices that shape every copy of the next run.
void build_options_row(QWidget* parent, QHBoxLayout* row, MainWidgets& w) {
  w.ocr = named(new QCheckBox(parent), "ocr");
  row->addWidget(w.ocr);
  row->addSpacing(18);
  w.images_label = named(new QLabel(parent), "images_label");
  row->addWidget(w.images_label);
  row->addSpacing(4);
  w.images = named(new QComboBox(parent), "images");
  w.images->setEditable(false);
  w.images->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  for (std::size_t i = 0; i < kImageChoices.size(); ++i) w.images->addItem(QString());
  row->addWidget(w.images);
  row->addStretch(1);
}

void build_table(QWidget* parent, QHBoxLayout* row, MainWidgets& w) {
  w.table = named(new QTreeWidget(parent), "table");
  w.table->setColumnCount(4);
  w.table->setRootIsDecorated(false);
  w.table->setSelectionMode(QAbstractItemView::SingleSelection);
  w.table->setSelectionBehavior(QAbstractItemView::SelectRows);
  w.table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  w.table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int column = 0; column < 4; ++column)
    w.table->header()->resizeSection(column, kColumnWidths[column]);
  w.table->viewport()->installEventFilter(new NameColumnFit(w.table));
  w.remove_row = new QAction(w.table);
  w.remove_row->setObjectName(QStringLiteral("remove_row"));
  w.remove_row->setShortcut(QKeySequence::Delete);
  w.remove_row->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  w.table->addAction(w.remove_row);
  w.table->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Headings line up with their cells: the file names at the left, the rest centred.
  w.table->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
  for (int column = 1; column < 4; ++column) {
    w.table->headerItem()->setTextAlignment(column, Qt::AlignCenter);
  }
  row->addWidget(w.table, 1);

  // The bar spans the whole area, header included, and follows the table both ways.
  w.table_scroll = named(new QScrollBar(Qt::Vertical, parent), "table_scroll");
  QScrollBar* inner = w.table->verticalScrollBar();
  QObject::connect(inner, &QScrollBar::rangeChanged, w.table_scroll, &QScrollBar::setRange);
  QObject::connect(inner, &QScrollBar::valueChanged, w.table_scroll, &QScrollBar::setValue);
  QObject::connect(w.table_scroll, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
  QObject::connect(inner, &QScrollBar::rangeChanged, w.table_scroll,
                   [inner, outer = w.table_scroll] {
                     outer->setPageStep(inner->pageStep());
                     outer->setSingleStep(inner->singleStep());
                   });
  row->addWidget(w.table_scroll);
}

void build_bottom_bar(QWidget* parent, WrappingRow* row, MainWidgets& w) {
  w.run = named(new QPushButton(parent), "run");
  row->addWidget(w.run);
  w.stop = named(new QPushButton(parent), "stop");
  w.stop->setEnabled(false);
  row->addSpacing(4);
  row->addWidget(w.stop);
  w.progress = named(new ProgressBar(parent), "progress");
  w.progress->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  w.progress->setTextVisible(false);
  w.progress->setRange(0, 100);
  w.progress->setValue(0);
  row->addSpacing(8);
  row->addWidget(w.progress);
  row->addSpacing(8);
  w.preview = named(new QPushButton(parent), "preview");
  row->addSpacing(4);
  row->addWidget(w.preview);
  row->addSpacing(4);
  w.open_folder = named(new QPushButton(parent), "open_folder");
  row->addSpacing(4);
  row->addWidget(w.open_folder);
  row->addSpacing(4);
  w.save_report = named(new QPushButton(parent), "save_report");
  row->addSpacing(4);
  row->addWidget(w.save_report);
  row->addSpacing(4);
  w.review = named(new QPushButton(parent), "review");
  row->addSpacing(4);
  row->addWidget(w.review);
  row->addStretch();
}

}  // namespace

MainWidgets build_main_widgets(QMainWindow* window) {
  MainWidgets w;
  auto* central = new QWidget(window);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  build_top_bar(central, wrapping_bar(column), w);
  build_strip_row(central, row_under(column), w);
  build_options_row(central, row_under(column), w);

  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(6, 0, 6, 0);
  middle->setSpacing(0);
  column->addLayout(middle, 1);
  build_table(central, middle, w);

  build_bottom_bar(central, wrapping_bar(column), w);

  w.status = named(new QLabel(central), "status");
  w.status->setContentsMargins(8, 2, 8, 2);
  w.status->setTextFormat(Qt::PlainText);
  // A summary longer than the window's width goes on to a second line rather than being cut;
  // the window's width never follows it.
  QSizePolicy wrapping(QSizePolicy::Ignored, QSizePolicy::Preferred);
  wrapping.setHeightForWidth(true);
  w.status->setSizePolicy(wrapping);
  w.status->setWordWrap(true);
  // At the left in every language: Hebrew texts do not mirror the layout.
  w.status->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
  QPalette grey = w.status->palette();
  grey.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
  w.status->setPalette(grey);
  column->addWidget(w.status);

  window->setCentralWidget(central);
  return w;
}

}  // namespace inkveil
