// A value the user gave, as a message quotes it. A message is read in a box
// or on a terminal: a value of megabytes would freeze the one and flood the
// other, and a NUL byte would end the message where a C string ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zevlon {

// The most characters of a value a message shows.
inline constexpr std::size_t kQuotedCharacters = 80;

// `text` in single quotes: whole when it has at most kQuotedCharacters
// characters, else its first kQuotedCharacters and "…" (never a UTF-8
// sequence cut in two); a NUL written as \x00, every other byte as it is.
std::string QuotedValue(std::string_view text);

}  // namespace zevlon
