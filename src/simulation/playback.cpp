/*
 * Run time is extrapolated from an anchor, a run time paired with the clock reading taken with it.
 * Each control call sets a new anchor, so no time is accumulated between calls. Frame times are
 * computed separately, without a clock.
 */
#include "simulation/playback.h"

#include <algorithm>
#include <cmath>

namespace zevlon {

Playback::Playback(const PlaybackClock& clock, double duration)
    : clock_(clock), duration_(std::max(0.0, duration)), since_(clock.Seconds()) {}

void Playback::Anchor(double time) {
    anchor_ = std::clamp(time, 0.0, duration_);
    since_ = clock_.Seconds();
}

void Playback::Play() {
    const double now = Time();
    Anchor(now >= duration_ ? 0 : now);
    playing_ = true;
}

void Playback::Pause() {
    Anchor(Time());
    playing_ = false;
}

void Playback::Seek(double time) { Anchor(time); }

void Playback::SetSpeed(double speed) {
    // Anchoring must precede the new speed, or Time() would apply it to seconds already elapsed: 4
    // s played at speed 1 would jump to 8 at speed 2.
    Anchor(Time());
    speed_ = std::clamp(speed, kMinSpeed, kMaxSpeed);
}

double Playback::Time() const {
    if (!playing_) return anchor_;
    return std::min(duration_, anchor_ + (clock_.Seconds() - since_) * speed_);
}

bool Playback::Playing() const { return playing_ && Time() < duration_; }

std::vector<double> FrameTimes(double duration, double speed, double framesPerSecond, int maxFrames) {
    duration = std::max(0.0, duration);
    const double natural = std::ceil(duration / (speed * (1 / framesPerSecond)));
    // For 10 s at speed 1 and 4 frames per second, natural is 40, giving 41 times; a maxFrames of
    // 21 caps it at 20 intervals of 0.5 s.
    const int intervals = static_cast<int>(std::clamp(natural, 1.0, static_cast<double>(std::max(maxFrames, 2) - 1)));
    std::vector<double> times(static_cast<std::size_t>(intervals) + 1);
    const double step = duration / intervals;
    for (int i = 0; i < intervals; ++i) times[static_cast<std::size_t>(i)] = i * step;
    times.back() = duration;
    return times;
}

}  // namespace zevlon
