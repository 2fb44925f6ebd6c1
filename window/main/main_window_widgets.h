#pragma once
// The controls of the main window, laid out with the bars' margins and gaps.
#include <array>

#include "redact_pdf/job_options.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTreeWidget;

namespace inkveil {

class FractionSlider;

struct MainWidgets {
  QPushButton* add = nullptr;
  QPushButton* add_folder = nullptr;
  QPushButton* clear = nullptr;
  // The strip row under the top bar.
  QLabel* strip_label = nullptr;
  QRadioButton* strip_auto = nullptr;
  // Finds the title block and the other identity boxes themselves, wherever they stand.
  QRadioButton* strip_block = nullptr;
  QRadioButton* strip_manual = nullptr;
  // The slider's fraction as the batch will run it.
  QLabel* strip_slider_value = nullptr;
  FractionSlider* strip_slider = nullptr;
  QRadioButton* strip_none = nullptr;
  QButtonGroup* strip_group = nullptr;
  QPushButton* stoplist = nullptr;
  QComboBox* language = nullptr;
  QLabel* language_label = nullptr;

  // The options row under the top bar: reading drawn text, and what becomes of images.
  QCheckBox* ocr = nullptr;
  QLabel* images_label = nullptr;
  QComboBox* images = nullptr;

  QTreeWidget* table = nullptr;
  // Removes the selected row: the Delete key on the table, and its context menu.
  QAction* remove_row = nullptr;
  QScrollBar* table_scroll = nullptr;

  QPushButton* run = nullptr;
  // Usable only while a batch runs.
  QPushButton* stop = nullptr;
  QProgressBar* progress = nullptr;
  QPushButton* preview = nullptr;
  QPushButton* open_folder = nullptr;
  QPushButton* save_report = nullptr;
  // Plans the selected file and opens it for review before its copy is written.
  QPushButton* review = nullptr;

  QLabel* status = nullptr;

  std::array<QRadioButton*, 4> strip_buttons() const {
    return {strip_auto, strip_block, strip_manual, strip_none};
  }
};

// The radio buttons' values, in the order of strip_buttons().
inline constexpr std::array<const char*, 4> kStripValues = {"auto", "block", "manual", "none"};

// The entries of the image choice, in order, and their texts' keys.
inline constexpr std::array<redact::ImageHandling, 2> kImageChoices = {
    redact::ImageHandling::Remove, redact::ImageHandling::Pixels};
inline constexpr std::array<const char*, 2> kImageChoiceKeys = {"images_remove", "images_pixels"};

// Builds every control into window; the language selector lists the language names.
MainWidgets build_main_widgets(QMainWindow* window);

}  // namespace inkveil
