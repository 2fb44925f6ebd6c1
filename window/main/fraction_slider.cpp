#include "main/fraction_slider.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace inkveil {

namespace {
// Fine enough that no step can be seen or felt on a slider of 90 pixels.
constexpr int kPositions = 2300;

// The positions that move the fraction by `amount`.
int positions_for(double amount, double low, double high) {
  return std::max(1, static_cast<int>(std::lround(amount / (high - low) * kPositions)));
}
}  // namespace

FractionSlider::FractionSlider(double low, double high, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), low_(low), high_(high), fraction_(low) {
  setRange(0, kPositions);
  // A key moves the shown value by one hundredth, a page by five.
  setSingleStep(positions_for(0.01, low, high));
  setPageStep(positions_for(0.05, low, high));
  setTickPosition(QSlider::NoTicks);
  connect(this, &QSlider::valueChanged, this, &FractionSlider::on_moved);
}

void FractionSlider::set_fraction(double value) {
  fraction_ = value;
  double share = (value - low_) / (high_ - low_);
  if (!std::isfinite(share)) share = 0;
  const QSignalBlocker quiet(this);
  setValue(static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * kPositions)));
}

void FractionSlider::on_moved(int position) {
  fraction_ = low_ + (high_ - low_) * position / kPositions;
  emit fraction_changed();
}

}  // namespace inkveil
