// Where --points sends the points of a run, as the route of points sees it
// (simulation/point_route.h): the target is opened before the run; a file
// that replaces its target takes recordings of every pass that may be
// accepted, each in a file of its own; a FIFO or a device takes a fixed
// pass's points as it runs; standard output, and a file written in place,
// take them after the result lines, and so does the energy column anywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "cli/points_file.h"
#include "cli/recorded_points_file.h"
#include "simulation/point_csv.h"
#include "simulation/point_route.h"

namespace zevlon::cli {

class PointsDestination : public PointDestinationOf<RecordedPointsFile> {
public:
    // Throws zevlon::Error "Cannot create file '<path>': <reason>".
    PointsDestination(const std::string& path, PointCsvColumns columns)
        : path_(path), columns_(std::move(columns)), file_(path) {}

    PointTiming Timing() const override;
    std::unique_ptr<TrajectorySink> MakeSink(int pass, std::int32_t stepCount) override;
    std::unique_ptr<TrajectorySink> MakeAcceptedSink(std::int32_t stepCount) override;
    // Puts the route's points in place; throws zevlon::Error "Cannot write
    // <destination>: <reason>".
    static void Commit(std::unique_ptr<TrajectorySink> points) { Own(std::move(points))->Commit(); }

protected:
    bool Complete(const RecordedPointsFile& recording) const override { return !recording.Failed(); }

private:
    std::string path_;
    PointCsvColumns columns_;
    PointsFile file_;
};

}  // namespace zevlon::cli
