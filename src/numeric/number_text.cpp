#include "numeric/number_text.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "numeric/extended.h"
#include "numeric/math_errors.h"
#include "numeric/shortest_double.h"

namespace zevlon {
namespace {

// ---------------------------------------------------------------------------
// Text to number
// ---------------------------------------------------------------------------

// Decimal exponents of the extended type's range: 1.19E4932 is its largest
// value and 3.6E-4951 its smallest denormal. A number whose leading digit lies
// outside them needs no conversion to decide its fate.
constexpr long long kLargestExtendedExponent = 4932;
constexpr long long kSmallestExtendedExponent = -4951;

// Typed exponents saturate here: far enough beyond the extended range that the
// outcome is the same, small enough that adding a digit count cannot overflow.
constexpr long long kExponentCap = 1'000'000'000;

// A validated number: value = (negative ? -1 : 1) * D.DDD… * 10^exponent with
// `digits` holding D, DDD… without leading or trailing zeros (empty for zero).
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks the grammar over the text between its leading and trailing spaces.
class NumberScanner {
public:
    NumberScanner(std::string_view text, std::string_view separator) : text_(text), separator_(separator) {}

    // Returns false when the text is not a number by the reading rule.
    bool Scan(DecimalNumber& number) {
        TrimSpaces();
        if (pos_ == text_.size()) return false;
        number.negative = ScanSign();
        if (!ScanMantissa()) return false;
        const long long typedExponent = ScanExponent();
        if (pos_ != text_.size()) return false;
        Normalise(typedExponent, number);
        return true;
    }

private:
    void TrimSpaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        while (text_.size() > pos_ && text_.back() == ' ') text_.remove_suffix(1);
    }

    bool AtEnd() const { return pos_ == text_.size(); }

    bool ScanSign() {
        if (AtEnd() || (text_[pos_] != '+' && text_[pos_] != '-')) return false;
        return text_[pos_++] == '-';
    }

    // Digits with at most one separator; the separator alone is a valid zero.
    bool ScanMantissa() {
        const std::size_t start = pos_;
        bool sawSeparator = false;
        for (; !AtEnd(); ++pos_) {
            const char c = text_[pos_];
            if (IsDigit(c)) {
                mantissaDigits_.push_back(c);
                if (!sawSeparator) ++integerDigitCount_;
            } else if (!sawSeparator && text_.substr(pos_).starts_with(separator_)) {
                // A separator of several bytes (one character outside ASCII).
                sawSeparator = true;
                pos_ += separator_.size() - 1;
            } else {
                break;
            }
        }
        return pos_ > start;
    }

    // "E"/"e", an optional sign and digits that may be absent (exponent 0).
    long long ScanExponent() {
        if (AtEnd() || (text_[pos_] != 'E' && text_[pos_] != 'e')) return 0;
        ++pos_;
        const bool negative = ScanSign();
        long long exponent = 0;
        for (; !AtEnd() && IsDigit(text_[pos_]); ++pos_) {
            if (exponent < kExponentCap) exponent = exponent * 10 + (text_[pos_] - '0');
        }
        return negative ? -exponent : exponent;
    }

    void Normalise(long long typedExponent, DecimalNumber& number) const {
        const std::size_t first = mantissaDigits_.find_first_not_of('0');
        if (first == std::string::npos) return;  // zero: empty digits
        const std::size_t last = mantissaDigits_.find_last_not_of('0');
        number.digits = mantissaDigits_.substr(first, last - first + 1);
        number.exponent =
            static_cast<long long>(integerDigitCount_) - static_cast<long long>(first) - 1 + typedExponent;
    }

