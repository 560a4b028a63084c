/*
 * Replays a known run and records the points one chart view needs. RecordDetail ties a PointRoute
 * to a destination whose sink turns each batch into the chart's coordinates and passes it to a
 * DetailRecorder. RecordingObserver reports a satisfied recorder as a cancel request, so a
 * RunCancelled can mean success as well as a real cancel. StepsToRecord works out from the view
 * how many of the run's steps matter to it.
 */
#include "ui/charts/detail_recording.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "simulation/energy.h"
#include "simulation/point_route.h"
#include "simulation/run_errors.h"

namespace zevlon {

namespace {

// Counted in doubles, so that StridedPoints can step from one point's field to the same field of
// the next.
constexpr std::size_t kStride = sizeof(TrajectoryPoint) / sizeof(double);
static_assert(sizeof(TrajectoryPoint) == kStride * sizeof(double));

bool IsTimeChart(ChartCoordinates coordinates) { return coordinates != ChartCoordinates::PositionVelocity; }

// Each step's point as the chart plots it, read straight out of the batch
// (energies are computed into a buffer that grows to the largest batch once).
class DetailSink : public TrajectorySink {
public:
    DetailSink(DetailRecorder& recorder, ChartCoordinates coordinates, const ModelParams& params)
        : recorder_(recorder), coordinates_(coordinates), params_(params) {}

    void OnPoints(std::span<const TrajectoryPoint> points) override {
        if (points.empty()) return;
        const TrajectoryPoint& first = points.front();
        switch (coordinates_) {
            case ChartCoordinates::TimePosition:
                return recorder_.Add(StridedPoints{&first.T, &first.Z, kStride, points.size()});
            case ChartCoordinates::TimeVelocity:
                return recorder_.Add(StridedPoints{&first.T, &first.V, kStride, points.size()});
            case ChartCoordinates::PositionVelocity:
                return recorder_.Add(StridedPoints{&first.Z, &first.V, kStride, points.size()});
            case ChartCoordinates::TimeEnergy:
                return AddEnergies(points);
        }
    }

private:
    // As the chart's own store gets them: beyond the double range the
    // range's end, since a store takes finite values only.
    void AddEnergies(std::span<const TrajectoryPoint> points) {
        constexpr double kDoubleMax = std::numeric_limits<double>::max();
        // Time and energy lie in turn, read with a stride of 2: point 3 has its time at index 6
        // and its energy at 7. The next batch overwrites them.
        energies_.resize(2 * points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            energies_[2 * i] = points[i].T;
            const double energy = MechanicalEnergy(params_, points[i].Z, points[i].V);
            energies_[2 * i + 1] = std::clamp(energy, -kDoubleMax, kDoubleMax);
        }
        recorder_.Add(StridedPoints{energies_.data(), energies_.data() + 1, 2, points.size()});
    }

    DetailRecorder& recorder_;
    ChartCoordinates coordinates_;
    ModelParams params_;
    std::vector<double> energies_;
};

// The route's destination for one view: its one sink records into the
// recorder held here, which outlives the sink when the replay stops early.
class DetailDestination : public PointDestination {
public:
    // The phase portrait is thinned as a path in insertion order, because its x is z, which can
    // turn back.
    DetailDestination(ChartCoordinates coordinates, const ViewBox& view, std::uint32_t rgb, const ModelParams& params)
        : recorder_(IsTimeChart(coordinates) ? Thinning::TimeSeries : Thinning::Path, view, rgb,
                    IsTimeChart(coordinates) ? ValueOrder::Ascending : ValueOrder::Insertion),
          coordinates_(coordinates),
          params_(params) {}

    PointTiming Timing() const override { return PointTiming::AfterTheResults; }
    std::unique_ptr<TrajectorySink> MakeSink(int, std::int32_t) override {
        return std::make_unique<DetailSink>(recorder_, coordinates_, params_);
    }
    const DetailRecorder& Recorder() const { return recorder_; }
    PointStore TakeStore() { return recorder_.TakeStore(); }

private:
    DetailRecorder recorder_;
    ChartCoordinates coordinates_;
    ModelParams params_;
};

// Passes the caller's progress and cancel on, and ends the replay early
// once the recorder needs no more points.
class RecordingObserver : public RunObserver {
public:
    RecordingObserver(const DetailRecorder& recorder, RunObserver* outer) : recorder_(recorder), outer_(outer) {}
    void OnProgress(const RunProgress& progress) override {
        if (outer_) outer_->OnProgress(progress);
    }
    bool CancelRequested() const override { return OuterCancelled() || recorder_.Done(); }
    // Kept apart from CancelRequested so that RecordDetail can tell the caller's cancel from the
    // recorder's early end.
    bool OuterCancelled() const { return outer_ && outer_->CancelRequested(); }

private:
    const DetailRecorder& recorder_;
    // May be null: then there is no progress to pass on and no outer cancel.
    RunObserver* outer_;
};

}  // namespace

ChartCoordinates TimeChartCoordinates(TimeQuantity quantity) {
    switch (quantity) {
        case TimeQuantity::Velocity:
            return ChartCoordinates::TimeVelocity;
        case TimeQuantity::Energy:
            return ChartCoordinates::TimeEnergy;
        case TimeQuantity::Position:
            break;
    }
    return ChartCoordinates::TimePosition;
}

PointStore RecordDetail(const ReplaySource& source, ChartCoordinates coordinates, const ViewBox& view,
                        std::uint32_t rgb, RunObserver* observer) {
    // Declared before the observer and the route, which refer to it, and so destroyed after them.
    DetailDestination destination(coordinates, view, rgb, source.Params);
    RecordingObserver recording(destination.Recorder(), observer);
    PointRoute route(&destination);
    // Tells the route which run to replay, and so comes before TakePoints.
    route.Accept(source.Params, source.Settings, source.StepCount);
    try {
        route.TakePoints(&recording);
    } catch (const RunCancelled&) {
        // Stopped because nothing more was needed: complete.
        if (recording.OuterCancelled() || !destination.Recorder().Done()) throw;
    }
    return destination.TakeStore();
}

// Takes time to grow evenly with the steps. For a duration of 100, a view from 20 to 40 and a
// margin of 10, the last time needed is 50, so 1000 steps come down to 500.
std::int32_t StepsToRecord(const ReplaySource& source, ChartCoordinates coordinates, const ViewBox& view) {
    const double duration = source.Settings.Duration;
    // A phase portrait can enter the view at any step, so it needs the whole run. A zero duration
    // would be a division by zero below.
    if (!IsTimeChart(coordinates) || !(duration != 0)) return source.StepCount;
    const double margin = DetailRecorder::kMargin * (view.xHi - view.xLo);
    // A negative duration runs towards lower times, so the view's left edge is reached last: for
    // -100, a view from -40 to -20 and a margin of 10, last is -50 and the share again 0.5.
    const double last = duration > 0 ? view.xHi + margin : view.xLo - margin;
    // A view reaching past the run's end asks for all its steps, and one that lies wholly before
    // its start for a share of 0.
    const double share = std::clamp(last / duration, 0.0, 1.0);
    // Rounded up so that the step reaching the last time is included, and at least 1 even for a
    // share of 0.
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::ceil(share * source.StepCount)));
}

}  // namespace zevlon
