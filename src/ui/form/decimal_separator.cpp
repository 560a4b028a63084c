/*
 * Turns a locale's separator entries into one decimal and one grouping character. The decimal is
 * settled first, because the grouping choice is checked against it.
 */
#include "ui/form/decimal_separator.h"

namespace zevlon {

std::string DecimalSeparatorOf(const QString& entry) {
    if (entry.size() != 1 || entry.front().isSurrogate()) return ".";
    const QChar c = entry.front();
    if (c.isDigit() || c.isSpace() || c == u'+' || c == u'-' || c == u'E' || c == u'e' || c.unicode() < 0x20)
        return ".";
    return entry.toStdString();
}

namespace {

// A label must never show the same character for grouping and for decimals.
QChar GroupSeparatorOf(const QString& entry, const QString& decimal) {
    if (entry.size() == 1 && entry != decimal) return entry.front();
    // An entry that is empty, longer than one unit or equal to the decimal lands here: decimal ","
    // gives '.', a different decimal gives ','.
    return QLatin1Char(decimal == QLatin1String(",") ? '.' : ',');
}

}  // namespace

RegionalSeparators SeparatorsOf(const QLocale& locale) {
    std::string decimal = DecimalSeparatorOf(locale.decimalPoint());
    const QChar group = GroupSeparatorOf(locale.groupSeparator(), QString::fromStdString(decimal));
    return {std::move(decimal), group};
}

RegionalSeparators SystemSeparators() { return SeparatorsOf(QLocale::system()); }

}  // namespace zevlon
