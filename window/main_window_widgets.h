#pragma once
// The controls of the main window, laid out with the bars' margins and gaps.
#include <array>

class QButtonGroup;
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
  QPushButton* clear = nullptr;
  QLabel* strip_label = nullptr;
  QRadioButton* strip_auto = nullptr;
  QRadioButton* strip_manual = nullptr;
  FractionSlider* strip_slider = nullptr;
  QRadioButton* strip_none = nullptr;
  QButtonGroup* strip_group = nullptr;
  QPushButton* stoplist = nullptr;
  QComboBox* language = nullptr;
  QLabel* language_label = nullptr;

  QTreeWidget* table = nullptr;
  QScrollBar* table_scroll = nullptr;

  QPushButton* run = nullptr;
  QProgressBar* progress = nullptr;
  QPushButton* preview = nullptr;
  QPushButton* open_folder = nullptr;

  QLabel* status = nullptr;

  std::array<QRadioButton*, 3> strip_buttons() const {
    return {strip_auto, strip_manual, strip_none};
  }
};

// The radio buttons' values, in the order of strip_buttons().
inline constexpr std::array<const char*, 3> kStripValues = {"auto", "manual", "none"};

// Builds every control into window; the language selector lists the language names.
MainWidgets build_main_widgets(QMainWindow* window);

}  // namespace inkveil
