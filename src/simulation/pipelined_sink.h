// Hands a pass's points to other threads, so the pass itself only copies
// batches: filling chart stores then costs the pass almost nothing when a
// core is free for it. Each independent part of the inner sink is filled on
// a thread of its own, and gets the points in the same order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "simulation/run_observer.h"

namespace zevlon {

class PipelinedSink : public TrajectorySink {
public:
    explicit PipelinedSink(std::unique_ptr<TrajectorySink> inner);
    // Fills a sink it does not own, which must outlive it. Throws
    // std::system_error when a thread cannot start.
    explicit PipelinedSink(TrajectorySink& inner);
    ~PipelinedSink() override;  // stops the consumer; undelivered points are dropped

    // Blocks while every buffer is waiting for the consumer; rethrows a
    // failure of the inner sink.
    void OnPoints(std::span<const TrajectoryPoint> points) override;
    // Waits until the inner sink has every point, then finishes it (once);
    // rethrows its failure.
    void Finish() override;
    // Finishes and gives the inner sink back.
    std::unique_ptr<TrajectorySink> Release();

private:
    // Large buffers, so that waking the consumer (a system call) happens
    // rarely enough to cost the pass nothing measurable.
    static constexpr std::size_t kBufferPoints = 16384;
    static constexpr std::size_t kBuffers = 8;
    struct Buffer {
        std::vector<TrajectoryPoint> points = std::vector<TrajectoryPoint>(kBufferPoints);
        std::size_t size = 0;
    };

    void StartConsumers();
    void Publish();
    // Under the mutex: buffers some part has not taken yet.
    std::size_t Pending() const;

    void Consume(std::size_t part);
    void RethrowFailure();
    void Stop();

    std::unique_ptr<TrajectorySink> owned_;
    TrajectorySink& inner_;
    std::vector<TrajectorySink*> parts_;
    std::vector<Buffer> buffers_;
    // Buffers are counted from the start: number k lives in buffers_[k % kBuffers].
    std::uint64_t published_ = 0;          // handed over by the producer
    std::vector<std::uint64_t> consumed_;  // taken by each part
    bool holding_ = false;                 // the producer holds buffer number published_
    bool stopping_ = false;
    bool innerFinished_ = false;
    std::exception_ptr failure_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> consumers_;
};

}  // namespace zevlon
