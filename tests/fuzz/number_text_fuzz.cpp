// Any bytes, read with "," and with "." as the separator: the reader returns
// a double or raises the conversion or overflow fault, nothing else; a number
// it reads, written with 17 significant digits and read again, is the same
// double; writing any finite double never fails.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/math_errors.h"
#include "platform/number_text.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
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
    double value = 0;
    try {
        value = zevlon::TextToFloat(text, separator);
    } catch (const zevlon::EConvertError&) {
        return;
    } catch (const zevlon::EOverflow&) {
        return;
    }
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
            // The shortest text is meant for readers that round once, straight
            // to double; the window's reader rounds through extended precision.
            const std::string shortest = zevlon::ShortestText(value);
            double back = 0;
            std::from_chars(shortest.data(), shortest.data() + shortest.size(), back);
            Check(back == value, "the shortest text reads back");
        }
    }
    return 0;
}
