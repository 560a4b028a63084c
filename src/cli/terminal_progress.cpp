#include "cli/terminal_progress.h"

#include <unistd.h>

#include <cstdio>

namespace zevlon::cli {
namespace {

constexpr auto kQuietPeriod = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

}  // namespace

TerminalProgress::TerminalProgress() : enabled_(isatty(STDERR_FILENO) == 1), start_(Clock::now()), lastDrawn_(start_) {}

TerminalProgress::~TerminalProgress() { Clear(); }

void TerminalProgress::Update(const RunProgress& progress) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < kQuietPeriod || (shown_ && now - lastDrawn_ < kRedrawInterval)) return;
    const double percent = progress.StepCount > 0 ? 100.0 * progress.StepsDone / progress.StepCount : 100.0;
    std::fprintf(stderr, "\rpass %d, %d steps: %3.0f%%   ", progress.Pass, progress.StepCount, percent);
    std::fflush(stderr);
    shown_ = true;
    lastDrawn_ = now;
}

void TerminalProgress::Clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace zevlon::cli
