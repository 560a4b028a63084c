// "вариант 17 из 30" on standard error while a sheet runs, when it is a terminal.
#pragma once

#include <chrono>
#include <cstdint>

#include "cli/terminal_line.h"

namespace zevlon::cli {

class VariantProgress {
public:
    // Shows nothing unless standard error is a terminal; `total` 0 when unknown.
    explicit VariantProgress(std::int64_t total);
    // Whether the progress would show, before one is made.
    static bool Shown();
    // After the row `done` (1 for the first) has been written; redrawn at most 10 times a second.
    void Update(std::int64_t done);
    void Clear() { line_.Clear(); }

private:
    using Clock = std::chrono::steady_clock;
    TerminalLine line_;
    std::int64_t total_;
    Clock::time_point lastDrawn_;
};

}  // namespace zevlon::cli
