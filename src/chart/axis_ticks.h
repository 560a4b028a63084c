// Where an axis puts its labels: at the multiples of the finest step of
// 1, 2 or 5 x 10^k whose labels keep clear of each other.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "chart/tick_labels.h"

namespace zevlon {

struct AxisTick {
    double value;
    QString label;
};

// `extent` is a label's size along the axis in pixels (its width on a
// horizontal axis, its height on a vertical one); neighbouring labels keep
// `gapPixels` between them. Needs lo < hi; an empty list when the range is
// not finite. `chosenStep`, when given, receives the step the labels are
// multiples of (left as it is when the range is not finite).
std::vector<AxisTick> ChooseTicks(double lo, double hi, int lengthPixels,
                                  const std::function<int(const QString&)>& extent, int gapPixels,
                                  NumberSeparators separators, double* chosenStep = nullptr);

// For an axis of log10 values labelled by the powers of ten they stand for
// ("1E-3"): labels at every k-th integer, k the least of 1, 2, 5, 10, ... that
// keeps them clear of each other. Where the range holds fewer than two
// integers, the labels of ChooseTicks at their places, written as the
// values they stand for.
std::vector<AxisTick> ChooseDecadeTicks(double lo, double hi, int lengthPixels,
                                        const std::function<int(const QString&)>& extent, int gapPixels,
                                        NumberSeparators separators, double* chosenStep = nullptr);

// The text of the value 10^exponent as a decade axis writes it.
QString DecadeLabel(double exponent, int decimals, NumberSeparators separators);

}  // namespace zevlon
