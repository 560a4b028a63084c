#include "numeric/quoted_value.h"

namespace zevlon {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The bytes of the character at the start of `text`: a lead byte with the
// continuation bytes after it (four bytes at most, as in valid UTF-8), or any
// other byte alone.
std::size_t CharacterLength(std::string_view text) {
    std::size_t length = 1;
    if (static_cast<unsigned char>(text[0]) < 0xC0) return length;
    while (length < text.size() && length < 4 && IsContinuation(static_cast<unsigned char>(text[length]))) ++length;
    return length;
}

}  // namespace

std::string QuotedValue(std::string_view text) {
    std::string quoted = "'";
    for (std::size_t characters = 0; !text.empty(); ++characters) {
        if (characters == kQuotedCharacters) {
            quoted += "\xE2\x80\xA6";  // …
            break;
        }
        const std::size_t length = CharacterLength(text);
        if (text[0] == '\0') {
            quoted += "\\x00";
        } else {
            quoted.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    quoted += '\'';
    return quoted;
}

}  // namespace zevlon
