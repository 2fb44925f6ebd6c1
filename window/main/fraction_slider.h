#pragma once
// A horizontal slider over a fraction range without visible steps. It keeps the exact
// number it was given until the user moves it, also a number outside its range.
#include <QSlider>

namespace inkveil {

class FractionSlider : public QSlider {
  Q_OBJECT
 public:
  FractionSlider(double low, double high, QWidget* parent = nullptr);

  double fraction() const { return fraction_; }
  // Shows the nearest position; fraction() returns the number unchanged.
  void set_fraction(double value);

 signals:
  // The user moved it; not sent by set_fraction.
  void fraction_changed();

 private:
  void on_moved(int position);

  double low_;
  double high_;
  double fraction_;
};

}  // namespace inkveil
