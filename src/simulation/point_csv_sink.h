// The one writer of the points CSV (the header and the lines of point_csv.h),
// for every file of points the batch tool and the window write. The pass
// only copies its points into chunks; formatter threads turn chunks into
// text side by side (lines are independent) and whichever holds the oldest
// finished chunk writes it, so the text is byte for byte the same with any
// number of formatters, none included (then the pass formats each chunk
// itself). Memory stays at a few chunks whatever the pass's length.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "simulation/point_chunk_ring.h"
#include "simulation/point_csv.h"

namespace zevlon {

// Where the text goes. Write and Flush throw the destination's own failure,
// whose message names it; they are called from one thread at a time, not
// always the same one.
class TextOutput {
public:
    virtual ~TextOutput() = default;
    virtual void Write(std::string_view text) = 0;
    virtual void Flush() {}
};

// A formatter for every core the process may use but the one its pass runs
// on: one more would take turns with the pass, which the run waits for, and
// the pass helps them when they fall behind. None on a single core.
int FormattersBesideThePass();

class PointCsvSink : public PointChunkRing {
public:
    // Writes the columns' header at once to `out`, which must outlive this.
    // Uses up to `formatters` threads; the calling thread formats too when
    // they fall behind, and everything with none to be had.
    // Chunks of fewer points than the default only make the ring turn more
    // often (a test's small fixtures meet every case of it).
    static constexpr std::size_t kChunkPoints = 16384;
    PointCsvSink(TextOutput& out, int formatters, PointCsvColumns columns = {}, std::size_t chunkPoints = kChunkPoints);
    ~PointCsvSink() override;  // stops the formatters; unwritten points are dropped
    PointCsvSink(const PointCsvSink&) = delete;
    PointCsvSink& operator=(const PointCsvSink&) = delete;

    // Waits until every point is written and flushed; rethrows a failure.
    void Finish() override;

private:
    // A chunk's lines, allocated on first use.
    struct Text {
        std::vector<char> bytes;
        std::size_t size = 0;
        bool formatted = false;
    };

    Text& TextOf(std::uint64_t sequence) { return texts_[sequence % texts_.size()]; }
    std::uint64_t Retired() const override { return written_; }
    void OnPublished(std::unique_lock<std::mutex>& lock) override;
    void Work();
    // Under the lock: formats the oldest chunk no one has taken, then writes
    // what is ready.
    void FormatOldest(std::unique_lock<std::mutex>& lock);
    void Format(const Chunk& chunk, Text& text) const;
    // Under the lock: writes the finished chunks in order unless another
    // thread already does.
    void WriteInOrder(std::unique_lock<std::mutex>& lock);
    // Under the lock.
    void FailAll(std::exception_ptr failure);

    TextOutput& out_;
    const PointCsvColumns columns_;
    std::vector<Text> texts_;
    std::uint64_t helpFrom_;     // chunks waiting for a formatter that make the producer format one
    std::uint64_t taken_ = 0;    // chunks a formatter has taken
    std::uint64_t written_ = 0;  // chunks written, in order
    bool writing_ = false;
    bool stopping_ = false;
    std::condition_variable work_;  // a chunk to format, a failure, or the end
    std::vector<std::thread> formatters_;
};

}  // namespace zevlon
