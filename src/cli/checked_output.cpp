/*
 * Turns a short write, a failed flush or a failed close of a C stream into an Error that carries
 * the text of errno.
 */
#include "cli/checked_output.h"

#include <cerrno>
#include <cstring>

#include "numeric/math_errors.h"

namespace zevlon::cli {

void ThrowWriteFailure(std::string_view destination) {
    // A stream that failed earlier may have left errno at 0 by now.
    const int reason = errno != 0 ? errno : EIO;
    throw Error("Cannot write " + std::string(destination) + ": " + std::strerror(reason));
}

void WriteText(std::FILE* out, std::string_view text, std::string_view destination) {
    // Cleared so that a reason left by an earlier call is not reported for this one.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) ThrowWriteFailure(destination);
}

void FlushText(std::FILE* out, std::string_view destination) {
    errno = 0;
    // ferror also catches a write that failed before this flush.
    if (std::fflush(out) != 0 || std::ferror(out)) ThrowWriteFailure(destination);
}

void CloseStandardOutput() {
    FlushText(stdout, kStandardOutput);
    errno = 0;
    if (std::fclose(stdout) != 0) ThrowWriteFailure(kStandardOutput);
}

}  // namespace zevlon::cli
