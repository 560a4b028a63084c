/*
 * Formats points as CSV on worker threads and writes the text in the order the points came.
 * OnPoints fills a chunk on the calling thread, Publish offers it, Work formats it and
 * WriteInOrder writes whatever is next in line. The counters keep written_ <= taken_ <= published_
 * and change under mutex_, as do the failure and the formatted flags. The first failure stops the
 * workers and is rethrown on the calling thread, so Finish must run for the last points to be
 * written and a late failure to be seen.
 */
#include "cli/parallel_csv_sink.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "cli/checked_output.h"

namespace zevlon::cli {

// Four chunks a formatter and four more: 3 formatters get 16, none get 8.
ParallelCsvSink::ParallelCsvSink(std::FILE* out, std::string destination, int formatters)
    : out_(out),
      destination_(std::move(destination)),
      chunks_(static_cast<std::size_t>(4 * std::max(formatters, 1) + 4)) {
    WriteText(out_, kPointCsvHeader, destination_);
    try {
        for (int i = 0; i < formatters; ++i) formatters_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // Fewer formatters, or none: the calling thread formats what is left.
    }
}

ParallelCsvSink::~ParallelCsvSink() {
    {
        // Chunks not yet taken are dropped: Work returns before it takes another.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& formatter : formatters_) formatter.join();
}

void ParallelCsvSink::OnPoints(std::span<const TrajectoryPoint> points) {
    while (!points.empty()) {
        if (!holding_) {
            std::unique_lock lock(mutex_);
            // A chunk is refilled only after its text is written, so a slow output holds the
            // caller here instead of letting memory grow.
            changed_.wait(lock, [this] { return published_ - written_ < chunks_.size() || failure_; });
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

void ParallelCsvSink::Publish() {
    std::unique_lock lock(mutex_);
    // Cleared before published_ moves on, or WriteInOrder could write the text of the chunk's last
    // use again.
    ChunkOf(published_).formatted = false;
    ++published_;
    holding_ = false;
    if (formatters_.empty()) {
        // No thread will take this chunk, so the caller does a formatter's part itself.
        ++taken_;
        lock.unlock();
        Format(ChunkOf(published_ - 1));
        lock.lock();
        ChunkOf(published_ - 1).formatted = true;
        WriteInOrder(lock);
        RethrowFailure();
        return;
    }
    lock.unlock();
    changed_.notify_all();
}

void ParallelCsvSink::Finish() {
    if (holding_) {
        if (ChunkOf(published_).size > 0) {
            Publish();
        } else {
            holding_ = false;
        }
    }
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return written_ == published_ || failure_; });
        RethrowFailure();
    }
    FlushText(out_, destination_);
}

void ParallelCsvSink::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || failure_ || taken_ < published_; });
        if (stopping_ || failure_) return;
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
            if (!failure_) failure_ = failure;
            changed_.notify_all();
            return;
        }
        chunk.formatted = true;
        WriteInOrder(lock);
    }
}

void ParallelCsvSink::Format(Chunk& chunk) {
    // Room for the longest lines, as WritePointCsvLine is given no limit; textSize marks what was
    // used.
    chunk.text.resize(kChunkPoints * kMaxPointCsvLine);
    char* cursor = chunk.text.data();
    for (std::size_t i = 0; i < chunk.size; ++i) cursor = WritePointCsvLine(cursor, chunk.points[i]);
    chunk.textSize = static_cast<std::size_t>(cursor - chunk.text.data());
}

void ParallelCsvSink::WriteInOrder(std::unique_lock<std::mutex>& lock) {
    // One thread writes at a time. If chunk 5 is formatted before chunk 4, its thread leaves, and
    // the one that finishes 4 writes 4 and then 5.
    while (!writing_ && !failure_ && written_ < published_ && ChunkOf(written_).formatted) {
        writing_ = true;
        Chunk& chunk = ChunkOf(written_);
        lock.unlock();
        std::exception_ptr failure;
        try {
            WriteText(out_, {chunk.text.data(), chunk.textSize}, destination_);
        } catch (...) {
            // Kept, since an exception that left a formatter's thread would end the program.
            failure = std::current_exception();
        }
        lock.lock();
        writing_ = false;
        if (failure) {
            failure_ = failure;
        } else {
            ++written_;
        }
        changed_.notify_all();
    }
}

void ParallelCsvSink::RethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace zevlon::cli
