/*
 * Builds JSON by appending to strings. Single values are written first by JsonString, JsonNumber
 * and JsonOptionalString, then JsonArray and JsonObject join those finished pieces with ", " and
 * never look inside them. A raw text handed over as a value would therefore land in the document
 * unquoted. Empty optionals and non-finite numbers come out as null, so a member stays present
 * when it has no value.
 */
#include "cli/json_text.h"

#include <cmath>

#include "cli/terminal_text.h"
#include "numeric/number_text.h"

namespace zevlon::cli {
namespace {

void AppendCodeEscape(std::string& out, std::uint32_t code) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(code >> shift) & 0x0F];
}

void AppendControl(std::string& out, std::uint32_t code) {
    switch (code) {
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            AppendCodeEscape(out, code);
    }
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    SplitText(text, [&out](std::string_view bytes, TextPiece piece, std::uint32_t code) {
        if (piece == TextPiece::Control) {
            AppendControl(out, code);
        } else if (piece == TextPiece::Invalid) {
            AppendCodeEscape(out, 0xFFFD);
        } else if (bytes == "\"" || bytes == "\\") {
            out += '\\';
            out += bytes;
        } else {
            out += bytes;
        }
    });
    out += '"';
    return out;
}

std::string JsonNumber(double value) { return std::isfinite(value) ? ShortestText(value) : std::string(kJsonNull); }

std::string JsonNumber(const std::optional<double>& value) {
    return value ? JsonNumber(*value) : std::string(kJsonNull);
}

std::string JsonOptionalString(const std::optional<std::string>& text) {
    return text ? JsonString(*text) : std::string(kJsonNull);
}

std::string JsonArray(std::span<const std::string> values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        out += values[i];
    }
    return out + "]";
}

// The key is quoted and escaped here, the value is not. A key added twice appears twice.
JsonObject& JsonObject::Add(std::string_view key, std::string_view value) {
    if (!members_.empty()) members_ += ", ";
    members_ += JsonString(key);
    members_ += ": ";
    members_ += value;
    return *this;
}

JsonObject& JsonObject::AddAll(const JsonObject& other) {
    // A comma is due only when both sides have members; with either one empty it would stand
    // alone, which JSON does not allow.
    if (!members_.empty() && !other.members_.empty()) members_ += ", ";
    members_ += other.members_;
    return *this;
}

}  // namespace zevlon::cli
