// The window's side of an explored run: what START does to begin and end a
// run, less the disabled button and the error box.
#include <QLineEdit>

#include "chart/line_series.h"
#include "ui/charts/plane_aids.h"
#include "ui/explore/exploration.h"
#include "ui/explore/explore_window.h"
#include "ui/explore/field_wheel.h"
#include "ui/files/result_commands.h"
#include "ui/form/command_registry.h"
#include "ui/form/commands.h"
#include "ui/form/form_fields.h"
#include "ui/form/main_window.h"
#include "ui/run/run_progress_dialog.h"
#include "ui/study/study_commands.h"

namespace zevlon {

// exploration_ is set first because the wheel's handler uses it. The wheel and the slider window
// are children of this window, so the raw pointer captured by the menu command stays good as long
// as the window lives.
void MainWindow::CreateExploration() {
    exploration_ = new Exploration(*this);
    auto* wheel = new FieldWheel(
        this, [this] { return std::string(DecimalSeparator()); },
        [this](QLineEdit& field) { exploration_->Request(field); });
    for (const FormField* row : InputFields()) wheel->Watch(FieldIn(*this, *row));
    auto* sliders = new ExploreWindow(*this);
    registry_->Add({.Text = QStringLiteral("Исследование"),
                    .Run = [sliders] { sliders->ShowBeside(); },
                    .Help = QStringLiteral("ползунки k, ρ, z(0), v(0), h и T в границах, которые вы задаёте; "
                                           "кривые следуют сразу, как и при колёсике над полем")});
}

void MainWindow::StartExploredRun(BackgroundRun::FinishedHandler finished) {
    Series2->SetXOrder(ValueOrder::Insertion);
    // Throws when a field does not read, so it has to precede every call that marks a run as
    // begun: Exploration::Launch then finishes the ticket without calling EndExploredRun, and
    // nothing would undo them.
    ReadRunInputs(*this, DecimalSeparator(), params_, settings_);
    results_->RunStarted(settings_, DecimalSeparator());
    results_->Study().ExploredRunStarted();
    HoldDetailReplays();
    // Takes the X order of Series2 as set at the top of this method.
    run_.Start(params_, settings_, Series1->XOrder(), Series2->XOrder(), std::move(finished), aids_->Quantity());
    progress_->Begin(settings_);
}

// Closes what StartExploredRun opened, whether or not the result is shown; a cancelled run comes
// through here too.
void MainWindow::EndExploredRun(RunOutcome outcome, bool show) {
    progress_->End();
    results_->RunEnded(outcome.Accepted, outcome.Failure);
    // Has to read outcome.Accepted before the outcome is moved into ShowAcceptedRun. A run that is
    // not shown passes on no accepted pass.
    EndDetailHold(show ? outcome.Accepted : std::nullopt);
    if (show) ShowAcceptedRun(std::move(outcome));
}

}  // namespace zevlon
