/*
 * Shows on one terminal line how many rows of a sheet are done, skipping updates that follow the
 * last drawing too closely.
 */
#include "cli/variant_progress.h"

#include <unistd.h>

#include <string>

namespace zevlon::cli {

VariantProgress::VariantProgress(std::int64_t total) : total_(total) {}

bool VariantProgress::Shown() { return isatty(STDERR_FILENO) == 1; }

void VariantProgress::Update(std::int64_t done) {
    if (!line_.Enabled()) return;
    const Clock::time_point now = Clock::now();
    // The last row is exempt from the interval, so with a known total the line ends on the full
    // count.
    if (line_.Shown() && now - lastDrawn_ < std::chrono::milliseconds(100) && done != total_) return;
    lastDrawn_ = now;
    std::string text = "вариант " + std::to_string(done);
    if (total_ > 0) text += " из " + std::to_string(total_);
    line_.Show(text);
}

}  // namespace zevlon::cli
