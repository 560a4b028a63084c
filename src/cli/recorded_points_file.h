// The points of one pass of a refinement, written to a regular file while
// the pass runs: a temporary file of its own beside the target, whose CSV is
// formatted on threads of its own (ParallelCsvSink). Only the accepted pass's
// file is put in place; the others are removed with their sinks. A failure
// (a full disk, a file that cannot be created) never stops the pass: the
// file is dropped at once, which frees its space, and the failure is kept for
// whoever wants this pass's points, since a pass that is not accepted must
// not fail the run.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "cli/parallel_csv_sink.h"
#include "cli/points_file.h"

namespace zevlon::cli {

class RecordedPointsFile : public TrajectorySink {
public:
    RecordedPointsFile(const std::string& path, std::int32_t stepCount);

    void OnPoints(std::span<const TrajectoryPoint> points) override;
    void Finish() override;

    bool Failed() const { return failure_ != nullptr; }
    // Puts the file in place; rethrows the failure it met, or throws
    // zevlon::Error "Cannot write file '<path>': <reason>".
    void Commit();

private:
    void Fail();

    std::unique_ptr<PointsFile> file_;
    std::unique_ptr<ParallelCsvSink> csv_;  // writes into file_
    std::exception_ptr failure_;
};

}  // namespace zevlon::cli
