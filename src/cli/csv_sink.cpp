/*
 * Formats points into one buffer and writes it out when the next line might not fit; Finish writes
 * the rest and flushes the stream.
 */
#include "cli/csv_sink.h"

#include <cstring>
#include <utility>

#include "cli/checked_output.h"
#include "simulation/point_csv.h"

namespace zevlon::cli {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

}  // namespace

CsvSink::CsvSink(std::FILE* out, std::string destination, PointCsvColumns columns)
    : out_(out), destination_(std::move(destination)), columns_(std::move(columns)), buffer_(kBufferSize) {
    const std::string_view header = columns_.Header();
    std::memcpy(buffer_.data(), header.data(), header.size());
    used_ = header.size();
}

// Writes nothing, so lines still in the buffer are lost unless Finish ran.
CsvSink::~CsvSink() = default;

void CsvSink::OnPoints(std::span<const TrajectoryPoint> points) {
    for (const TrajectoryPoint& point : points) {
        // Tested before each line, since WriteLine is given no end of the buffer.
        if (buffer_.size() - used_ < columns_.MaxLine()) Flush();
        char* const cursor = columns_.WriteLine(buffer_.data() + used_, point);
        used_ = static_cast<std::size_t>(cursor - buffer_.data());
    }
}

void CsvSink::Flush() {
    WriteText(out_, {buffer_.data(), used_}, destination_);
    used_ = 0;
}

void CsvSink::Finish() {
    Flush();
    FlushText(out_, destination_);
}

}  // namespace zevlon::cli
