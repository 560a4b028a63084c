/*
 * Redraws one line of standard error using terminal control sequences. Show does nothing off a
 * terminal, so shown_ then stays false and Clear, the destructor's call included, writes nothing
 * either.
 */
#include "cli/terminal_line.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace zevlon::cli {

TerminalLine::TerminalLine() : enabled_(isatty(STDERR_FILENO) == 1) {}

TerminalLine::~TerminalLine() { Clear(); }

void TerminalLine::Show(std::string_view text) {
    if (!enabled_) return;
    // Returns to the first column and erases to the line's end, so a shorter text leaves no tail
    // of a longer one.
    std::string line = "\r\033[K";
    line += text;
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    shown_ = true;
}

void TerminalLine::Clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace zevlon::cli
