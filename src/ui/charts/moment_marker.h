// One moment of the accepted run marked on both charts at once: the pointer
// over either chart picks the moment nearest it (the nearest time on z(t),
// the nearest point on the phase portrait), the arrow keys move it a step of
// the pass at a time while a chart has the focus, and playback moves it in
// time. Each chart rings the moment on its curve and shows t, z, v and E.
// The lookups are the simulation's (pass_trace.h); this only wires them to
// the charts.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <optional>

#include "simulation/model.h"
#include "simulation/pass_trace.h"

namespace zevlon {

class MainWindow;
class ChartWidget;

class MomentMarker : public QObject {
    Q_OBJECT
public:
    explicit MomentMarker(MainWindow& form);

    // The accepted run's steps; the moment is unmarked until pointed at.
    void CurvesShown(PassTrace trace, const ModelParams& params);
    // NEW: no run, no moment.
    void Cleared();

    bool HasRun() const { return !trace_.Points().empty(); }
    const PassTrace& Trace() const { return trace_; }
    std::optional<std::size_t> Index() const { return index_; }
    // Marks the step of the trace nearest time `t`; nothing without a run.
    void MarkTime(double t);
    void MarkIndex(std::size_t index);
    // Marks the same moment again, after the time chart's quantity changed.
    void Refresh();
    // No moment marked; the run stays.
    void Unmark();

signals:
    // The moment marked changed (by the pointer, a key or playback).
    void Moved(std::size_t index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PointerMoved(ChartWidget& chart);

    MainWindow& form_;
    PassTrace trace_;
    ModelParams params_;
    std::optional<std::size_t> index_;
};

// "t = 5,01; z = 0,933; v = -0,8; E = 12,3": six significant digits, the
// user's decimal separator.
QString MomentText(const TrajectoryPoint& point, double energy, const QString& decimalSeparator);

}  // namespace zevlon
