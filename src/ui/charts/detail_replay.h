// Finer points for a zoomed chart: a replay of the accepted pass (a pure
// function of the inputs and the step count) on a thread of its own,
// recording into a bounded store whose cells fit the chart's view. One replay
// a chart at a time: a newer view replaces an older one, and a new START, NEW
// or a cancel drops the one in flight, whose points are then never shown.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "chart/detail_recorder.h"
#include "ui/charts/detail_recording.h"

namespace zevlon {

class ChartWidget;

class DetailReplay : public QObject {
    Q_OBJECT
public:
    // A failure of a replay's own (it meets no floating-point fault: the
    // pass it repeats completed) goes to `failed` on the GUI thread.
    using FailureHandler = std::function<void(std::exception_ptr)>;

    // What the chart plots, asked at each replay (the time chart's quantity
    // may change between runs).
    using CoordinatesSource = std::function<ChartCoordinates()>;
    DetailReplay(ChartWidget& chart, CoordinatesSource coordinates, std::uint32_t rgb, FailureHandler failed);
    ~DetailReplay() override;  // cancels and waits

    // The pass the chart's points come from; drops a replay of another.
    void SetSource(const ReplaySource& source);
    // NEW: no pass to replay.
    void ClearSource();
    // A START began: the replay in flight is dropped and views asked for
    // meanwhile wait for the START's end, which calls Resume.
    void Hold();
    void Resume();

    bool Running() const { return thread_.joinable() && !finished_; }

private:
    struct Job;
    void Serve(const ViewBox& view);
    void Launch(const ViewBox& view);
    void Stop();
    void ReportProgress();
    void Finish(std::uint64_t generation, const ViewBox& view, std::shared_ptr<Job> job);

    ChartWidget& chart_;
    CoordinatesSource coordinates_;
    std::uint32_t rgb_;
    FailureHandler failed_;
    std::optional<ReplaySource> source_;
    bool held_ = false;
    std::optional<ViewBox> deferred_;

    std::uint64_t generation_ = 0;
    std::thread thread_;
    std::shared_ptr<Job> job_;
    bool finished_ = true;
    QTimer progressTimer_;
};

}  // namespace zevlon
