#include "cli/csv_sink.h"

#include <charconv>
#include <cstring>
#include <utility>

#include "cli/checked_output.h"

namespace zevlon::cli {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

}  // namespace

char* FormatCsvLine(char* cursor, const TrajectoryPoint& point) {
    char* const end = cursor + kMaxCsvLine;
    cursor = std::to_chars(cursor, end, point.T).ptr;
    *cursor++ = ',';
    cursor = std::to_chars(cursor, end, point.Z).ptr;
    *cursor++ = ',';
    cursor = std::to_chars(cursor, end, point.V).ptr;
    *cursor++ = '\n';
    return cursor;
}

CsvSink::CsvSink(std::FILE* out, std::string destination)
    : out_(out), destination_(std::move(destination)), buffer_(kBufferSize) {
    std::memcpy(buffer_.data(), kCsvHeader, sizeof kCsvHeader - 1);
    used_ = sizeof kCsvHeader - 1;
}

CsvSink::~CsvSink() = default;

void CsvSink::OnPoints(std::span<const TrajectoryPoint> points) {
    for (const TrajectoryPoint& point : points) {
        if (buffer_.size() - used_ < kMaxCsvLine) Flush();
        used_ = static_cast<std::size_t>(FormatCsvLine(buffer_.data() + used_, point) - buffer_.data());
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
