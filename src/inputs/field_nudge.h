// One notch of the mouse wheel (or Up/Down) over a number field: the text the
// field shows next, worked on the typed digits so the user sees the value
// they would have typed, never a double's long expansion.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zevlon {

enum class NudgeDirection { Up, Down };

// Unit: one unit of the last typed digit of the mantissa ("0,1" -> "0,2").
// Coarse (Shift): ten of them ("0,1" -> "1,1").
// Fine (Ctrl): one unit of a digit typed after it ("0,1" -> "0,11",
// "2" -> "2,1"), so a value can be approached ever more closely.
enum class NudgeSize { Unit, Coarse, Fine };

// The rule, for a text the window reads (TextToFloat with `separator`):
// - The mantissa's digits are added to or taken from as a decimal integer
//   whose last typed digit is the unit; the exponent, if typed, is kept as
//   typed ("1E-6" -> "2E-6", "9,9e3" -> "10,0e3"), as are the spaces around
//   the number and the separator's place.
// - The number of digits after the separator stays as typed (one more for
//   Fine); the integer part grows as it must ("0,9" -> "1,0") and keeps the
//   width of typed leading zeros ("007" -> "008"), else it has none.
// - Crossing zero goes through zero: "0,01" down gives "0,00", then
//   "-0,01". Zero is written without a sign; a typed "+" stays on a
//   positive value.
// Returns nothing, the field to be left unchanged, when the text does not
// read (empty, not a number, beyond the double range), has no digit in its
// mantissa (the separator alone), or when the new text would not read (an
// overflow at the range's end).
std::optional<std::string> NudgedFieldText(std::string_view text, std::string_view separator, NudgeDirection direction,
                                           NudgeSize size);

}  // namespace zevlon
