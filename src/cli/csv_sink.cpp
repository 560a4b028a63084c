#include "cli/csv_sink.h"

#include <cstring>

#include "platform/math_errors.h"
#include "simulation/point_csv.h"

namespace zevlon::cli {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

}  // namespace

CsvSink::CsvSink(std::FILE* out) : out_(out), buffer_(kBufferSize) {
    std::memcpy(buffer_.data(), kPointCsvHeader.data(), kPointCsvHeader.size());
    used_ = kPointCsvHeader.size();
}

CsvSink::~CsvSink() = default;

void CsvSink::OnPoints(std::span<const TrajectoryPoint> points) {
    for (const TrajectoryPoint& point : points) {
        if (buffer_.size() - used_ < kMaxPointCsvLine) Flush();
        char* const cursor = WritePointCsvLine(buffer_.data() + used_, point);
        used_ = static_cast<std::size_t>(cursor - buffer_.data());
    }
}

void CsvSink::Flush() {
    if (used_ > 0 && std::fwrite(buffer_.data(), 1, used_, out_) != used_) {
        throw Error("Cannot write the points");
    }
    used_ = 0;
}

void CsvSink::Finish() {
    Flush();
    if (std::fflush(out_) != 0) throw Error("Cannot write the points");
}

}  // namespace zevlon::cli
