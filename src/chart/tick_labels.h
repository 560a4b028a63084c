// The texts of axis labels: the "#,##0.###" pattern with the user's
// separators, and what replaces it where it would show the same text for
// different labels.
#pragma once

#include <QChar>
#include <QString>

namespace zevlon {

struct NumberSeparators {
    QChar decimal = u'.';
    QChar group = u',';
    bool operator==(const NumberSeparators&) const = default;
};

// "#,##0.###" with up to `maxDecimals` decimals (3 is the pattern itself):
// grouped thousands, at least one integer digit, rounded, no trailing zeros.
QString FormatGrouped(double value, int maxDecimals, NumberSeparators separators);

// One digit before the separator, `decimals` after it (trailing zeros
// dropped), then "E" and the exponent with "-" only when negative: "1,5E300".
QString FormatScientific(double value, int decimals, NumberSeparators separators);

// The label texts of an axis whose labels are multiples of `step`
// (1, 2 or 5 x 10^k) and at most `maxAbs` in magnitude: the pattern while
// three decimals tell the labels apart, more decimals (up to nine) for finer
// steps, scientific beyond that and from 1E15 on.
class TickLabelFormat {
public:
    TickLabelFormat(double step, double maxAbs, NumberSeparators separators);
    QString operator()(double value) const;
    // The number a label of this format reads as: `value` rounded to the
    // digits the format shows.
    double Rounded(double value) const;

private:
    NumberSeparators separators_;
    bool scientific_ = false;
    int decimals_ = 3;
    int stepDecade_ = 0;
};

}  // namespace zevlon
