// The number separators of the user's regional settings: the decimal one for
// reading and writing the fields, both for the chart labels.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace zevlon {

struct RegionalSeparators {
    char Decimal = '.';
    QChar Group = QLatin1Char(',');
};

// The field rules work on one single-byte character, so an entry that is
// empty, longer than one character or outside ASCII falls back to ".".
char DecimalSeparatorOf(const QString& entry);

RegionalSeparators SeparatorsOf(const QLocale& locale);

// QLocale::system() reads LC_ALL, LC_NUMERIC and LANG.
RegionalSeparators SystemSeparators();

}  // namespace zevlon
