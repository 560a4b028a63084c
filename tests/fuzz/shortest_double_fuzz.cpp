// Any bytes, eight at a time, as doubles (every bit pattern: subnormals,
// infinities, NaNs): the shortest double text is the C++ library's
// std::to_chars text byte for byte, and no longer than kMaxShortestDouble.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numeric/shortest_double.h"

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
        if (ourLength != libraryLength || std::memcmp(ours, library, ourLength) != 0 ||
            ourLength > zevlon::kMaxShortestDouble) {
            std::fprintf(stderr, "%a: \"%.*s\" instead of \"%.*s\"\n", value, static_cast<int>(ourLength), ours,
                         static_cast<int>(libraryLength), library);
            std::abort();
        }
    }
    return 0;
}
