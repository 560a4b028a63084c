/*
 * Checks that a sink which passes its points on to another thread loses, repeats and reorders
 * nothing, and that errors over there come back to the caller. Feed plays the part of a pass and
 * Collecting that of the slow store behind the pipeline. The sink is tried both owning its inner
 * sink and borrowing one that splits into independent parts, and it must also shut down when it is
 * never finished.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "simulation/pipelined_sink.h"

namespace zevlon {
namespace {

struct Collecting : TrajectorySink {
    std::vector<double> times;
    // Never reached by default. Otherwise the sink throws once it holds this many points, keeping
    // those of the same batch that came before.
    std::size_t failAt = SIZE_MAX;
    std::vector<std::size_t> finishedAt;  // the points it had at each Finish
    void Finish() override { finishedAt.push_back(times.size()); }
    void OnPoints(std::span<const TrajectoryPoint> points) override {
        for (const TrajectoryPoint& point : points) {
            if (times.size() == failAt) throw std::runtime_error("store failed");
            times.push_back(point.T);
        }
    }
};

// The times count up from 0, so a point's index is its expected time and a gap or swap shows at
// once. The last batch may be shorter than 1000.
void Feed(TrajectorySink& sink, int count) {
    std::vector<TrajectoryPoint> batch;
    for (int i = 0; i < count; ++i) {
        batch.push_back({static_cast<double>(i), 0, 0});
        if (batch.size() == 1000 || i + 1 == count) {
            sink.OnPoints(batch);
            batch.clear();
        }
    }
}

TEST(PipelinedSink, DeliversEveryPointInOrder) {
    PipelinedSink sink(std::make_unique<Collecting>());
    Feed(sink, 200000);
    sink.Finish();
    // Gives the inner sink back to the test, which may then read it from this thread.
    std::unique_ptr<TrajectorySink> inner = sink.Release();
    const auto& times = static_cast<Collecting&>(*inner).times;
    // Finished once, with every point, though Release finishes too.
    EXPECT_EQ(static_cast<Collecting&>(*inner).finishedAt, std::vector<std::size_t>{200000});
    ASSERT_EQ(times.size(), 200000u);
    for (std::size_t i = 0; i < times.size(); ++i) ASSERT_EQ(times[i], static_cast<double>(i));
}

// Two parts, each on a thread of its own, and the second one failing.
struct TwoParts : TrajectorySink {
    Collecting first, second;
    // With independent parts the pipeline must fill these directly and never the sink that holds
    // them.
    void OnPoints(std::span<const TrajectoryPoint>) override { FAIL() << "filled as a whole"; }
    std::vector<TrajectorySink*> IndependentParts() override { return {&first, &second}; }
};

TEST(PipelinedSink, FillsEachIndependentPartWithEveryPointInOrder) {
    TwoParts parts;
    {
        // Borrows the parts, so they outlive it; the scope ends the pipeline before they are read
        // and used again.
        PipelinedSink sink(parts);
        Feed(sink, 300000);
        sink.Finish();
    }
    for (const Collecting* part : {&parts.first, &parts.second}) {
        ASSERT_EQ(part->times.size(), 300000u);
        for (std::size_t i = 0; i < part->times.size(); ++i) ASSERT_EQ(part->times[i], static_cast<double>(i));
    }
    parts.second.failAt = 7000;
    // Needed for the failure to happen: with 300000 points still held, the count would never equal
    // 7000.
    parts.second.times.clear();
    PipelinedSink failing(parts);
    EXPECT_THROW(
        {
            Feed(failing, 400000);
            failing.Finish();
        },
        std::runtime_error);
}

TEST(PipelinedSink, AFailureOfTheInnerSinkReachesThePass) {
    auto inner = std::make_unique<Collecting>();
    inner->failAt = 5000;
    PipelinedSink sink(std::move(inner));
    // The error arises on the consumer's side, so it may surface in a later OnPoints or only in
    // Finish; both are inside the expectation.
    EXPECT_THROW(
        {
            Feed(sink, 400000);
            sink.Finish();
        },
        std::runtime_error);
}

// There is nothing to assert: a destructor that waited for a Finish would hang the test.
TEST(PipelinedSink, DroppingItUnfinishedStopsTheConsumer) {
    PipelinedSink sink(std::make_unique<Collecting>());
    Feed(sink, 50000);
}

}  // namespace
}  // namespace zevlon
