#include "cli/recorded_points_file.h"

namespace zevlon::cli {
namespace {

// Shorter passes are formatted on the pass's own thread: starting formatters
// would cost them more than the formatting.
constexpr std::int32_t kFormattedAsideFrom = 40960;

int FormattersFor(std::int32_t stepCount) { return stepCount < kFormattedAsideFrom ? 0 : FormattersBesideThePass(); }

}  // namespace

RecordedPointsFile::RecordedPointsFile(const std::string& path, std::int32_t stepCount,
                                       const PointCsvColumns& columns) {
    try {
        ownFile_ = std::make_unique<PointsFile>(path);
        file_ = ownFile_.get();
        csv_ = std::make_unique<PointCsvSink>(*file_, FormattersFor(stepCount), columns);
    } catch (...) {
        Fail();
    }
}

RecordedPointsFile::RecordedPointsFile(PointsFile& file, std::int32_t stepCount, const PointCsvColumns& columns)
    : file_(&file), csv_(std::make_unique<PointCsvSink>(file, FormattersFor(stepCount), columns)) {}

void RecordedPointsFile::OnPoints(std::span<const TrajectoryPoint> points) {
    if (failure_) return;
    if (!ownFile_) return csv_->OnPoints(points);
    try {
        csv_->OnPoints(points);
    } catch (...) {
        Fail();
    }
}

void RecordedPointsFile::Finish() {
    if (failure_) return;
    if (!ownFile_) return csv_->Finish();
    try {
        csv_->Finish();
    } catch (...) {
        Fail();
    }
}

void RecordedPointsFile::Commit() {
    if (failure_) std::rethrow_exception(failure_);
    file_->Commit();
}

// Within a catch block: keeps the failure and removes the file.
void RecordedPointsFile::Fail() {
    failure_ = std::current_exception();
    csv_.reset();
    ownFile_.reset();
}

}  // namespace zevlon::cli
