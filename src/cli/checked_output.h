// Writing that reports its failure: a lost result must never look like
// success, so every write names where it went and why it failed.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zevlon::cli {

// The name of standard output in failure messages.
inline constexpr std::string_view kStandardOutput = "standard output";

// Throws zevlon::Error "Cannot write <destination>: <the reason in errno>".
[[noreturn]] void ThrowWriteFailure(std::string_view destination);

// Writes all of `text` or throws as above.
void WriteText(std::FILE* out, std::string_view text, std::string_view destination);
// Hands everything buffered to the system or throws as above.
void FlushText(std::FILE* out, std::string_view destination);
// Flushes and closes standard output, so that a failure of the last write
// (a full disk, a closed descriptor) is reported too.
void CloseStandardOutput();

}  // namespace zevlon::cli
