// A slider's positions over a range the user sets: position 0 is the low
// end, kSliderPositions the high one, evenly between. The value a position
// gives is written into its field in the window's text, so it reads back to
// itself whatever the steps between.
#pragma once

#include <optional>

namespace zevlon {

inline constexpr int kSliderPositions = 1000;

struct SliderRange {
    double Low = 0;
    double High = 1;
};

// Exact at both ends; between them the nearest double to the even division.
double SliderValue(const SliderRange& range, int position);
// The position nearest `value`, clamped to the ends (the field may hold a
// value outside the range); nothing for a range whose ends are not finite
// and increasing, where no slider can stand.
std::optional<int> SliderPosition(const SliderRange& range, double value);

}  // namespace zevlon
