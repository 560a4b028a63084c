// Any bytes, read with "," and with "." as the separator: the reader returns
// exactly what MPFR gives for the same text rounded to the extended type (64-bit
// mantissa, its exponent range and denormals), then to double, or raises the
// conversion fault (not a number, beyond the extended range) or the overflow
// fault (beyond the double range), as MPFR says; a number it reads, written
// with 17 significant digits and read again, is the same double; writing any
// finite double never fails, and its shortest text reads back through both
// readers.
#include <mpfr.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "numeric/math_errors.h"
#include "numeric/number_text.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

enum class Fate { Value, ConvertError, Overflow };

struct Expected {
    Fate fate = Fate::ConvertError;
    double value = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The reading rule, stated once more on its own: spaces, a sign, digits with
// at most one separator (at least one character), "E"/"e" with an optional
// sign and optional digits, spaces. Gives MPFR's form "-DDDDe-N" or false.
bool ToMpfrText(std::string_view text, char separator, std::string& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::size_t pos = 0;
    out.clear();
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) out += text[pos++] == '-' ? "-" : "";
    const std::size_t start = pos;
    long long fractionDigits = 0;
    bool sawSeparator = false;
    std::string digits;
    for (; pos < text.size(); ++pos) {
        if (IsDigit(text[pos])) {
            digits += text[pos];
            fractionDigits += sawSeparator;
        } else if (text[pos] == separator && !sawSeparator) {
            sawSeparator = true;
        } else {
            break;
        }
    }
    if (pos == start) return false;
    long long exponent = 0;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool negative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
        // Far beyond any range the digits could bring back.
        for (; pos < text.size() && IsDigit(text[pos]); ++pos)
            exponent = std::min(exponent * 10 + (text[pos] - '0'), 1LL << 40);
        if (negative) exponent = -exponent;
    }
    if (pos != text.size()) return false;
    out += digits.empty() ? "0" : digits;
    out += "e" + std::to_string(exponent - fractionDigits);
    return true;
}

Expected Oracle(std::string_view text, char separator) {
    std::string mpfrText;
    if (!ToMpfrText(text, separator, mpfrText)) return {};
    mpfr_set_emin(-16444);  // 2^-16445, the extended type's smallest denormal, is 0.1 x 2^-16444
    mpfr_set_emax(16384);
    mpfr_t x;
    mpfr_init2(x, 64);
    mpfr_clear_flags();
    int ternary = mpfr_strtofr(x, mpfrText.c_str(), nullptr, 10, MPFR_RNDN);
    ternary = mpfr_check_range(x, ternary, MPFR_RNDN);
    mpfr_subnormalize(x, ternary, MPFR_RNDN);
    Expected expected;
    if (mpfr_inf_p(x)) {
        expected.fate = Fate::ConvertError;
    } else {
        expected.value = mpfr_get_d(x, MPFR_RNDN);
        expected.fate = std::isinf(expected.value) ? Fate::Overflow : Fate::Value;
    }
    mpfr_clear(x);
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    return expected;
}

// 17 significant digits in scientific form with the given separator.
std::string SeventeenDigits(double value, char separator) {
    char text[64];
    std::snprintf(text, sizeof text, "%.16e", value);  // the fuzzer runs in the "C" locale
    std::string result = text;
    if (const auto dot = result.find('.'); dot != std::string::npos) result[dot] = separator;
    return result;
}

void ReadAndRoundTrip(std::string_view text, char separator) {
    const Expected expected = Oracle(text, separator);
    double value = 0;
    try {
        value = zevlon::TextToFloat(text, separator);
    } catch (const zevlon::NumberTextError&) {
        Check(expected.fate == Fate::ConvertError, "not a number or beyond the extended range, as MPFR says");
        return;
    } catch (const zevlon::OverflowError&) {
        Check(expected.fate == Fate::Overflow, "beyond the double range, as MPFR says");
        return;
    }
    Check(expected.fate == Fate::Value, "a value where MPFR has one");
    Check(std::memcmp(&value, &expected.value, sizeof value) == 0, "the value MPFR rounds to, sign of zero included");
    Check(std::isfinite(value), "a read value is finite");
    const double again = zevlon::TextToFloat(SeventeenDigits(value, separator), separator);
    Check(std::memcmp(&again, &value, sizeof value) == 0 || (again == 0 && value == 0), "17 digits read back");
    (void)zevlon::FloatToText(value, separator);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadAndRoundTrip(text, ',');
    ReadAndRoundTrip(text, '.');
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        if (std::isfinite(value)) {
            const std::string written = zevlon::FloatToText(value, ',');
            Check(!written.empty(), "a finite double is written");
            // Read back both ways: straight to double, and through extended
            // precision as the programs read it.
            const std::string shortest = zevlon::ShortestText(value);
            double back = 0;
            std::from_chars(shortest.data(), shortest.data() + shortest.size(), back);
            Check(back == value, "the shortest text reads back when rounded once");
            Check(zevlon::TextToFloat(shortest, '.') == value, "the shortest text reads back through TextToFloat");
        }
    }
    return 0;
}
