// The number separators of the user's regional settings: the decimal one for
// reading and writing the fields, both for the chart labels.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <string>

namespace zevlon {

struct RegionalSeparators {
    std::string Decimal = ".";  // one character, in UTF-8
    QChar Group = QLatin1Char(',');
};

// The locale's separator, whatever character it is (the Arabic U+066B among
// them), in UTF-8; an entry that is not one character, or one that a number
// is made of (a digit, a sign, a space, an exponent's letter), falls back to ".".
std::string DecimalSeparatorOf(const QString& entry);

RegionalSeparators SeparatorsOf(const QLocale& locale);

// QLocale::system() reads LC_ALL, LC_NUMERIC and LANG.
RegionalSeparators SystemSeparators();

}  // namespace zevlon
