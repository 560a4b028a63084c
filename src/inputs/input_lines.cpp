/*
 * Cuts bytes from a descriptor, or a text in memory, into lines. Next takes pieces off pending_, a
 * view into buffer_ or into the caller's text, and calls Refill once it is used up. Refill
 * overwrites the buffer, so it may run only when pending_ is empty; a line that spans buffers
 * survives because its pieces are copied into the caller's string.
 */
#include "inputs/input_lines.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "inputs/input_file_error.h"

namespace zevlon {
namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

}  // namespace

InputLines InputLines::File(const std::string& path) {
    // A folder opens too, and fails on its first read ("Is a directory").
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw InputFileError::FromErrno(path, errno);
    try {
        return InputLines(descriptor, true, path);
    } catch (...) {
        // A constructor that throws runs no destructor, so a failed buffer allocation would leak
        // the descriptor without this.
        close(descriptor);
        throw;
    }
}

InputLines InputLines::StandardInput() { return InputLines(STDIN_FILENO, false, "standard input"); }

InputLines InputLines::Opened(int descriptor, std::string fileName) {
    try {
        return InputLines(descriptor, true, std::move(fileName));
    } catch (...) {
        close(descriptor);
        throw;
    }
}

InputLines::InputLines(std::string_view text, std::string fileName) : fileName_(std::move(fileName)), pending_(text) {}

InputLines::InputLines(int descriptor, bool owned, std::string fileName)
    : descriptor_(descriptor),
      owned_(owned),
      fileName_(std::move(fileName)),
      buffer_(std::make_unique<char[]>(kBufferBytes)) {}

InputLines::~InputLines() {
    if (owned_) close(descriptor_);
}

bool InputLines::Refill() {
    // A text in memory has no descriptor: what pending_ held at the start is all there is.
    if (descriptor_ < 0 || ended_) return false;
    for (;;) {
        const ssize_t count = read(descriptor_, buffer_.get(), kBufferBytes);
        if (count >= 0) {
            pending_ = {buffer_.get(), static_cast<std::size_t>(count)};
            ended_ = count == 0;
            return !ended_;
        }
        if (errno == EINTR) continue;
        // Standard input left non-blocking by whoever shares it: wait for it.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd ready{.fd = descriptor_, .events = POLLIN, .revents = 0};
            // The result is not needed, since the repeated read reports any error itself.
            poll(&ready, 1, -1);
            continue;
        }
        throw InputFileError::FromErrno(fileName_, errno);
    }
}

bool InputLines::Next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (pending_.empty() && !Refill()) {
            // A last line without "\n" is still returned, while a final "\n" does not add an empty
            // line after it.
            if (!any) return false;
            break;
        }
        any = true;
        const std::size_t end = pending_.find('\n');
        const std::string_view piece = pending_.substr(0, end);
        pending_.remove_prefix(end == std::string_view::npos ? pending_.size() : end + 1);
        // Room for the "\r" of "\r\n" and one byte more, to tell a line too long.
        line.append(piece.substr(0, std::min(piece.size(), kMaxInputLineBytes + 2 - line.size())));
        // The rest of the long line stays unread, which is enough because the length check below
        // then throws.
        if (line.size() > kMaxInputLineBytes + 1) break;
        if (end != std::string_view::npos) break;
    }
    ++lineNumber_;
    // Comes before the length check: 65536 bytes and a "\r" pass, while 65538 bytes stay too long
    // even with one removed.
    if (line.ends_with('\r')) line.pop_back();
    if (line.size() > kMaxInputLineBytes) {
        throw InputFileError(fileName_, lineNumber_, "строка длиннее " + std::to_string(kMaxInputLineBytes) + " байт");
    }
    return true;
}

}  // namespace zevlon
