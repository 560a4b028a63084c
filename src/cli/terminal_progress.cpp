/*
 * Turns the progress reports of a run into a percentage line, dropping those that come too early
 * or too soon after the last drawing. The line is erased by Clear, or by line_'s own destructor.
 */
#include "cli/terminal_progress.h"

#include <cstdio>

namespace zevlon::cli {
namespace {

constexpr auto kQuietPeriod = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

}  // namespace

TerminalProgress::TerminalProgress() : start_(Clock::now()), lastDrawn_(start_) {}

TerminalProgress::~TerminalProgress() = default;

void TerminalProgress::Update(const RunProgress& progress) {
    if (!line_.Enabled()) return;
    const Clock::time_point now = Clock::now();
    // The interval counts only while a line is shown, so the first drawing, or one after Clear,
    // need not wait for it.
    if (now - start_ < kQuietPeriod || (line_.Shown() && now - lastDrawn_ < kRedrawInterval)) return;
    // Multiplying by 100.0 first keeps the division in floating point: 50 of 200 steps gives 25. A
    // pass of no steps counts as done, which avoids dividing by zero.
    const double percent = progress.StepCount > 0 ? 100.0 * progress.StepsDone / progress.StepCount : 100.0;
    char text[80];
    std::snprintf(text, sizeof text, "pass %d, %d steps: %3.0f%%", progress.Pass, progress.StepCount, percent);
    line_.Show(text);
    lastDrawn_ = now;
}

void TerminalProgress::Clear() { line_.Clear(); }

}  // namespace zevlon::cli
