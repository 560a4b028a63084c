/*
 * Keeps one index into the run's trace and marks that step on both charts. Pointer moves, arrow
 * keys and MarkTime each turn their input into an index and end in MarkIndex, which builds the
 * readout, sets the moment on both charts and emits Moved when the index differs from the last.
 * CurvesShown has to supply a trace first; without one these inputs mark nothing.
 */
#include "ui/charts/moment_marker.h"

#include <QKeyEvent>

#include "chart/chart_widget.h"
#include "simulation/energy.h"
#include "ui/charts/plane_aids.h"
#include "ui/form/main_window.h"

namespace zevlon {

namespace {

// The 'g' format keeps six significant digits and turns to an exponent for large values: with a
// comma, 1234567 reads 1,23457e+06.
QString Number(double value, const QString& separator) {
    QString text = QString::number(value, 'g', 6);
    text.replace(QLatin1Char('.'), separator);
    return text;
}

double TimeChartValue(TimeQuantity quantity, const TrajectoryPoint& point, double energy) {
    switch (quantity) {
        case TimeQuantity::Position:
            return point.Z;
        case TimeQuantity::Velocity:
            return point.V;
        case TimeQuantity::Energy:
            return energy;
    }
    return point.Z;
}

}  // namespace

QString MomentText(const TrajectoryPoint& point, double energy, const QString& decimalSeparator) {
    // One arg call with all four texts fills the places in a single pass, so no inserted text is
    // searched for places again.
    return QStringLiteral("t = %1; z = %2; v = %3; E = %4")
        .arg(Number(point.T, decimalSeparator), Number(point.Z, decimalSeparator), Number(point.V, decimalSeparator),
             Number(energy, decimalSeparator));
}

MomentMarker::MomentMarker(MainWindow& form) : QObject(&form), form_(form) {
    for (ChartWidget* chart : {form_.Chart1, form_.Chart2}) {
        connect(chart, &ChartWidget::PointerMoved, this, [this, chart] { PointerMoved(*chart); });
        chart->installEventFilter(this);
    }
}

void MomentMarker::CurvesShown(PassTrace trace, const ModelParams& params) {
    trace_ = std::move(trace);
    params_ = params;
    // The old index belongs to the replaced trace and could lie past the end of the new one.
    Unmark();
}

void MomentMarker::Cleared() {
    trace_ = PassTrace();
    Unmark();
}

void MomentMarker::Unmark() {
    index_.reset();
    form_.Chart1->SetMoment(std::nullopt);
    form_.Chart2->SetMoment(std::nullopt);
}

void MomentMarker::PointerMoved(ChartWidget& chart) {
    const std::optional<OverlayPoint> at = chart.PointerData();
    // With no pointer position the present mark stays where it is.
    if (!HasRun() || !at) return;
    if (&chart == form_.Chart1) {
        MarkIndex(NearestInTime(trace_.Points(), at->x));
    } else {
        // z and v have different units, so the search is also given the pixels that one unit of
        // each covers.
        const OverlayPoint scale = chart.PixelsPerUnit();
        MarkIndex(NearestOnPlane(trace_.Points(), at->x, at->y, scale.x, scale.y));
    }
}

void MomentMarker::MarkTime(double t) {
    if (HasRun()) MarkIndex(NearestInTime(trace_.Points(), t));
}

void MomentMarker::MarkIndex(std::size_t index) {
    if (!HasRun()) return;
    index = StepAlong(trace_.Points(), index, 0);
    const TrajectoryPoint& point = trace_.Points()[index];
    const double energy = MechanicalEnergy(params_, point.Z, point.V);
    const QString text = MomentText(point, energy, QString::fromStdString(form_.DecimalSeparator()));
    form_.Chart1->SetMoment(OverlayPoint{point.T, TimeChartValue(form_.Aids().Quantity(), point, energy)}, text);
    form_.Chart2->SetMoment(OverlayPoint{point.Z, point.V}, text);
    // An empty index_ compares unequal to any index, so the first mark counts as a move; Refresh
    // at the same index redraws without emitting.
    const bool moved = index_ != index;
    // Stored before the signal, so a slot that asks Index() gets the new step.
    index_ = index;
    if (moved) emit Moved(index);
}

void MomentMarker::Refresh() {
    if (index_) MarkIndex(*index_);
}

// Left and Right a step of the trace, with Shift a tenth of the run; from
// nothing marked, the first or the last step.
bool MomentMarker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !HasRun()) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int direction = key->key() == Qt::Key_Right ? 1 : key->key() == Qt::Key_Left ? -1 : 0;
    // With any other modifier, such as Ctrl, the key is passed on; the keypad flag is let through
    // because arrows of the keypad carry it.
    if (direction == 0 || (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return QObject::eventFilter(watched, event);
    // Signed, because a step to the left multiplies by -1.
    const auto count = static_cast<std::int64_t>(trace_.Points().size());
    // With Shift a trace of 2500 points moves 250 at a time; one of 7 gives 7 / 10 = 0, raised to
    // 1 so that the key still moves.
    const std::int64_t steps = key->modifiers() & Qt::ShiftModifier ? std::max<std::int64_t>(1, count / 10) : 1;
    if (!index_) {
        MarkIndex(direction > 0 ? 0 : trace_.Points().size() - 1);
    } else {
        MarkIndex(StepAlong(trace_.Points(), *index_, direction * steps));
    }
    // Returning true ends the event here, so the chart doesn't handle the key as well.
    return true;
}

}  // namespace zevlon
