/*
 * Runs one consumer thread for each independent part of the inner sink, all reading the same
 * chunks. The pass publishes; each consumer walks the sequence at its own pace, counted in
 * consumed_, and the slowest count decides when a chunk may be refilled. mutex_ guards the counts
 * and stopping_, while points are delivered outside it.
 */
#include "simulation/pipelined_sink.h"

#include <algorithm>

namespace zevlon {

PipelinedSink::PipelinedSink(std::unique_ptr<TrajectorySink> inner)
    : PointChunkRing(kChunks, kChunkPoints), owned_(std::move(inner)), inner_(*owned_) {
    StartConsumers();
}

PipelinedSink::PipelinedSink(TrajectorySink& inner) : PointChunkRing(kChunks, kChunkPoints), inner_(inner) {
    StartConsumers();
}

PipelinedSink::~PipelinedSink() { Stop(); }

void PipelinedSink::StartConsumers() {
    parts_ = inner_.IndependentParts();
    consumed_.assign(parts_.size(), 0);
    try {
        for (std::size_t part = 0; part < parts_.size(); ++part) {
            consumers_.emplace_back([this, part] { Consume(part); });
        }
    } catch (...) {
        // A throwing constructor skips this class's destructor, and destroying a joinable thread
        // terminates the program, so those already started are joined here.
        Stop();
        throw;
    }
}

std::uint64_t PipelinedSink::Retired() const { return *std::min_element(consumed_.begin(), consumed_.end()); }

void PipelinedSink::OnPublished(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    published_.notify_all();
}

void PipelinedSink::Finish() {
    Drain();
    // Every point has arrived: a sink that works in the background finishes
    // that work now, once, as the pass would have it do without the pipeline.
    if (!innerFinished_) {
        // Set before the call, so a Finish that throws is not run again.
        innerFinished_ = true;
        inner_.Finish();
    }
}

std::unique_ptr<TrajectorySink> PipelinedSink::Release() {
    // Must precede Stop, after which consumers leave even with chunks undelivered.
    Finish();
    Stop();
    return std::move(owned_);
}

void PipelinedSink::Consume(std::size_t part) {
    std::unique_lock lock(mutex_);
    for (;;) {
        published_.wait(lock, [&] { return consumed_[part] < Published() || stopping_; });
        if (stopping_) return;
        // Stays readable without the lock: this part's count has not moved yet, so Retired cannot
        // pass the chunk.
        const Chunk& chunk = ChunkOf(consumed_[part]);
        lock.unlock();
        try {
            parts_[part]->OnPoints(std::span<const TrajectoryPoint>(chunk.points.data(), chunk.size));
        } catch (...) {
            lock.lock();
            // Reaches the pass at its next batch or at its end.
            Fail(std::current_exception());
            return;
        }
        lock.lock();
        ++consumed_[part];
        RoomMade();
    }
}

void PipelinedSink::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    published_.notify_all();
    for (std::thread& consumer : consumers_) consumer.join();
    consumers_.clear();
}

}  // namespace zevlon
