#include "simulation/point_csv_sink.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "simulation/concurrent_refinement.h"

namespace zevlon {

int FormattersBesideThePass() { return RefinementThreads(0, false) - 1; }

PointCsvSink::PointCsvSink(TextOutput& out, int formatters)
    : out_(out),
      chunks_(static_cast<std::size_t>(4 * std::max(formatters, 1) + 4)),
      helpFrom_(static_cast<std::uint64_t>(2 * std::max(formatters, 1) + 2)) {
    out_.Write(kPointCsvHeader);
    try {
        for (int i = 0; i < formatters; ++i) formatters_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // Fewer formatters, or none: the calling thread formats what is left.
    }
}

PointCsvSink::~PointCsvSink() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& formatter : formatters_) formatter.join();
}

void PointCsvSink::OnPoints(std::span<const TrajectoryPoint> points) {
    while (!points.empty()) {
        if (!holding_) {
            std::unique_lock lock(mutex_);
            space_.wait(lock, [this] { return published_ - written_ < chunks_.size() || failure_; });
            RethrowFailure();
            holding_ = true;
            ChunkOf(published_).size = 0;
            ChunkOf(published_).points.resize(kChunkPoints);
        }
        // No formatter touches a chunk before it is published.
        Chunk& chunk = ChunkOf(published_);
        const std::size_t n = std::min(points.size(), kChunkPoints - chunk.size);
        std::copy_n(points.begin(), n, chunk.points.begin() + static_cast<std::ptrdiff_t>(chunk.size));
        chunk.size += n;
        points = points.subspan(n);
        if (chunk.size == kChunkPoints) Publish();
    }
}

void PointCsvSink::Publish() {
    std::unique_lock lock(mutex_);
    ChunkOf(published_).formatted = false;
    ++published_;
    holding_ = false;
    // Formatters that fall behind the producer (fewer cores than they need,
    // or none at all) get its help: it formats the oldest chunk nobody has
    // taken, which also keeps it from waiting for room in the ring.
    const bool help = formatters_.empty() || published_ - taken_ >= helpFrom_;
    if (help) {
        FormatOldest(lock);
        RethrowFailure();
    }
    if (!formatters_.empty() && taken_ < published_) {
        lock.unlock();
        work_.notify_one();
    }
}

void PointCsvSink::Finish() {
    if (holding_) {
        if (ChunkOf(published_).size > 0) {
            Publish();
        } else {
            holding_ = false;
        }
    }
    {
        std::unique_lock lock(mutex_);
        space_.wait(lock, [this] { return written_ == published_ || failure_; });
        RethrowFailure();
    }
    out_.Flush();
}

void PointCsvSink::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || failure_ || taken_ < published_; });
        if (stopping_ || failure_) return;
        FormatOldest(lock);
    }
}

void PointCsvSink::FormatOldest(std::unique_lock<std::mutex>& lock) {
    Chunk& chunk = ChunkOf(taken_++);
    lock.unlock();
    std::exception_ptr failure;
    try {
        Format(chunk);
    } catch (...) {
        // Out of memory for the chunk's text: the pass fails with it at
        // its next batch, as it would have on the calling thread.
        failure = std::current_exception();
    }
    lock.lock();
    if (failure) {
        Fail(failure);
        return;
    }
    chunk.formatted = true;
    WriteInOrder(lock);
}

void PointCsvSink::Format(Chunk& chunk) {
    chunk.text.resize(kChunkPoints * kMaxPointCsvLine);
    char* cursor = chunk.text.data();
    for (std::size_t i = 0; i < chunk.size; ++i) cursor = WritePointCsvLine(cursor, chunk.points[i]);
    chunk.textSize = static_cast<std::size_t>(cursor - chunk.text.data());
}

void PointCsvSink::WriteInOrder(std::unique_lock<std::mutex>& lock) {
    while (!writing_ && !failure_ && written_ < published_ && ChunkOf(written_).formatted) {
        writing_ = true;
        Chunk& chunk = ChunkOf(written_);
        lock.unlock();
        std::exception_ptr failure;
        try {
            out_.Write({chunk.text.data(), chunk.textSize});
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        writing_ = false;
        if (failure) {
            Fail(failure);
            return;
        }
        ++written_;
        // Only the producer, or Finish, waits for room.
        space_.notify_one();
    }
}

// Under the lock: the first failure is the one reported; everybody waiting
// gives up.
void PointCsvSink::Fail(std::exception_ptr failure) {
    if (!failure_) failure_ = std::move(failure);
    work_.notify_all();
    space_.notify_all();
}

void PointCsvSink::RethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace zevlon
