// The newest request wins: a fake runner records what the policy asks of it,
// and the test decides when each run ends, so no thread and no clock is involved.
#include <gtest/gtest.h>

#include <vector>

#include "simulation/latest_run_policy.h"

namespace zevlon {
namespace {

class FakeRunner : public LatestRunPolicy::Runner {
public:
    void StartRun(RunTicket ticket) override { started.push_back(ticket); }
    void CancelRun() override { ++cancels; }
    std::vector<RunTicket> started;
    int cancels = 0;
};

using Fate = LatestRunPolicy::Fate;

TEST(LatestRunPolicy, ARequestWhileARunGoesCancelsItAndStartsOnceItHasEnded) {
    FakeRunner runner;
    LatestRunPolicy policy(runner);
    policy.Request();
    ASSERT_EQ(runner.started, (std::vector<RunTicket>{1}));

    // Twenty notches while the first run winds down: one cancel, one waiting run.
    for (int notch = 0; notch < 20; ++notch) policy.Request();
    EXPECT_EQ(runner.cancels, 1);
    EXPECT_EQ(runner.started.size(), 1u) << "a second run must not start beside the first";
    EXPECT_TRUE(policy.Superseded(1));

    // Until the first run has ended nothing changes what is shown: its end
    // (cancelled, or finished before it saw the request) starts the newest.
    policy.Finished(1);
    EXPECT_EQ(runner.started, (std::vector<RunTicket>{1, 21}));
    EXPECT_FALSE(policy.Superseded(21));
    EXPECT_EQ(policy.Finished(21), Fate::Show);
    EXPECT_FALSE(policy.Running());
    EXPECT_EQ(runner.started.size(), 2u) << "nothing was waiting";
}

TEST(LatestRunPolicy, AFinishedRunStillShowsWhileANewerOneWaits) {
    // The last finished curves stay until a newer run finishes: a run that
    // completed before it saw the cancel is the newest finished result.
    FakeRunner runner;
    LatestRunPolicy policy(runner);
    policy.Request();
    EXPECT_EQ(policy.Finished(1), Fate::Show);
    policy.Request();  // 2
    policy.Request();  // 3 cancels 2
    EXPECT_EQ(policy.Finished(2), Fate::Show);
    EXPECT_EQ(runner.started.back(), 3u);
    EXPECT_EQ(policy.Finished(3), Fate::Show);
}

TEST(LatestRunPolicy, AbandonForgetsTheWaitingRequestAndDiscardsTheRunUnderWay) {
    FakeRunner runner;
    LatestRunPolicy policy(runner);
    policy.Request();  // 1
    policy.Request();  // 2 waits
    policy.Abandon();
    EXPECT_EQ(runner.cancels, 2);
    EXPECT_TRUE(policy.Superseded(1));
    EXPECT_EQ(policy.Finished(1), Fate::Discard);
    EXPECT_EQ(runner.started, (std::vector<RunTicket>{1})) << "the waiting request was forgotten";

    policy.Request();  // a request after it is news again
    EXPECT_EQ(runner.started.back(), 3u);
    EXPECT_EQ(policy.Finished(3), Fate::Show);
}

}  // namespace
}  // namespace zevlon
