// A progress line on standard error for long runs at a terminal.
#pragma once

#include <chrono>

#include "cli/terminal_line.h"
#include "simulation/run_observer.h"

namespace zevlon::cli {

class TerminalProgress {
public:
    // Shows nothing unless standard error is a terminal.
    TerminalProgress();
    ~TerminalProgress();
    // Draws the line once the run has lasted a second, at most 5 times a second.
    void Update(const RunProgress& progress);
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    TerminalLine line_;
    Clock::time_point start_;
    Clock::time_point lastDrawn_;
};

}  // namespace zevlon::cli
