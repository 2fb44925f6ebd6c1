// The strip mode a batch runs: the slider's fraction for "manual", any other choice as it is.
#include "inkveil/strip_value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace inkveil {
namespace {

TEST(StripValue, ManualTakesTheSliderWithTwoDecimalsOthersPassUnchanged) {
  struct Case {
    const char* radio;
    double fraction;
    const char* expected;
  };
  const Case cases[] = {
      {"manual", 0.9, "0.90"}, {"manual", 0.8725, "0.87"}, {"manual", 0.8751, "0.88"},
      {"manual", 0.5, "0.50"}, {"auto", 0.8, "auto"},      {"none", 0.8, "none"},
      {"block", 0.8, "block"}, {"AUTO", 0.8, "AUTO"},
  };
  // A decimal comma locale must not change the strip mode.
  std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
  for (const Case& c : cases)
    EXPECT_EQ(strip_value(c.radio, c.fraction), c.expected) << c.radio << " " << c.fraction;
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace inkveil
