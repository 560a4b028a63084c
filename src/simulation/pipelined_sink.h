// Hands a pass's points to other threads, so the pass itself only copies
// batches: filling chart stores then costs the pass almost nothing when a
// core is free for it. Each independent part of the inner sink is filled on
// a thread of its own, and gets the points in the same order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "simulation/point_chunk_ring.h"

namespace zevlon {

class PipelinedSink : public PointChunkRing {
public:
    explicit PipelinedSink(std::unique_ptr<TrajectorySink> inner);
    // Fills a sink it does not own, which must outlive it. Throws
    // std::system_error when a thread cannot start.
    explicit PipelinedSink(TrajectorySink& inner);
    ~PipelinedSink() override;  // stops the consumers; undelivered points are dropped

    // Waits until the inner sink has every point, then finishes it (once);
    // rethrows its failure.
    void Finish() override;
    // Finishes and gives the inner sink back.
    std::unique_ptr<TrajectorySink> Release();

private:
    // Large chunks, so that waking the consumers (a system call) happens
    // rarely enough to cost the pass nothing measurable.
    static constexpr std::size_t kChunkPoints = 16384;
    static constexpr std::size_t kChunks = 8;

    void StartConsumers();
    std::uint64_t Retired() const override;
    void OnPublished(std::unique_lock<std::mutex>& lock) override;
    void Consume(std::size_t part);
    void Stop();

    std::unique_ptr<TrajectorySink> owned_;
    TrajectorySink& inner_;
    std::vector<TrajectorySink*> parts_;
    std::vector<std::uint64_t> consumed_;  // chunks taken by each part
    bool stopping_ = false;
    bool innerFinished_ = false;
    std::condition_variable published_;  // a chunk to take, or the end
    std::vector<std::thread> consumers_;
};

}  // namespace zevlon