    std::string_view text_;
    std::string_view separator_;
    std::size_t pos_ = 0;
    std::string mantissaDigits_;
    std::size_t integerDigitCount_ = 0;
};

enum class RangeOutcome { Value, BeyondExtended, BelowExtended };

// Rounds the decimal number to the nearest extended value. The conversion runs
// with the floating-point exceptions masked: the library may compute an
// infinity or a denormal on the way, and a fault here must not reach the
// caller's trap settings (the flags are restored untouched as well).
RangeOutcome ToExtended(const DecimalNumber& number, Extended& magnitude) {
    if (number.exponent > kLargestExtendedExponent + 1) return RangeOutcome::BeyondExtended;
    if (number.exponent < kSmallestExtendedExponent - 1) return RangeOutcome::BelowExtended;

    std::string canonical;
    canonical.reserve(number.digits.size() + 8);
    canonical.push_back(number.digits.front());
    canonical.push_back('.');
    canonical.append(number.digits, 1);
    canonical.push_back('e');
    canonical.append(std::to_string(number.exponent));

    std::fenv_t callerEnvironment;
    std::feholdexcept(&callerEnvironment);
    const auto result = std::from_chars(canonical.data(), canonical.data() + canonical.size(), magnitude,
                                        std::chars_format::scientific);
    std::fesetenv(&callerEnvironment);

    if (result.ec == std::errc::result_out_of_range) {
        return number.exponent >= 0 ? RangeOutcome::BeyondExtended : RangeOutcome::BelowExtended;
    }
    return RangeOutcome::Value;
}

// ---------------------------------------------------------------------------
// Number to text
// ---------------------------------------------------------------------------

constexpr int kSignificantDigits = 15;

// The exact decimal expansion of a double has at most 767 significant digits,
// so this precision makes every printed digit a truncation, never a rounding.
constexpr int kExactPrecision = 766;

// |value| as D.DDD… × 10^exponent, rounded to 15 significant digits, with the
// trailing zeros dropped.
struct RoundedDecimal {
    std::string digits;
    int exponent = 0;
};

RoundedDecimal RoundToSignificantDigits(double magnitude) {
    std::array<char, kExactPrecision + 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, kExactPrecision);
    // buffer: "D.DDD…e±XX"
    RoundedDecimal rounded;
    const char* exponentText = std::find(buffer.data(), result.ptr, 'e') + 1;
    if (*exponentText == '+') ++exponentText;
    std::from_chars(exponentText, result.ptr, rounded.exponent);

    rounded.digits.push_back(buffer[0]);
    rounded.digits.append(buffer.data() + 2, kSignificantDigits - 1);
    const bool roundUp = buffer[2 + kSignificantDigits - 1] >= '5';

    if (roundUp) {
        int i = kSignificantDigits - 1;
        for (; i >= 0 && rounded.digits[i] == '9'; --i) rounded.digits[i] = '0';
        if (i >= 0) {
            ++rounded.digits[i];
        } else {
            rounded.digits.insert(rounded.digits.begin(), '1');
            ++rounded.exponent;
        }
    }
    rounded.digits.erase(rounded.digits.find_last_not_of('0') + 1);
    return rounded;
}

bool UsesPlainNotation(int exponent) { return exponent >= -4 && exponent < kSignificantDigits; }

std::string PlainNotation(const RoundedDecimal& r, std::string_view separator) {
    std::string text;
    if (r.exponent < 0) {
        text = "0";
        text.append(separator);
        text.append(static_cast<std::size_t>(-r.exponent - 1), '0');
        text.append(r.digits);
        return text;
    }
    const std::size_t integerDigits = static_cast<std::size_t>(r.exponent) + 1;
    if (r.digits.size() <= integerDigits) {
        text = r.digits;
        text.append(integerDigits - r.digits.size(), '0');
        return text;
    }
    text = r.digits.substr(0, integerDigits);
    text.append(separator);
    text.append(r.digits, integerDigits);
    return text;
}

std::string ScientificNotation(const RoundedDecimal& r, std::string_view separator) {
    std::string text(1, r.digits.front());
    if (r.digits.size() > 1) {
        text.append(separator);
        text.append(r.digits, 1);
    }
    text.push_back('E');
    if (r.exponent < 0) text.push_back('-');
    text.append(std::to_string(std::abs(r.exponent)));
    return text;
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

}  // namespace

double TextToFloat(std::string_view text, std::string_view separator) {
    DecimalNumber number;
    if (!NumberScanner(text, separator).Scan(number)) throw NumberTextError(text);

    Extended magnitude = 0;
    if (!number.digits.empty()) {
        switch (ToExtended(number, magnitude)) {
            case RangeOutcome::BeyondExtended:
                throw NumberTextError(text);
            case RangeOutcome::BelowExtended:
                magnitude = 0;
                break;
            case RangeOutcome::Value:
                break;
        }
    }
    return StoreDouble(number.negative ? -magnitude : magnitude);
}

std::string FloatToText(double value, std::string_view separator) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    if (value == 0) return "0";  // -0.0 included: the field shows no sign on zero

    const RoundedDecimal rounded = RoundToSignificantDigits(std::fabs(value));
    std::string text = value < 0 ? "-" : "";
    text += UsesPlainNotation(rounded.exponent) ? PlainNotation(rounded, separator)
                                                : ScientificNotation(rounded, separator);
    return text;
}

std::string ShortestText(double value) {
    std::array<char, kShortestDoubleRoom> buffer{};
    return std::string(buffer.data(), WriteShortestDouble(buffer.data(), value));
}

std::string ShortestDisplayText(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string MessageWithPeriod(std::string_view message) {
    std::string text(message);
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') text.push_back('.');
    return text;
}

}  // namespace zevlon
