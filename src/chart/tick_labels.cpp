/*
 * Makes label texts by letting QString::number round the value, then rearranging its output, which
 * has '.' as the point and no grouping whatever the locale. The TickLabelFormat constructor
 * settles plain or scientific notation and the digits once per axis. The call operator and Rounded
 * both follow that choice and must derive their digits alike, or a rounded value would differ from
 * its label.
 */
#include "chart/tick_labels.h"

#include <algorithm>
#include <cmath>

namespace zevlon {

namespace {

constexpr double kScientificFrom = 1e15;
constexpr int kMaxPlainDecimals = 9;

QString GroupThousands(const QString& digits, QChar group) {
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Expects digits without a sign: "1234567" becomes "1,234,567", but "-123" would become
        // "-,123".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += group;
        grouped += digits[i];
    }
    return grouped;
}

void DropTrailingZeros(QString& fraction) {
    // A fraction of zeros only ends up empty, and the callers then leave out the separator too.
    qsizetype end = fraction.size();
    while (end > 0 && fraction[end - 1] == u'0') --end;
    fraction.truncate(end);
}

}  // namespace

QString FormatGrouped(double value, int maxDecimals, NumberSeparators separators) {
    QString text = QString::number(value, 'f', maxDecimals);
    const bool negative = text.startsWith(u'-');
    if (negative) text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    DropTrailingZeros(fraction);
    QString result = GroupThousands(point < 0 ? text : text.left(point), separators.group);
    if (!fraction.isEmpty()) result += separators.decimal + fraction;
    // A value that rounds to zero is shown as "0", never as "-0".
    const bool zero = result == u"0";
    return negative && !zero ? u'-' + result : result;
}

QString FormatScientific(double value, int decimals, NumberSeparators separators) {
    if (value == 0) return QStringLiteral("0");
    const QString text = QString::number(value, 'e', decimals);  // "-1.50e+300"
    const qsizetype e = text.indexOf(u'e');
    QString mantissa = text.left(e);
    const qsizetype point = mantissa.indexOf(u'.');
    if (point >= 0) {
        QString fraction = mantissa.mid(point + 1);
        DropTrailingZeros(fraction);
        mantissa = mantissa.left(point) + (fraction.isEmpty() ? QString() : separators.decimal + fraction);
    }
    // toInt() drops the plus sign and leading zeros: "+05" gives 5.
    const int exponent = text.mid(e + 1).toInt();
    return mantissa + u'E' + QString::number(exponent);
}

// The step must be positive, since its logarithm is taken.
TickLabelFormat::TickLabelFormat(double step, double maxAbs, NumberSeparators separators) : separators_(separators) {
    // Steps are 1, 2 or 5 x 10^k; rounding guards against 0.1 being stored as
    // slightly less than a tenth.
    stepDecade_ = static_cast<int>(std::floor(std::log10(step) + 1e-9));
    const int needed = std::max(0, -stepDecade_);
    // A step of 0.0005 has decade -4 and needs four decimals; 2e-10 needs ten, which is past the
    // limit and turns the axis scientific.
    scientific_ = maxAbs >= kScientificFrom || needed > kMaxPlainDecimals;
    decimals_ = std::max(3, needed);
}

QString TickLabelFormat::operator()(double value) const {
    if (!scientific_) return FormatGrouped(value, decimals_, separators_);
    if (value == 0) return QStringLiteral("0");
    const int decade = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Digits reach down to the step's decade: 1.25E16 with a step of 5E14 gets 16 - 14 = 2
    // decimals. A value smaller than the step's decade gets none.
    return FormatScientific(value, std::max(0, decade - stepDecade_), separators_);
}

double TickLabelFormat::Rounded(double value) const {
    // Infinities and NaN have no usable decade, so they pass through unchanged.
    if (!std::isfinite(value)) return value;
    // Through the decimal text, so that the result is the double nearest to
    // the number shown, as reading the label would give.
    if (!scientific_) return QString::number(value, 'f', decimals_).toDouble();
    if (value == 0) return 0;
    const int decade = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    return QString::number(value, 'e', std::max(0, decade - stepDecade_)).toDouble();
}

}  // namespace zevlon
