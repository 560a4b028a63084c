#include "numeric/read_back_digits.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <charconv>
#include <system_error>

#include "numeric/extended.h"

namespace zevlon::shortest_detail {
namespace {

// The exact decimal expansion of a double has at most 767 significant digits.
constexpr int kExactDigits = 767;

// The 17 significant digits nearest a value v, 10^e <= v < 10^(e+1), always
// read back through both readers: they lie within 10^(e-16) / 2 = 5 10^(e-17)
// of v. With u the unit of v's last place, the correctly rounded reader maps
// to v everything nearer than u/2 (u/4 below a power of two, where the unit
// below is half as large); the programs' reader, for an even significand,
// all of that too, and for an odd one everything nearer than u/2 - u/4096
// (half an extended unit, u/2048 wide, is lost next to each midpoint; less
// for subnormals). u > 2^-53 v >= 2^-53 10^e, so u/2 - u/4096 > 5.548
// 10^(e-17), and at a power of two u/4 = 2^-54 v >= 5.55 10^(e-17).
constexpr int kEnoughDigits = 17;

// value = D.DDD… × 10^Exponent, every digit of it.
class ExactExpansion {
public:
    explicit ExactExpansion(double value) {
        const char* end = std::to_chars(text_.data(), text_.data() + text_.size(), value, std::chars_format::scientific,
                                        kExactDigits - 1)
                              .ptr;
        const char* exponent = text_.data() + kExactDigits + 2;  // after "D.", the digits and "e"
        if (*exponent == '+') ++exponent;
        std::from_chars(exponent, end, exponent_);
    }

    int Exponent() const { return exponent_; }

    // The digit at `position`, the first at 0.
    int Digit(int position) const { return text_[position == 0 ? 0 : position + 1] - '0'; }

    // The sign of the digits from `position` on, as a fraction of a unit of
    // the digit before them, less one half.
    int RestAgainstHalf(int position) const {
        if (Digit(position) != 5) return Digit(position) > 5 ? 1 : -1;
        for (int i = position + 1; i < kExactDigits; ++i) {
            if (Digit(i) != 0) return 1;
        }
        return 0;
    }

private:
    std::array<char, kExactDigits + 16> text_{};  // "D.DDD…e±X"
    int exponent_ = 0;
};

}  // namespace

bool ReadsBackThroughBothReaders(DecimalDigits decimal, double value) {
    std::array<char, 40> text{};  // twenty digits at most, "e", a sign and four
    char* const e = std::to_chars(text.data(), text.data() + 20, decimal.Digits).ptr;
    *e = 'e';
    const char* const end = std::to_chars(e + 1, text.data() + text.size(), decimal.Exponent).ptr;

    // Stored inside the held environment: a decimal just beyond the largest
    // double must not raise the overflow fault into the caller's settings.
    std::fenv_t callerEnvironment;
    std::feholdexcept(&callerEnvironment);
    std::fesetround(FE_TONEAREST);
    double once = 0;
    Extended extended = 0;
    const bool read = std::from_chars(text.data(), end, once).ec == std::errc() &&
                      std::from_chars(text.data(), end, extended).ec == std::errc();
    const volatile double stored = static_cast<double>(extended);
    std::fesetenv(&callerEnvironment);
    return read && once == value && stored == value;
}

DecimalDigits DigitsBothReadersReadBack(double value, int fewest) {
    const ExactExpansion exact(value);
    fewest = std::min(fewest, kEnoughDigits);
    std::uint64_t below = 0;
    for (int count = 1;; ++count) {
        below = below * 10 + static_cast<std::uint64_t>(exact.Digit(count - 1));
        if (count < fewest) continue;
        // Of the decimals of `count` digits, the two either side of the value
        // are the nearest: if neither reads back, no other does.
        const DecimalDigits lower{below, exact.Exponent() - count + 1};
        const DecimalDigits upper{below + 1, lower.Exponent};
        const int rest = exact.RestAgainstHalf(count);
        const bool upperNearer = rest > 0 || (rest == 0 && (below & 1) != 0);
        if (count == kEnoughDigits) return upperNearer ? upper : lower;
        const bool lowerReads = ReadsBackThroughBothReaders(lower, value);
        const bool upperReads = ReadsBackThroughBothReaders(upper, value);
        if (lowerReads && upperReads) return upperNearer ? upper : lower;
        if (lowerReads || upperReads) return lowerReads ? lower : upper;
    }
}

}  // namespace zevlon::shortest_detail
