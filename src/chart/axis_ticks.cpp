#include "chart/axis_ticks.h"

#include <algorithm>
#include <cmath>

namespace zevlon {

namespace {

// No two labels are closer than this, whatever their texts.
constexpr int kMinPixelsPerLabel = 8;
// Steps finer than this fraction of the values would give multiples that
// doubles cannot tell apart.
constexpr double kFinestRelativeStep = 0x1p-44;

// The least of 1, 2, 5 x 10^k that is at least `at least`. Below 1e-307 the
// powers of ten are denormal and only approximate, which labels that are
// written with a few digits do not show.
double StepAtLeast(double atLeast) {
    atLeast = std::max(atLeast, 1e-323);
    double decade = std::pow(10.0, std::floor(std::log10(atLeast)));
    for (;;) {
        for (double factor : {1.0, 2.0, 5.0})
            if (factor * decade >= atLeast * (1 - 1e-12)) return factor * decade;
        decade *= 10;
    }
}

double NextStep(double step) {
    const double decade = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double factor = std::round(step / decade);
    if (factor < 1.5) return 2 * decade;
    if (factor < 3.5) return 5 * decade;
    return 10 * decade;
}

std::vector<AxisTick> TicksAt(double lo, double hi, double step, double maxAbs, NumberSeparators separators) {
    const TickLabelFormat format(step, maxAbs, separators);
    std::vector<AxisTick> ticks;
    const double first = std::ceil(lo / step - 1e-9);
    const double last = std::floor(hi / step + 1e-9);
    for (double k = first; k <= last; ++k) {
        const double value = k * step;
        ticks.push_back({value, format(value)});
    }
    return ticks;
}

bool LabelsKeepClear(const std::vector<AxisTick>& ticks, double pixelsPerStep,
                     const std::function<int(const QString&)>& extent, int gapPixels) {
    int widest = 0;
    for (const AxisTick& tick : ticks) widest = std::max(widest, extent(tick.label));
    return pixelsPerStep >= widest + gapPixels;
}

}  // namespace

std::vector<AxisTick> ChooseTicks(double lo, double hi, int lengthPixels,
                                  const std::function<int(const QString&)>& extent, int gapPixels,
                                  NumberSeparators separators, double* chosenStep) {
    // Halved, the span of any two finite doubles is finite.
    const double halfSpan = 0.5 * hi - 0.5 * lo;
    if (!(halfSpan > 0) || !std::isfinite(halfSpan) || !std::isfinite(lo) || !std::isfinite(hi)) return {};
    const double maxAbs = std::max(std::fabs(lo), std::fabs(hi));
    const double pixels = std::max(1, lengthPixels);
    double step = StepAtLeast(std::max(halfSpan / pixels * (2 * kMinPixelsPerLabel), maxAbs * kFinestRelativeStep));
    std::vector<AxisTick> ticks = TicksAt(lo, hi, step, maxAbs, separators);
    for (;;) {
        if (chosenStep) *chosenStep = step;
        if (ticks.size() <= 1 || LabelsKeepClear(ticks, step / halfSpan * pixels / 2, extent, gapPixels)) return ticks;
        const double next = NextStep(step);
        // Steps near the top of the double range: keep the last finite one.
        if (!std::isfinite(next)) return ticks;
        std::vector<AxisTick> coarser = TicksAt(lo, hi, next, maxAbs, separators);
        if (coarser.empty()) return ticks;
        ticks = std::move(coarser);
        step = next;
    }
}

QString DecadeLabel(double exponent, int decimals, NumberSeparators separators) {
    return FormatScientific(std::pow(10.0, exponent), decimals, separators);
}

std::vector<AxisTick> ChooseDecadeTicks(double lo, double hi, int lengthPixels,
                                        const std::function<int(const QString&)>& extent, int gapPixels,
                                        NumberSeparators separators, double* chosenStep) {
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) return {};
    if (std::floor(hi) - std::ceil(lo) < 1) {
        std::vector<AxisTick> ticks = ChooseTicks(lo, hi, lengthPixels, extent, gapPixels, separators, chosenStep);
        for (AxisTick& tick : ticks) tick.label = DecadeLabel(tick.value, 2, separators);
        return ticks;
    }
    const double pixelsPerDecade = std::max(1, lengthPixels) / (hi - lo);
    for (double step = 1;; step = NextStep(step)) {
        std::vector<AxisTick> ticks;
        for (double k = std::ceil(lo / step) * step; k <= hi; k += step)
            ticks.push_back({k, DecadeLabel(k, 0, separators)});
        if (chosenStep) *chosenStep = step;
        if (ticks.size() <= 1 || LabelsKeepClear(ticks, step * pixelsPerDecade, extent, gapPixels)) return ticks;
    }
}

}  // namespace zevlon
