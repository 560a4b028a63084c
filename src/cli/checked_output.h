// Writing that reports its failure: a lost result must never look like
// success, so every write names where it went and why it failed.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zevlon::cli {

// The names of the standard streams in failure messages.
inline constexpr std::string_view kStandardOutput = "standard output";
inline constexpr std::string_view kStandardError = "standard error";

// Throws zevlon::Error "Cannot write <destination>: <the reason in errno>".
[[noreturn]] void ThrowWriteFailure(std::string_view destination);

// Writes all of `text` or throws as above.
void WriteText(std::FILE* out, std::string_view text, std::string_view destination);
// Hands everything buffered to the system or throws as above.
void FlushText(std::FILE* out, std::string_view destination);
// Where a run's result goes: standard output, or standard error when
// standard output holds the points alone (--points-only).
struct ResultStream {
    std::FILE* File = stdout;
    std::string_view Destination = kStandardOutput;

    void Write(std::string_view text) const { WriteText(File, text, Destination); }
    void Flush() const { FlushText(File, Destination); }
};

// Flushes and closes standard output, so that a failure of the last write
// (a full disk, a closed descriptor) is reported too.
void CloseStandardOutput();

}  // namespace zevlon::cli
