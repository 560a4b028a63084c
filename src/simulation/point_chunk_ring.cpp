/*
 * Copies points into the chunk numbered published_ and hands it over when full. Only the producer
 * touches that chunk, so copying takes no lock. Drain hands over the partly filled last chunk, and
 * a stored failure is rethrown on the producer's thread.
 */
#include "simulation/point_chunk_ring.h"

#include <algorithm>
#include <utility>

namespace zevlon {

PointChunkRing::PointChunkRing(std::size_t chunks, std::size_t chunkPoints)
    : chunks_(chunks), chunkPoints_(chunkPoints) {}

void PointChunkRing::OnPoints(std::span<const TrajectoryPoint> points) {
    while (!points.empty()) {
        if (!holding_) {
            std::unique_lock lock(mutex_);
            // With 8 chunks, 8 published and none retired, number 8 would overwrite number 0, so
            // the producer waits.
            room_.wait(lock, [this] { return published_ - Retired() < chunks_.size() || failure_; });
            RethrowFailure();
            holding_ = true;
            ChunkOf(published_).size = 0;
            ChunkOf(published_).points.resize(chunkPoints_);
        }
        // No consumer touches a chunk before it is published.
        Chunk& chunk = ChunkOf(published_);
        // A batch may straddle chunks: with room for 16384 and 16000 held, 1024 points split into
        // 384 and 640.
        const std::size_t n = std::min(points.size(), chunkPoints_ - chunk.size);
        std::copy_n(points.begin(), n, chunk.points.begin() + static_cast<std::ptrdiff_t>(chunk.size));
        chunk.size += n;
        points = points.subspan(n);
        if (chunk.size == chunkPoints_) Publish();
    }
}

void PointChunkRing::Publish() {
    std::unique_lock lock(mutex_);
    ++published_;
    // Cleared before OnPublished, which may throw: the chunk is already handed over.
    holding_ = false;
    OnPublished(lock);
}

void PointChunkRing::Drain() {
    if (holding_) {
        if (ChunkOf(published_).size > 0) {
            Publish();
        } else {
            holding_ = false;
        }
    }
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return Retired() == published_ || failure_; });
    RethrowFailure();
}

void PointChunkRing::Fail(std::exception_ptr failure) {
    if (!failure_) failure_ = std::move(failure);
    room_.notify_all();
}

void PointChunkRing::RethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace zevlon
