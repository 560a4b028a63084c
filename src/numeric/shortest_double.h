// The shortest text of a double that reads back to the same value through
// both a correctly rounded reader and the programs' own (TextToFloat, which
// rounds to extended first): byte for byte what std::to_chars(first, last,
// value) writes (the fewest significant digits that read back, the nearest
// such digits to the value, ties to even; plain or scientific notation,
// whichever is shorter, plain on a tie) wherever TextToFloat reads that back,
// and for the one double in about 10^4 where it does not, the nearest of the
// fewest digits that both read back (read_back_digits.h), by the same rule.
// In about half of std::to_chars's time (docs/performance.md). For files of
// many numbers.
#pragma once

#include <cstddef>

namespace zevlon {

namespace shortest_detail {
// floor(q log10 2), floor(log10(3/4 2^q)) and floor(e log2 10) in fixed point,
// exact for every binary exponent q of a double and every power of ten e the
// table holds (the tests check them).
constexpr int FloorLog10OfPow2(int q) { return static_cast<int>((q * 661971961083LL) >> 41); }
constexpr int FloorLog10OfThreeQuartersPow2(int q) {
    return static_cast<int>((q * 661971961083LL - 274743187321LL) >> 41);
}
constexpr int FloorLog2OfPow10(int e) { return static_cast<int>((e * 913124641741LL) >> 38); }
}  // namespace shortest_detail

// "-2.2250738585072014e-308" is the longest text.
inline constexpr std::size_t kMaxShortestDouble = 24;
// The room the writer needs: it stores whole words, some past the text's end.
inline constexpr std::size_t kShortestDoubleRoom = 40;

// Writes the text at `out`, which has room for kShortestDoubleRoom characters;
// returns the end of the text. The rest of that room may be overwritten.
char* WriteShortestDouble(char* out, double value);

}  // namespace zevlon
