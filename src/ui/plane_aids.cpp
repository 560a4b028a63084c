/*
 * Keeps the checkable menu items of both charts, their stored settings and what the charts draw in
 * step, and replays the shown runs when another quantity is to be plotted against time. A new run
 * passes through BeforeNewCurves, which keeps or drops the old curves, and then CurvesShown, which
 * records its parameters for the overlay and for later replays. A change of quantity goes from
 * ChooseQuantity through ReplayNext and ReplayFinished, once for each run, and touches the charts
 * only at the end. While replays_ holds a value, such a change is under way, and new choices and
 * double clicks are turned away.
 */
#include "ui/plane_aids.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>

#include "chart/chart_widget.h"
#include "chart/earlier_curves.h"
#include "numeric/number_text.h"
#include "ui/background_run.h"
#include "ui/main_window.h"

namespace zevlon {

namespace {

// Must equal the number of PlaneAids::Aid enumerators: it sizes the key table and toggles_, and
// the constructor casts each index below it back to an Aid.
constexpr std::size_t kAidCount = 5;

// The settings' keys, by PlaneAids::Aid.
const char* const kAidKeys[kAidCount] = {"plane/equilibrium", "plane/nullclines", "plane/directionField",
                                         "plane/keepCurves", "plane/stepDots"};
// Holds the number of the TimeQuantity, so renumbering that enum would change what a stored value
// means.
const char* const kQuantityKey = "plane/timeQuantity";

QSettings Settings() { return QSettings(QStringLiteral("zevlon"), QStringLiteral("zevlon")); }

std::size_t Index(PlaneAids::Aid aid) { return static_cast<std::size_t>(aid); }
std::size_t Index(TimeQuantity quantity) { return static_cast<std::size_t>(quantity); }

QString FieldText(double value, char separator) {
    // A click on the axis gives -0, which reads better as 0.
    return QString::fromStdString(FloatToText(value == 0 ? 0.0 : value, separator));
}

}  // namespace

// Also gives the menu texts of velocity and energy; the position is the exception, shown as z(t)
// in the menu and X(t) on the chart.
QString TimeChartTitle(TimeQuantity quantity) {
    switch (quantity) {
        case TimeQuantity::Velocity:
            return QStringLiteral("v(t)");
        case TimeQuantity::Energy:
            return QStringLiteral("E(t)");
        case TimeQuantity::Position:
            break;
    }
    return QStringLiteral("X(t)");
}

PlaneAids::PlaneAids(MainWindow& form, QMenu& timeMenu, QMenu& phaseMenu)
    : QObject(&form), form_(form), toggles_(kAidCount, nullptr) {
    phaseMenu.addSeparator();
    AddToggle(phaseMenu, QStringLiteral("Равновесие"), Aid::Equilibrium);
    AddToggle(phaseMenu, QStringLiteral("Нуль-изоклины"), Aid::Nullclines);
    AddToggle(phaseMenu, QStringLiteral("Поле направлений"), Aid::DirectionField);
    AddToggle(phaseMenu, QStringLiteral("Сохранять прежние кривые"), Aid::KeepCurves);
    // One QAction sits in both menus, so the step dots have a single checked state whichever menu
    // switches them.
    QAction* steps = AddToggle(phaseMenu, QStringLiteral("Шаги"), Aid::StepDots);
    timeMenu.addSeparator();
    CreateQuantityItems(timeMenu);
    timeMenu.addSeparator();
    timeMenu.addAction(steps);

    // Set only after the toggles exist, because Overlay dereferences them to read their states.
    form.Chart2->SetOverlayProvider([this](const OverlayView& view) { return Overlay(view); });
    connect(form.Chart2, &ChartWidget::PlotDoubleClicked, this, &PlaneAids::StartFromPoint);
    // AddToggle restores the stored states before it connects the signal, so nothing has acted on
    // them yet; this applies the ones that are on.
    for (std::size_t i = 0; i < kAidCount; ++i)
        if (toggles_[i]->isChecked()) Toggled(static_cast<Aid>(i), true);
    ApplyQuantity(quantity_);
}

PlaneAids::~PlaneAids() = default;

QAction* PlaneAids::AddToggle(QMenu& menu, const QString& text, Aid aid) {
    QAction* action = menu.addAction(text);
    action->setCheckable(true);
    // Checked before the connect below, so restoring a state neither writes it back nor calls
    // Toggled while toggles_ is still being filled.
    action->setChecked(Settings().value(kAidKeys[Index(aid)], false).toBool());
    connect(action, &QAction::toggled, this, [this, aid](bool on) {
        Settings().setValue(kAidKeys[Index(aid)], on);
        Toggled(aid, on);
    });
    toggles_[Index(aid)] = action;
    return action;
}

void PlaneAids::CreateQuantityItems(QMenu& menu) {
    quantityGroup_ = new QActionGroup(this);
    const int stored = Settings().value(kQuantityKey, 0).toInt();
    // A stored number outside 0 to 2, such as 7, falls back to the position instead of becoming an
    // enum value with no menu item.
    quantity_ = stored >= 0 && stored <= 2 ? static_cast<TimeQuantity>(stored) : TimeQuantity::Position;
    // The order must follow the numeric values of TimeQuantity, since QuantityAction uses the
    // value as an index into quantityActions_.
    for (TimeQuantity quantity : {TimeQuantity::Position, TimeQuantity::Velocity, TimeQuantity::Energy}) {
        const QString text = quantity == TimeQuantity::Position ? QStringLiteral("z(t)") : TimeChartTitle(quantity);
        QAction* action = menu.addAction(text);
        action->setCheckable(true);
        action->setChecked(quantity == quantity_);
        // The group is exclusive by default, so checking one item unchecks the others.
        quantityGroup_->addAction(action);
        // triggered, not toggled: only the user's choice starts replays.
        connect(action, &QAction::triggered, this, [this, quantity] { ChooseQuantity(quantity); });
        quantityActions_.push_back(action);
    }
}

QAction& PlaneAids::Action(Aid aid) const { return *toggles_[Index(aid)]; }

QAction& PlaneAids::QuantityAction(TimeQuantity quantity) const { return *quantityActions_[Index(quantity)]; }

// The overlay aids need only a redraw, as Overlay reads the actions' states itself; KeepCurves is
// likewise read when the next run's curves arrive.
void PlaneAids::Toggled(Aid aid, bool on) {
    switch (aid) {
        case Aid::Equilibrium:
        case Aid::Nullclines:
        case Aid::DirectionField:
            form_.Chart2->RefreshOverlay();
            break;
        case Aid::KeepCurves:
            // Switched off, the earlier curves stay until the next START replaces them.
            break;
        case Aid::StepDots:
            form_.Chart1->SetStepDots(on);
            form_.Chart2->SetStepDots(on);
            break;
    }
}

ChartOverlay PlaneAids::Overlay(const OverlayView& view) const {
    const PlaneAidsShown shown{.Equilibrium = Action(Aid::Equilibrium).isChecked(),
                               .Nullclines = Action(Aid::Nullclines).isChecked(),
                               .DirectionField = Action(Aid::DirectionField).isChecked()};
    // Until the first CurvesShown there is no model to draw the aids for, so the overlay is empty
    // even with aids switched on.
    if (!planeParams_ || !shown.Any()) return {};
    return PlaneOverlay(*planeParams_, shown, view, form_.DecimalSeparator());
}

// The fields take the point as the readout shows it, so they stay readable.
void PlaneAids::StartFromPoint(double z, double v) {
    if (form_.RunInProgress() || replays_) return;
    const char separator = form_.DecimalSeparator();
    form_.Edit3->setText(FieldText(form_.Chart2->RoundedAsReadout(ChartWidget::Axis::Bottom, z), separator));
    form_.Edit4->setText(FieldText(form_.Chart2->RoundedAsReadout(ChartWidget::Axis::Left, v), separator));
    // Clicked last, so that the run it starts finds both fields already filled.
    form_.Button2->click();
}

// Has to run while the series still hold the old curves and before CurvesShown overwrites
// newestRun_. The charts' earlier curves and earlierRuns_ change together here, because a later
// replay rebuilds the former from the latter.
void PlaneAids::BeforeNewCurves() {
    if (Action(Aid::KeepCurves).isChecked() && newestRun_) {
        form_.Chart1->KeepSeriesAsEarlierCurve();
        form_.Chart2->KeepSeriesAsEarlierCurve();
        earlierRuns_.push_back(*newestRun_);
        if (earlierRuns_.size() > EarlierCurves::kMaxCurves) earlierRuns_.pop_front();
    } else {
        ForgetEarlierCurves();
    }
}

void PlaneAids::CurvesShown(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount) {
    newestRun_ = ShownRun{params, settings, stepCount};
    planeParams_ = params;
    form_.Chart2->RefreshOverlay();
}

void PlaneAids::Cleared() {
    // Replays under way would bring the curves back.
    if (replays_) form_.CancelRun();
    ForgetEarlierCurves();
    newestRun_.reset();
}

void PlaneAids::ForgetEarlierCurves() {
    form_.Chart1->ClearEarlierCurves();
    form_.Chart2->ClearEarlierCurves();
    earlierRuns_.clear();
}

void PlaneAids::ApplyQuantity(TimeQuantity quantity) {
    quantity_ = quantity;
    // setChecked emits toggled but not triggered, so this does not lead back into ChooseQuantity.
    QuantityAction(quantity).setChecked(true);
    form_.Chart1->SetTitle(TimeChartTitle(quantity));
}

void PlaneAids::ChooseQuantity(TimeQuantity quantity) {
    if (quantity == quantity_ || replays_ || form_.RunInProgress()) {
        // The click has already moved the check mark to the new item; this returns it to the
        // quantity the chart still shows.
        QuantityAction(quantity_).setChecked(true);
        return;
    }
    // Stored before the replays finish; ReplayFinished writes the old quantity back if one of them
    // fails or is cancelled.
    Settings().setValue(kQuantityKey, static_cast<int>(quantity));
    // With no curve on the chart there is nothing to recompute, so the title and the state change
    // at once.
    if (!newestRun_ || form_.Series1->Count() == 0) {
        ApplyQuantity(quantity);
        return;
    }
    replays_ =
        Replays{.Quantity = quantity, .Runs = {earlierRuns_.begin(), earlierRuns_.end()}, .Curves = {}, .Sink = {}};
    // The newest run goes last, which is how ReplayFinished tells the series' curve from the
    // earlier ones.
    replays_->Runs.push_back(*newestRun_);
    form_.BeginRunDisplay(replays_->Runs.front().Settings);
    ReplayNext();
}

void PlaneAids::ReplayNext() {
    // The number of finished curves is the index of the next run: with three runs and one curve
    // done, Runs[1] is replayed.
    const ShownRun& run = replays_->Runs[replays_->Curves.size()];
    // The background thread writes through a reference to this sink, so replays_ owns it until the
    // outcome has been delivered.
    replays_->Sink = std::make_unique<ChartStoreSink>(form_.Series1->XOrder(), ValueOrder::Insertion,
                                                      TimeCurve{.Quantity = replays_->Quantity, .Params = run.Params});
    form_.Background().StartReplay(run.Params, run.Settings, run.StepCount, *replays_->Sink,
                                   [this](RunOutcome outcome) { ReplayFinished(std::move(outcome)); });
}

// The charts change only when every curve has been replayed; a cancel keeps
// what they showed.
void PlaneAids::ReplayFinished(RunOutcome outcome) {
    if (outcome.Failure) {
        // Dropped first, curves already replayed included; quantity_ has not changed yet, so the
        // lines below can restore the menu and the setting from it.
        replays_.reset();
        form_.EndRunDisplay();
        QuantityAction(quantity_).setChecked(true);
        Settings().setValue(kQuantityKey, static_cast<int>(quantity_));
        form_.Commands().Run([&] { std::rethrow_exception(outcome.Failure); });
        return;
    }
    // Taken before ReplayNext puts a new sink in place of this one; the push also advances the
    // index that ReplayNext uses.
    replays_->Curves.push_back(std::move(replays_->Sink->TimePoints));
    if (replays_->Curves.size() < replays_->Runs.size()) {
        // Can start from inside the handler because BackgroundRun marks itself idle and lets go of
        // the old handler before calling it.
        ReplayNext();
        return;
    }
    Replays done = std::move(*replays_);
    replays_.reset();
    form_.EndRunDisplay();
    form_.Chart1->ClearEarlierCurves();
    // Every curve but the last: of four, 0 to 2 become earlier curves and 3 goes to the series.
    // With a single run the loop does nothing.
    for (std::size_t i = 0; i + 1 < done.Curves.size(); ++i) form_.Chart1->KeepEarlierCurve(done.Curves[i]);
    form_.Series1->Clear();
    form_.Series1->AdoptStore(std::move(done.Curves.back()));
    ApplyQuantity(done.Quantity);
}

}  // namespace zevlon
