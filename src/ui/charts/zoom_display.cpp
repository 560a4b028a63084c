// The window's side of finer points for zoomed charts: which pass the
// replays repeat, and when a START holds them.
#include "chart/chart_widget.h"
#include "ui/charts/detail_replay.h"
#include "ui/charts/plane_aids.h"
#include "ui/form/command_registry.h"
#include "ui/form/main_window.h"
#include "ui/run/chart_store_sink.h"

namespace zevlon {

void MainWindow::CreateDetailReplays() {
    const auto failed = [this](std::exception_ptr failure) {
        commands_.Run([&failure] { std::rethrow_exception(failure); });
    };
    timeDetail_ = new DetailReplay(
        *Chart1, [this] { return TimeChartCoordinates(aids_->Quantity()); }, kTimePointRgb, failed);
    phaseDetail_ = new DetailReplay(
        *Chart2, [] { return ChartCoordinates::PositionVelocity; }, kPhasePointRgb, failed);
    for (ChartWidget* chart : {Chart1, Chart2}) {
        registry_->Add(
            {.Text = QStringLiteral("Прервать уточнение"),
             .Shortcut = QKeySequence(Qt::Key_Escape),
             .Run = [chart] { chart->CancelDetail(); },
             .Enabled = [chart] { return chart->DetailPending(); },
             .Owner = chart,
             .Help = QStringLiteral("оставить грубую картину увеличенного графика, не дожидаясь точных точек")});
    }
}

void MainWindow::HoldDetailReplays() {
    timeDetail_->Hold();
    phaseDetail_->Hold();
}

// Before the new points reach the charts, so that the views they ask for
// then are replayed from the new pass.
void MainWindow::EndDetailHold(const std::optional<RefinementResult>& accepted) {
    for (DetailReplay* replay : {timeDetail_, phaseDetail_}) {
        if (accepted) replay->SetSource({params_, settings_, accepted->StepCount});
        replay->Resume();
    }
}

void MainWindow::ClearDetailSources() {
    timeDetail_->ClearSource();
    phaseDetail_->ClearSource();
}

}  // namespace zevlon
