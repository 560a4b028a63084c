#include "simulation/point_csv_sink.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "simulation/concurrent_refinement.h"

namespace zevlon {

int FormattersBesideThePass() { return RefinementThreads(0, false) - 1; }

PointCsvSink::PointCsvSink(TextOutput& out, int formatters, PointCsvColumns columns, std::size_t chunkPoints)
    : PointChunkRing(static_cast<std::size_t>(4 * std::max(formatters, 1) + 4), chunkPoints),
      out_(out),
      columns_(std::move(columns)),
      texts_(Chunks()),
      helpFrom_(static_cast<std::uint64_t>(2 * std::max(formatters, 1) + 2)) {
    out_.Write(columns_.Header());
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

void PointCsvSink::OnPublished(std::unique_lock<std::mutex>& lock) {
    TextOf(Published() - 1).formatted = false;
    // Formatters that fall behind the producer (fewer cores than they need,
    // or none at all) get its help: it formats the oldest chunk nobody has
    // taken, which also keeps it from waiting for room in the ring.
    const bool help = formatters_.empty() || Published() - taken_ >= helpFrom_;
    if (help) {
        FormatOldest(lock);
        RethrowFailure();
    }
    if (!formatters_.empty() && taken_ < Published()) {
        lock.unlock();
        work_.notify_one();
    }
}

void PointCsvSink::Finish() {
    Drain();
    out_.Flush();
}

void PointCsvSink::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || Failed() || taken_ < Published(); });
        if (stopping_ || Failed()) return;
        FormatOldest(lock);
    }
}

void PointCsvSink::FormatOldest(std::unique_lock<std::mutex>& lock) {
    const std::uint64_t sequence = taken_++;
    lock.unlock();
    std::exception_ptr failure;
    try {
        Format(ChunkOf(sequence), TextOf(sequence));
    } catch (...) {
        // Out of memory for the chunk's text: the pass fails with it at
        // its next batch, as it would have on the calling thread.
        failure = std::current_exception();
    }
    lock.lock();
    if (failure) {
        FailAll(failure);
        return;
    }
    TextOf(sequence).formatted = true;
    WriteInOrder(lock);
}

void PointCsvSink::Format(const Chunk& chunk, Text& text) const {
    text.bytes.resize(ChunkPoints() * columns_.MaxLine());
    char* cursor = text.bytes.data();
    for (std::size_t i = 0; i < chunk.size; ++i) cursor = columns_.WriteLine(cursor, chunk.points[i]);
    text.size = static_cast<std::size_t>(cursor - text.bytes.data());
}

void PointCsvSink::WriteInOrder(std::unique_lock<std::mutex>& lock) {
    while (!writing_ && !Failed() && written_ < Published() && TextOf(written_).formatted) {
        writing_ = true;
        const Text& text = TextOf(written_);
        lock.unlock();
        std::exception_ptr failure;
        try {
            out_.Write({text.bytes.data(), text.size});
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        writing_ = false;
        if (failure) {
            FailAll(failure);
            return;
        }
        ++written_;
        RoomMade();
    }
}

// Everybody waiting gives up.
void PointCsvSink::FailAll(std::exception_ptr failure) {
    Fail(std::move(failure));
    work_.notify_all();
}

}  // namespace zevlon
