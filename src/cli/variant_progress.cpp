#include "cli/variant_progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace zevlon::cli {

VariantProgress::VariantProgress(std::int64_t total) : enabled_(Shown()), total_(total) {}

VariantProgress::~VariantProgress() { Clear(); }

bool VariantProgress::Shown() { return isatty(STDERR_FILENO) == 1; }

void VariantProgress::Update(std::int64_t done) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (drawn_ && now - lastDrawn_ < std::chrono::milliseconds(100) && done != total_) return;
    lastDrawn_ = now;
    std::string line = "\r\x1b[Kвариант " + std::to_string(done);
    if (total_ > 0) line += " из " + std::to_string(total_);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
}

void VariantProgress::Clear() {
    if (!drawn_) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

}  // namespace zevlon::cli
