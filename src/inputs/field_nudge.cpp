/*
 * Steps a typed number by adding to or subtracting from its decimal digits as text, with no double
 * in the arithmetic. NudgedFieldText first has TextToFloat accept the text, then splits it, joins
 * the integer and fraction digits into one integer string and adds a signed step to it. The
 * separator goes back in by counting the fraction's digits from the right. The digit helpers take
 * strings of any length, so a long mantissa cannot overflow. The new text must pass TextToFloat
 * too before it is returned.
 */
#include "inputs/field_nudge.h"

#include <algorithm>
#include <cstddef>

#include "numeric/math_errors.h"
#include "numeric/number_text.h"

namespace zevlon {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The typed number in its parts, each kept as typed so that what is not
// stepped is written back byte for byte.
struct TypedNumber {
    // This view and exponentAndTrailing point into the text that was split, so the parts must not
    // outlive it.
    std::string_view leadingSpaces;
    char sign = 0;  // 0, '+' or '-'
    std::string integerDigits;
    bool hasSeparator = false;
    std::string fractionDigits;
    std::string_view exponentAndTrailing;  // "E-6  ", kept whole
};

// One pass from the left: "-12,50E3 " gives sign '-', digits "12" and "50", and the tail "E3 ".
// The first character that fits nowhere ends the mantissa, and the tail is not checked here, so
// the caller must know already that the whole text reads as a number.
std::optional<TypedNumber> SplitTypedNumber(std::string_view text, std::string_view separator) {
    TypedNumber number;
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    number.leadingSpaces = text.substr(0, pos);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) number.sign = text[pos++];
    for (; pos < text.size(); ++pos) {
        if (IsDigit(text[pos])) {
            (number.hasSeparator ? number.fractionDigits : number.integerDigits).push_back(text[pos]);
        } else if (!number.hasSeparator && text.substr(pos).starts_with(separator)) {
            number.hasSeparator = true;
            // The loop's own ++pos steps over the separator's last byte, so one of several bytes
            // is skipped whole.
            pos += separator.size() - 1;
        } else {
            break;
        }
    }
    if (number.integerDigits.empty() && number.fractionDigits.empty()) return std::nullopt;
    number.exponentAndTrailing = text.substr(pos);
    return number;
}

// Digits of a non-negative decimal integer, most significant first.
std::string AddMagnitudes(const std::string& a, const std::string& b) {
    // Built from the last digit forwards and reversed at the end. The shorter number counts as
    // padded with zeros, and a carry left over adds a digit: "99" and "1" give "100".
    std::string sum;
    int carry = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
        const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int d = da + db + carry;
        sum.push_back(static_cast<char>('0' + d % 10));
        carry = d / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return sum;
}

// A string of zeros, or an empty one, gives "0", so the result has at least one digit.
std::string StripLeadingZeros(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : digits.substr(first);
}

// Without leading zeros the longer number is the greater, and equal lengths compare as text: "007"
// is less than "10".
bool LessMagnitude(const std::string& a, const std::string& b) {
    const std::string x = StripLeadingZeros(a), y = StripLeadingZeros(b);
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

// a - b for a >= b.
std::string SubtractMagnitudes(const std::string& a, const std::string& b) {
    // The result has as many digits as a, leading zeros included: "100" less "1" is "099". If a
    // were less than b, the last borrow would be lost.
    std::string difference;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int d = (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = d < 0 ? 1 : 0;
        difference.push_back(static_cast<char>('0' + d + 10 * borrow));
    }
    std::reverse(difference.begin(), difference.end());
    return difference;
}

// A signed decimal integer: its magnitude's digits and whether it is below zero.
struct SignedDigits {
    std::string magnitude;
    bool negative = false;
};

// With unlike signs the smaller magnitude is taken from the larger, whose sign wins. Equal
// magnitudes give zero with a's sign, so -1 and 1 make a zero marked negative; the caller has to
// allow for that.
SignedDigits AddSigned(const SignedDigits& a, const SignedDigits& b) {
    if (a.negative == b.negative) return {AddMagnitudes(a.magnitude, b.magnitude), a.negative};
    if (LessMagnitude(a.magnitude, b.magnitude)) return {SubtractMagnitudes(b.magnitude, a.magnitude), b.negative};
    return {SubtractMagnitudes(a.magnitude, b.magnitude), a.negative};
}

bool ReadsAsNumber(std::string_view text, std::string_view separator) {
    try {
        TextToFloat(text, separator);
        return true;
    } catch (const NumberTextError&) {
        return false;  // the field stays as the user left it; START will say why
    } catch (const OverflowError&) {
        return false;
    }
}

}  // namespace

std::optional<std::string> NudgedFieldText(std::string_view text, std::string_view separator, NudgeDirection direction,
                                           NudgeSize size) {
    if (!ReadsAsNumber(text, separator)) return std::nullopt;
    std::optional<TypedNumber> typed = SplitTypedNumber(text, separator);
    if (!typed) return std::nullopt;

    std::size_t fractionWidth = typed->fractionDigits.size();
    std::string mantissa = typed->integerDigits + typed->fractionDigits;
    // The added zero makes the unit ten times smaller: "0,1" becomes the digits "010" with two
    // after the separator, and a step of 1 gives "011", written "0,11".
    if (size == NudgeSize::Fine) {
        mantissa.push_back('0');
        ++fractionWidth;
    }
    const SignedDigits step{size == NudgeSize::Coarse ? "10" : "1", direction == NudgeDirection::Down};
    SignedDigits next = AddSigned({mantissa, typed->sign == '-'}, step);

    // Pad so that the fraction has its width and the integer part at least one digit.
    std::string digits = StripLeadingZeros(next.magnitude);
    const bool isZero = digits == "0";
    // Restores the zeros just stripped, without which the substr below would start before the
    // digits: "0,10" down leaves "9", padded to "009" and cut into "0" and "09".
    if (digits.size() < fractionWidth + 1) digits.insert(0, fractionWidth + 1 - digits.size(), '0');
    std::string integerPart = digits.substr(0, digits.size() - fractionWidth);
    const std::string fractionPart = digits.substr(digits.size() - fractionWidth);
    const std::size_t typedWidth = typed->integerDigits.size();
    if (typedWidth > 1 && typed->integerDigits.front() == '0' && integerPart.size() < typedWidth)
        integerPart.insert(0, typedWidth - integerPart.size(), '0');
    // A number typed without an integer part stays so: ",5" goes to ",6", but ",9" goes to "1,0"
    // because the integer part is no longer zero.
    if (typed->integerDigits.empty() && integerPart == "0") integerPart.clear();

    std::string result(typed->leadingSpaces);
    // A step up from "-0,01" leaves a zero still marked negative; isZero keeps the '-' off it.
    if (next.negative && !isZero)
        result.push_back('-');
    else if (typed->sign == '+')
        result.push_back('+');
    result += integerPart;
    if (typed->hasSeparator || fractionWidth > 0) result.append(separator);
    result += fractionPart;
    result.append(typed->exponentAndTrailing);
    // The step can leave the double range even though the typed text was within it: "1e308" up
    // would be "2e308".
    if (!ReadsAsNumber(result, separator)) return std::nullopt;
    return result;
}

}  // namespace zevlon
