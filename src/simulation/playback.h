// The run's time as playback shows it: the run's seconds pass at `speed`
// times the clock's, from where it was started, paused or scrubbed to, and
// stop at the run's end. The clock is given, so that what a moment of
// playback shows follows from the clock's readings alone.
#pragma once

#include <vector>

namespace zevlon {

class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;
    // Seconds from any fixed origin, never going back.
    virtual double Seconds() const = 0;
};

class Playback {
public:
    static constexpr double kMinSpeed = 0.1;
    static constexpr double kMaxSpeed = 10;

    // A run of `duration` seconds, paused at its start, at real time.
    Playback(const PlaybackClock& clock, double duration);

    // From the end, it starts again at the beginning.
    void Play();
    void Pause();
    // Paused or playing on from `time`, held within the run.
    void Seek(double time);
    // Held within kMinSpeed and kMaxSpeed; the time shown does not jump.
    void SetSpeed(double speed);

    // The run's time now.
    double Time() const;
    // Playing and not yet at the end.
    bool Playing() const;
    double Speed() const { return speed_; }
    double Duration() const { return duration_; }

private:
    // The time shown from now on is anchor_ + (clock - since_) * speed_.
    void Anchor(double time);

    const PlaybackClock& clock_;
    double duration_;
    double speed_ = 1;
    bool playing_ = false;
    double anchor_ = 0;
    double since_ = 0;
};

// The run's times of an animation's frames at `framesPerSecond` of playback
// at `speed`: evenly from 0 to the run's end, at most a frame's worth of
// playback apart; at most `maxFrames` (at least 2), spread wider for a
// longer run.
std::vector<double> FrameTimes(double duration, double speed, double framesPerSecond, int maxFrames);

}  // namespace zevlon
