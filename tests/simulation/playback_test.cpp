#include <gtest/gtest.h>

#include "simulation/playback.h"

namespace zevlon {
namespace {

struct FakeClock : PlaybackClock {
    double now = 100;
    double Seconds() const override { return now; }
};

// Positions at given clock readings through play, speed changes, pause,
// scrubbing and the end.
TEST(Playback, TimeFollowsTheClock) {
    FakeClock clock;
    Playback playback(clock, 10);
    EXPECT_FALSE(playback.Playing());
    clock.now += 5;
    EXPECT_EQ(playback.Time(), 0);  // paused at the start until played

    playback.Play();
    clock.now += 2;
    EXPECT_DOUBLE_EQ(playback.Time(), 2);
    playback.SetSpeed(0.5);  // no jump: the next seconds count half
    EXPECT_DOUBLE_EQ(playback.Time(), 2);
    clock.now += 2;
    EXPECT_DOUBLE_EQ(playback.Time(), 3);

    playback.Pause();
    clock.now += 30;
    EXPECT_DOUBLE_EQ(playback.Time(), 3);
    EXPECT_FALSE(playback.Playing());

    playback.Seek(7.5);  // scrubbing while paused stays paused
    EXPECT_DOUBLE_EQ(playback.Time(), 7.5);
    playback.SetSpeed(100);  // held at x10
    EXPECT_EQ(playback.Speed(), Playback::kMaxSpeed);
    playback.Play();
    clock.now += 0.125;
    EXPECT_DOUBLE_EQ(playback.Time(), 8.75);
    EXPECT_TRUE(playback.Playing());
    clock.now += 1;
    EXPECT_EQ(playback.Time(), 10);  // stops at the run's end
    EXPECT_FALSE(playback.Playing());

    playback.Play();  // from the end: again from the beginning
    EXPECT_EQ(playback.Time(), 0);
    playback.Seek(-3);
    EXPECT_EQ(playback.Time(), 0);
    playback.SetSpeed(0);
    EXPECT_EQ(playback.Speed(), Playback::kMinSpeed);
}

TEST(Playback, FrameTimes) {
    // 10 s at x1 and 10 frames a second: 101 frames 0.1 s apart.
    const std::vector<double> even = FrameTimes(10, 1, 10, 500);
    ASSERT_EQ(even.size(), 101u);
    EXPECT_EQ(even.front(), 0);
    EXPECT_DOUBLE_EQ(even[1], 0.1);
    EXPECT_EQ(even.back(), 10);
    // At x10 ten times fewer; capped, spread over the whole run.
    EXPECT_EQ(FrameTimes(10, 10, 10, 500).size(), 11u);
    const std::vector<double> capped = FrameTimes(1000, 1, 10, 50);
    ASSERT_EQ(capped.size(), 50u);
    EXPECT_EQ(capped.back(), 1000);
    EXPECT_DOUBLE_EQ(capped[1], 1000.0 / 49);
    EXPECT_EQ(FrameTimes(0, 1, 10, 50).size(), 2u);
}

}  // namespace
}  // namespace zevlon
