// Hands a pass's points to another thread, so the pass itself only copies
// batches: filling chart stores then costs the pass almost nothing when a
// core is free for it. The points arrive at the inner sink in the same order.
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
    // std::system_error when its thread cannot start.
    explicit PipelinedSink(TrajectorySink& inner);
    ~PipelinedSink() override;  // stops the consumer; undelivered points are dropped

    // Blocks while every buffer is waiting for the consumer; rethrows a
    // failure of the inner sink.
    void OnPoints(std::span<const TrajectoryPoint> points) override;
    // Waits until the inner sink has every point; rethrows its failure.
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

    void Publish();

    void Consume();
    void RethrowFailure();
    void Stop();

    std::unique_ptr<TrajectorySink> owned_;
    TrajectorySink& inner_;
    std::vector<Buffer> buffers_;
    std::size_t head_ = 0;     // the buffer the producer fills
    bool holding_ = false;     // the producer holds buffers_[head_]
    std::size_t filled_ = 0;   // buffers waiting for the consumer
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread consumer_;
};

}  // namespace zevlon
