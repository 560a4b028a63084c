#include "ui/decimal_separator.h"

namespace zevlon {

char DecimalSeparatorOf(const QString& entry) {
    if (entry.size() != 1 || entry.front().unicode() >= 0x80) return '.';
    return static_cast<char>(entry.front().unicode());
}

namespace {

// A label must never show the same character for grouping and for decimals.
QChar GroupSeparatorOf(const QString& entry, char decimal) {
    if (entry.size() == 1 && entry.front() != QLatin1Char(decimal)) return entry.front();
    return QLatin1Char(decimal == ',' ? '.' : ',');
}

}  // namespace

RegionalSeparators SeparatorsOf(const QLocale& locale) {
    const char decimal = DecimalSeparatorOf(locale.decimalPoint());
    return {decimal, GroupSeparatorOf(locale.groupSeparator(), decimal)};
}

RegionalSeparators SystemSeparators() { return SeparatorsOf(QLocale::system()); }

}  // namespace zevlon
