// JSON text (RFC 8259) for --json: strings, numbers as the shortest text that
// reads back to the same double, and objects and arrays built of them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zevlon::cli {

inline constexpr std::string_view kJsonNull = "null";

// A JSON string of `text`: '"' and '\' escaped, the control characters
// EscapeControls escapes (C0, DEL, C1, the bidirectional controls) written
// \uXXXX, so the document shown on a terminal cannot drive it either, and
// each byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string JsonString(std::string_view text);
// ShortestText; null for an infinity or a NaN, which JSON has no number for.
std::string JsonNumber(double value);
std::string JsonNumber(const std::optional<double>& value);
inline std::string JsonNumber(std::int64_t value) { return std::to_string(value); }
std::string JsonOptionalString(const std::optional<std::string>& text);
// "[a, b]" of values already written as JSON.
std::string JsonArray(std::span<const std::string> values);

// An object's members in the order added, each value already JSON.
class JsonObject {
public:
    JsonObject& Add(std::string_view key, std::string_view value);
    // `other`'s members after these.
    JsonObject& AddAll(const JsonObject& other);
    bool Empty() const { return members_.empty(); }
    // "{"key": value, ...}"
    std::string Text() const { return "{" + members_ + "}"; }

private:
    std::string members_;
};

}  // namespace zevlon::cli
