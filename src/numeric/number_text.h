// Reading and writing numbers as the window's fields show them, with the
// decimal separator as a parameter. Nothing here depends on the process locale.
#pragma once

#include <string>
#include <string_view>

namespace zevlon {

// The whole text must be a number: optional spaces, an optional sign directly
// before the digits, digits with at most one `separator`, an optional exponent
// ("E"/"e", optional sign, digits; no digits means 0), optional spaces.
// The value is formed in extended precision, then stored as a double.
// Throws NumberTextError (not a number, or beyond the extended range) or
// OverflowError (beyond the double range); below the double range gives 0.
// The separator is one character in UTF-8, of one byte or several (the
// Arabic decimal separator U+066B is two); it must not be empty.
double TextToFloat(std::string_view text, std::string_view separator);
inline double TextToFloat(std::string_view text, char separator) { return TextToFloat(text, {&separator, 1}); }

// General format with 15 significant digits: plain for 0.0001 <= |x| < 1E15
// after rounding, otherwise scientific ("1E-5", "6,103515625E-5").
std::string FloatToText(double value, std::string_view separator);
inline std::string FloatToText(double value, char separator) { return FloatToText(value, {&separator, 1}); }

// The shortest text with "." that reads back to the same double through
// both this program's reader (TextToFloat) and a correctly rounded one
// (std::from_chars, Python's float): for files, scripts and what a user may
// copy and read again. WriteShortestDouble's text.
std::string ShortestText(double value);

// The shortest text with "." that a correctly rounded reader maps back to the
// same double, std::to_chars's: ShortestText's but for about one double in
// 10^4, whose text TextToFloat reads one unit off. For numbers only shown.
std::string ShortestDisplayText(double value);

// The text of an error box: the message with "." appended unless it is empty
// or its last character's code is that of "." or lower.
std::string MessageWithPeriod(std::string_view message);

}  // namespace zevlon
