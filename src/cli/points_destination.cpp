/*
 * Tells the route when a run's points can be written and makes the sink that takes them.
 * MakeSink's recording opens a file of its own from path_, while MakeAcceptedSink's writes into
 * file_, so this object must outlive that sink.
 */
#include "cli/points_destination.h"

namespace zevlon::cli {

PointTiming PointsDestination::Timing() const {
    // Tested first because the energy column delays the points even for a file that replaces its
    // target.
    if (columns_.EnergyOf) return PointTiming::AfterTheResults;
    if (file_.ReplacesTarget()) return PointTiming::Apart;
    return file_.IsStream() ? PointTiming::Streamed : PointTiming::AfterTheResults;
}

std::unique_ptr<TrajectorySink> PointsDestination::MakeSink(int, std::int32_t stepCount) {
    return std::make_unique<RecordedPointsFile>(path_, stepCount, columns_);
}

std::unique_ptr<TrajectorySink> PointsDestination::MakeAcceptedSink(std::int32_t stepCount) {
    return std::make_unique<RecordedPointsFile>(file_, stepCount, columns_);
}

}  // namespace zevlon::cli
