// A value quoted in a message: whole up to 80 characters, then cut between
// characters with "…"; a NUL spelled out so that no C string ends early.
#include "numeric/quoted_value.h"

#include <gtest/gtest.h>

#include <string>

namespace zevlon {
namespace {

std::string Repeated(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST(QuotedValue, CutsLongValuesBetweenCharacters) {
    const std::string kEllipsis = "\xE2\x80\xA6";
    const struct {
        const char* name;
        std::string text;
        std::string quoted;
    } cases[] = {
        {"empty", "", "''"},
        {"short", "0,5", "'0,5'"},
        {"80 characters", std::string(80, '9'), "'" + std::string(80, '9') + "'"},
        {"81 characters", std::string(81, '9'), "'" + std::string(80, '9') + kEllipsis + "'"},
        {"80 two-byte letters", Repeated("ж", 80), "'" + Repeated("ж", 80) + "'"},
        {"two-byte letters", Repeated("ж", 300), "'" + Repeated("ж", 80) + kEllipsis + "'"},
        {"four-byte characters after an odd count", "x" + Repeated("\xF0\x9F\x98\x80", 100),
         "'x" + Repeated("\xF0\x9F\x98\x80", 79) + kEllipsis + "'"},
        // Bytes that are no UTF-8 count one a character, so the cut is bounded in bytes too.
        {"continuation bytes alone", std::string(1000, '\x80'), "'" + std::string(80, '\x80') + kEllipsis + "'"},
        {"a lead byte's continuations beyond four", "\xF0" + std::string(200, '\x80'),
         "'\xF0" + std::string(3 + 79, '\x80') + kEllipsis + "'"},
        {"NUL", std::string("0.2\0x", 5), "'0.2\\x00x'"},
        {"NUL past the cut", std::string(80, '1') + std::string(1, '\0'), "'" + std::string(80, '1') + kEllipsis + "'"},
    };
    for (const auto& c : cases) EXPECT_EQ(QuotedValue(c.text), c.quoted) << c.name;
}

}  // namespace
}  // namespace zevlon
