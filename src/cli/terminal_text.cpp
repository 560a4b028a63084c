/*
 * Decodes text as strict UTF-8 by its bytes alone, with no locale, and rewrites what a terminal
 * should not receive. SplitText walks from the front: SequenceLength validates and measures a
 * sequence, IsControl sorts the valid ones, and the callback gets each piece in turn.
 * EscapeControls is that walk with a callback that builds a string.
 */
#include "cli/terminal_text.h"

#include <cstdint>

namespace zevlon::cli {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the start of `text`, or 0, and
// its code point in `code`.
std::size_t SequenceLength(std::string_view text, std::uint32_t& code) {
    // The text must not be empty; SplitText calls only while bytes remain.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    code = lead;
    if (lead < 0x80) return 1;
    // C0 and C1 could only start overlong forms of ASCII, and F5 and above only code points past
    // U+10FFFF, so these ranges leave them out.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else
        return 0;
    // A sequence cut off by the end of the text is invalid; the check keeps the loop within the
    // text.
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte)) return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        code = (code << 6) | (byte & 0x3F);
    }
    // Indexed by length: the smallest code point that needs so many bytes. E0 80 AF decodes to
    // 0x2F, below 0x800, and is refused as overlong; ED A0 80 is the surrogate 0xD800.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Relies on a sequence already validated, so its size and raw bytes are enough.
bool IsControl(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead < 0x20 || lead == 0x7F;
    // U+0080..U+009F: C2 80..C2 9F.
    if (sequence.size() == 2) return lead == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
    // The bidirectional embeddings, overrides and isolates (U+202A..U+202E:
    // E2 80 AA..AE; U+2066..U+2069: E2 81 A6..A9) reorder the rest of the line,
    // so a quoted argument could make a message read as something else.
    if (sequence.size() != 3 || lead != 0xE2) return false;
    const auto second = static_cast<unsigned char>(sequence[1]);
    const auto third = static_cast<unsigned char>(sequence[2]);
    return (second == 0x80 && third >= 0xAA && third <= 0xAE) || (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

// Escapes byte by byte: the control C2 9B becomes \xc2\x9b.
void AppendEscaped(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
}

}  // namespace

void SplitText(std::string_view text,
               const std::function<void(std::string_view bytes, TextPiece piece, std::uint32_t code)>& take) {
    while (!text.empty()) {
        std::uint32_t code = 0;
        const std::size_t length = SequenceLength(text, code);
        // An invalid sequence gives up one byte only, so reading resumes at the next: E2 82 41
        // yields two invalid bytes and then a shown "A".
        const std::string_view sequence = text.substr(0, length == 0 ? 1 : length);
        if (length == 0) {
            // On failure code may hold a partly decoded value, so the byte itself is passed.
            take(sequence, TextPiece::Invalid, static_cast<unsigned char>(sequence[0]));
        } else {
            take(sequence, IsControl(sequence) ? TextPiece::Control : TextPiece::Shown, code);
        }
        text.remove_prefix(sequence.size());
    }
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    // A lower bound only: each escaped byte grows to four characters.
    out.reserve(text.size());
    SplitText(text, [&out](std::string_view bytes, TextPiece piece, std::uint32_t) {
        if (piece == TextPiece::Shown) {
            out += bytes;
        } else {
            AppendEscaped(out, bytes);
        }
    });
    return out;
}

}  // namespace zevlon::cli
