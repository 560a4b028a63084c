#include "inputs/slider_scale.h"

#include <algorithm>
#include <cmath>

namespace zevlon {

namespace {

bool IsUsable(const SliderRange& range) {
    return std::isfinite(range.Low) && std::isfinite(range.High) && range.Low < range.High &&
           std::isfinite(range.High - range.Low);
}

}  // namespace

double SliderValue(const SliderRange& range, int position) {
    if (position <= 0) return range.Low;
    if (position >= kSliderPositions) return range.High;
    // Weighted ends over one division: for ends of few decimals both
    // products and their sum are exact, so the value is the nearest double to
    // the decimal the position stands for (-10 to 10 at 515 is 0,3, where
    // Low + (High - Low) * 0,515 gives 0,300000000000001).
    const double weighted = range.Low * (kSliderPositions - position) + range.High * position;
    if (std::isfinite(weighted)) return weighted / kSliderPositions;
    return range.Low + (range.High - range.Low) * (static_cast<double>(position) / kSliderPositions);
}

std::optional<int> SliderPosition(const SliderRange& range, double value) {
    if (!IsUsable(range)) return std::nullopt;
    if (!(value > range.Low)) return 0;  // a NaN too
    if (value >= range.High) return kSliderPositions;
    const double fraction = (value - range.Low) / (range.High - range.Low);
    return std::clamp(static_cast<int>(std::lround(fraction * kSliderPositions)), 0, kSliderPositions);
}

}  // namespace zevlon
