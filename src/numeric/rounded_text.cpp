#include "numeric/rounded_text.h"

#include <array>
#include <charconv>

namespace zevlon {

std::string RoundedText(double value, int digits) {
    // Sign, 17 digits, the point, "e-308" and room to spare.
    std::array<char, 32> text{};
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, digits);
    return {text.data(), written.ptr};
}

}  // namespace zevlon
