// The points of the accepted pass that a zoomed chart's view needs, as the
// chart plots them: a replay through the route of points into a
// DetailRecorder. Runs on the calling thread; DetailReplay runs it on one of
// its own.
#pragma once

#include <cstdint>

#include "chart/detail_recorder.h"
#include "chart/point_store.h"
#include "simulation/model.h"
#include "simulation/run_observer.h"
#include "ui/run/chart_store_sink.h"

namespace zevlon {

// What a chart plots of each step: the time chart one quantity against
// time, the phase portrait the velocity against the position.
enum class ChartCoordinates { TimePosition, TimeVelocity, TimeEnergy, PositionVelocity };

ChartCoordinates TimeChartCoordinates(TimeQuantity quantity);

// The accepted pass the charts show.
struct ReplaySource {
    ModelParams Params;
    RunSettings Settings;
    std::int32_t StepCount = 0;
};

// A time chart's replay ends once its times have left the view. Throws
// RunCancelled when `observer` cancels.
PointStore RecordDetail(const ReplaySource& source, ChartCoordinates coordinates, const ViewBox& view,
                        std::uint32_t rgb, RunObserver* observer = nullptr);

// The steps such a replay makes: a time chart's ends a little past the
// view's last time, so that is where its progress runs to.
std::int32_t StepsToRecord(const ReplaySource& source, ChartCoordinates coordinates, const ViewBox& view);

}  // namespace zevlon
