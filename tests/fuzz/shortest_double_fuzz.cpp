// Any bytes, eight at a time, as doubles (every bit pattern: subnormals,
// infinities, NaNs): the shortest double text is the C++ library's
// std::to_chars text byte for byte wherever TextToFloat reads that back, and
// otherwise one that reads back through both it and std::from_chars; never
// longer than kMaxShortestDouble.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "numeric/number_text.h"
#include "numeric/shortest_double.h"

namespace {

bool ReadsBackThroughBoth(std::string_view text, double value) {
    double once = 0;
    std::from_chars(text.data(), text.data() + text.size(), once);
    return once == value && zevlon::TextToFloat(text, '.') == value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        std::uint64_t bits;
        std::memcpy(&bits, data + at, 8);
        const double value = std::bit_cast<double>(bits);
        char ours[zevlon::kShortestDoubleRoom];
        char library[64];
        const std::size_t ourLength = static_cast<std::size_t>(zevlon::WriteShortestDouble(ours, value) - ours);
        const std::size_t libraryLength =
            static_cast<std::size_t>(std::to_chars(library, library + sizeof library, value).ptr - library);
        const std::string_view ourText(ours, ourLength);
        const std::string_view libraryText(library, libraryLength);
        const bool libraryReadsBack = !std::isfinite(value) || zevlon::TextToFloat(libraryText, '.') == value;
        const bool right = libraryReadsBack ? ourText == libraryText : ReadsBackThroughBoth(ourText, value);
        if (!right || ourLength > zevlon::kMaxShortestDouble) {
            std::fprintf(stderr, "%a: \"%.*s\" where the library writes \"%.*s\"\n", value, static_cast<int>(ourLength),
                         ours, static_cast<int>(libraryLength), library);
            std::abort();
        }
    }
    return 0;
}
