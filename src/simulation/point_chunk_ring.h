// The pass's side of handing its points to other threads: the pass copies
// them into a ring of large chunks and publishes each chunk it fills; a
// chunk is filled again once every consumer is done with it, so the pass
// waits only when the consumers all fall behind, and memory stays at the
// ring's few chunks whatever the pass's length. A consumer's failure reaches
// the pass at its next batch, or at its end.
//
// The sinks built on it say what their consumers do with a chunk:
// PipelinedSink hands every chunk to each part of its inner sink, on a
// thread a part; PointCsvSink has its formatters share the chunks out and
// writes their text in order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <vector>

#include "simulation/run_observer.h"

namespace zevlon {

class PointChunkRing : public TrajectorySink {
public:
    // Blocks while no chunk is free; rethrows a consumer's failure.
    void OnPoints(std::span<const TrajectoryPoint> points) final;

protected:
    // Buffers are allocated on first use, so short passes stay small.
    struct Chunk {
        std::vector<TrajectoryPoint> points;
        std::size_t size = 0;
    };

    PointChunkRing(std::size_t chunks, std::size_t chunkPoints);

    // Chunks are counted from the start: number k lives at k % Chunks().
    std::size_t Chunks() const { return chunks_.size(); }
    Chunk& ChunkOf(std::uint64_t sequence) { return chunks_[sequence % chunks_.size()]; }
    std::size_t ChunkPoints() const { return chunkPoints_; }
    // Under the lock: the chunks published so far.
    std::uint64_t Published() const { return published_; }

    // Under the lock: how many chunks, from the first, every consumer is
    // done with.
    virtual std::uint64_t Retired() const = 0;
    // Under the lock, just after chunk Published() - 1 was published: wakes
    // the consumers. May unlock; may throw (to the pass).
    virtual void OnPublished(std::unique_lock<std::mutex>& lock) = 0;

    // Publishes a partly filled chunk, then waits until every chunk is
    // retired; rethrows a failure.
    void Drain();
    // Under the lock, by a consumer that retired a chunk.
    void RoomMade() { room_.notify_one(); }
    // Under the lock: the first failure is the one reported; the pass stops
    // waiting for room. The consumers' own waits are the caller's to wake.
    void Fail(std::exception_ptr failure);
    bool Failed() const { return failure_ != nullptr; }
    // Under the lock.
    void RethrowFailure();

    std::mutex mutex_;

private:
    void Publish();

    std::vector<Chunk> chunks_;
    std::size_t chunkPoints_;
    bool holding_ = false;  // the pass fills ChunkOf(published_)
    std::uint64_t published_ = 0;
    std::exception_ptr failure_;
    std::condition_variable room_;  // a chunk retired, or a failure
};

}  // namespace zevlon
