// START, NEW and EXIT. No handler catches anything: a failure ends the command
// where it arises, whatever was stored before stays stored, and the dispatcher
// that called the handler shows it.
#include "ui/form/commands.h"

#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "chart/line_series.h"
#include "numeric/number_text.h"
#include "simulation/run.h"
#include "ui/charts/curve_family_commands.h"
#include "ui/charts/moment_marker.h"
#include "ui/charts/plane_aids.h"
#include "ui/charts/playback_window.h"
#include "ui/explore/exploration.h"
#include "ui/files/result_commands.h"
#include "ui/files/stale_display.h"
#include "ui/form/accessible_names.h"
#include "ui/form/field_tooltips.h"
#include "ui/form/form_fields.h"
#include "ui/form/main_window.h"
#include "ui/form/method_selector.h"
#include "ui/run/run_progress_dialog.h"

namespace zevlon {

namespace {

double FieldValue(const QLineEdit& field, std::string_view separator) {
    return TextToFloat(field.text().toStdString(), separator);
}

}  // namespace

void ReadRunInputs(const MainWindow& form, std::string_view separator, ModelParams& params, RunSettings& settings,
                   const FormField** failed) {
    const auto inputs = InputFields();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (i == kFieldsReadBeforeMethod)
            settings.Method = static_cast<IntegrationMethod>(form.RadioGroup1->ItemIndex() + 1);
        if (failed) *failed = inputs[i];
        StoredValue(*inputs[i], params, settings) = FieldValue(FieldIn(form, *inputs[i]), separator);
    }
    if (failed) *failed = nullptr;
}

void ClearSeries(LineSeries& timeSeries, LineSeries& phaseSeries) {
    timeSeries.Clear();
    phaseSeries.Clear();
}

void ShowStep(QLineEdit& output, double step, std::string_view separator) {
    output.setText(QString::fromStdString(FloatToText(step, separator)));
    // setText leaves the view at the text's end; a long step reads from its start.
    output.setCursorPosition(0);
}

void MainWindow::Button2Click() {
    // An explored run gives way to the START, which reads the same fields.
    exploration_->StopForStart();
    // One run at a time; a click that arrives while one runs is not a START.
    if (run_.Running()) return;
    // The phase portrait joins its points in time order, whatever their X.
    Series2->SetXOrder(ValueOrder::Insertion);
    ReadRunInputs(*this, DecimalSeparator(), params_, settings_, &unreadField_);
    results_->RunStarted(settings_, DecimalSeparator());
    HoldDetailReplays();
    // The passes record their points as they go; the accepted pass's points
    // are those a replay would hand over, so nothing is replayed.
    run_.Start(
        params_, settings_, Series1->XOrder(), Series2->XOrder(),
        [this](RunOutcome outcome) { commands_.Run([this, &outcome] { FinishStart(std::move(outcome)); }); },
        aids_->Quantity());
    BeginRunDisplay(settings_);
}

void MainWindow::FinishStart(RunOutcome outcome) {
    EndRunDisplay();
    results_->RunEnded(outcome.Accepted, outcome.Failure);
    EndDetailHold(outcome.Accepted);
    if (outcome.Failure) std::rethrow_exception(outcome.Failure);
    ShowAcceptedRun(std::move(outcome));
}

void MainWindow::ShowAcceptedRun(RunOutcome outcome) {
    ClearStaleMarks(*this);
    family_->CurvesReplaced();
    aids_->BeforeNewCurves();
    ClearSeries(*Series1, *Series2);
    Series1->AdoptStore(std::move(outcome.Points->TimePoints));
    Series2->AdoptStore(std::move(outcome.Points->PhasePoints));
    aids_->CurvesShown(params_, settings_, outcome.Accepted->StepCount);
    marker_->CurvesShown(std::move(outcome.Points->Trace), params_);
    player_->RunShown();
    ShowStep(*Edit9, outcome.Accepted->Step, DecimalSeparator());
    Edit9->setToolTip(StepTooltip(AcceptedStep{Edit9->text(), outcome.Accepted->StepCount}));
    DescribeCharts(*this);
}

void MainWindow::Button3Click() {
    exploration_->Abandon();
    ClearSeries(*Series1, *Series2);
    ClearDetailSources();
    family_->CurvesReplaced();
    aids_->Cleared();
    marker_->Cleared();
    player_->RunShown();
    results_->Cleared();
    ChartsCleared(*this);
    DescribeCharts(*this);
}

void MainWindow::Button1Click() { close(); }

}  // namespace zevlon
