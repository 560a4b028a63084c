#include "cli/csv_sink.h"

#include <charconv>
#include <cstring>
#include <utility>

#include "cli/checked_output.h"

namespace zevlon::cli {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// Three shortest doubles (at most 24 characters each), two commas, a newline.
constexpr std::size_t kMaxLine = 3 * 24 + 3;

}  // namespace

CsvSink::CsvSink(std::FILE* out, std::string destination)
    : out_(out), destination_(std::move(destination)), buffer_(kBufferSize) {
    static constexpr char kHeader[] = "t,z,v\n";
    std::memcpy(buffer_.data(), kHeader, sizeof kHeader - 1);
    used_ = sizeof kHeader - 1;
}

CsvSink::~CsvSink() = default;

void CsvSink::OnPoints(std::span<const TrajectoryPoint> points) {
    for (const TrajectoryPoint& point : points) {
        if (buffer_.size() - used_ < kMaxLine) Flush();
        char* cursor = buffer_.data() + used_;
        char* const end = buffer_.data() + buffer_.size();
        cursor = std::to_chars(cursor, end, point.T).ptr;
        *cursor++ = ',';
        cursor = std::to_chars(cursor, end, point.Z).ptr;
        *cursor++ = ',';
        cursor = std::to_chars(cursor, end, point.V).ptr;
        *cursor++ = '\n';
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
