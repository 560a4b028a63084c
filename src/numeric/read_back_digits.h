// The digits of a double that read back to it through both readers a written
// number meets: a correctly rounded one (std::from_chars, Python's float, a
// spreadsheet) and the programs' own (TextToFloat), which forms the value in
// extended precision and then stores it as a double. That rule rounds twice:
// a decimal within half an extended unit of the midpoint between two doubles
// becomes the midpoint first and then the even one of the two, so the
// shortest digits a correctly rounded reader maps back may read as the
// neighbour when they lie that near an end of the value's rounding interval.
// The slow, exact path of the shortest double text, for those few values.
#pragma once

#include <cstdint>

namespace zevlon::shortest_detail {

// Digits * 10^Exponent.
struct DecimalDigits {
    std::uint64_t Digits;
    int Exponent;
};

// Whether the decimal reads back to `value` (positive, finite) through both
// readers, each run as the programs run it: round to nearest, the faults
// masked and the caller's floating-point environment left as it was.
bool ReadsBackThroughBothReaders(DecimalDigits decimal, double value);

// The fewest significant digits, no fewer than `fewest`, that read back to
// `value` (positive, finite) through both readers, and of those the nearest
// to it (the even last digit on a tie); trailing zeros may remain. Allocates
// nothing.
DecimalDigits DigitsBothReadersReadBack(double value, int fewest);

}  // namespace zevlon::shortest_detail
