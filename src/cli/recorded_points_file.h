// The CSV of one pass written while the pass runs, its lines formatted on
// threads of their own (PointCsvSink). A pass of a refinement that may not
// be accepted writes a file of its own beside the target, unnamed until put
// in place: only the accepted pass's is, the others go with their sinks. A
// failure there (a full disk, a file that cannot be created) never stops the
// pass: the file is dropped at once, which frees its space, and the failure
// is kept for whoever wants this pass's points, since a pass that is not
// accepted must not fail the run. A pass sure to be accepted (a fixed pass,
// a replay) writes into the file opened before the run, and a failure ends
// it.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "cli/points_file.h"
#include "simulation/point_csv_sink.h"

namespace zevlon::cli {

class RecordedPointsFile : public TrajectorySink {
public:
    // A pass that may not be accepted: a file of its own for `path`.
    RecordedPointsFile(const std::string& path, std::int32_t stepCount, const PointCsvColumns& columns);
    // A pass sure to be accepted, into `file`, which must outlive this.
    RecordedPointsFile(PointsFile& file, std::int32_t stepCount, const PointCsvColumns& columns);

    void OnPoints(std::span<const TrajectoryPoint> points) override;
    void Finish() override;

    bool Failed() const { return failure_ != nullptr; }
    // Puts the file in place; rethrows the failure it met, or throws
    // zevlon::Error "Cannot write file '<path>': <reason>".
    void Commit();

private:
    void Fail();

    std::unique_ptr<PointsFile> ownFile_;
    PointsFile* file_ = nullptr;
    std::unique_ptr<PointCsvSink> csv_;  // writes into file_
    std::exception_ptr failure_;
};

}  // namespace zevlon::cli
