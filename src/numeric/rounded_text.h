// A number rounded for reading, not for reading back: tables a reader scans
// at a glance show a ratio or an order to a few significant digits, while
// what is copied keeps every digit (ShortestText).
#pragma once

#include <string>

namespace zevlon {

// `value` rounded to `digits` significant digits (1 to 17), with "." and
// no trailing zeros: plain from 1E-4 up to 10^digits, otherwise scientific
// with "e" and a two-digit exponent at least ("6.56e-05"), as printf's %g.
std::string RoundedText(double value, int digits);

}  // namespace zevlon
