/*
 * Holds the user's choice of aids and time quantity, saves it in the settings and applies it to
 * the charts. It also remembers the parameters, settings and step count of the newest run and of
 * the earlier ones kept, because a new quantity means replaying each of them: ChooseQuantity
 * starts the chain, then ReplayNext and ReplayFinished alternate until the last curve is in. While
 * replays_ is set, another choice or a start from a point is refused. BeforeNewCurves must come
 * before CurvesShown, which overwrites the newest run that the former files among the earlier
 * ones.
 */
#include "ui/charts/plane_aids.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include "chart/chart_widget.h"
#include "chart/earlier_curves.h"
#include "numeric/number_text.h"
#include "ui/charts/curve_family_commands.h"
#include "ui/charts/moment_marker.h"
#include "ui/form/command_registry.h"
#include "ui/form/main_window.h"
#include "ui/run/background_run.h"
#include "ui/run/chart_store_sink.h"

namespace zevlon {

namespace {

// The settings' keys, by PlaneAids::Aid.
const char* const kAidKeys[] = {"plane/equilibrium", "plane/nullclines", "plane/directionField", "plane/keepCurves",
                                "plane/stepDots"};
// The quantity is saved as its enumerator's number, so reordering TimeQuantity would change what a
// saved setting means.
const char* const kQuantityKey = "plane/timeQuantity";

QSettings Settings() { return QSettings(QStringLiteral("zevlon"), QStringLiteral("zevlon")); }

// The enumerator's value indexes both on_ and kAidKeys, so a new aid needs its key at the matching
// place.
std::size_t Index(PlaneAids::Aid aid) { return static_cast<std::size_t>(aid); }

// Minus zero compares equal to 0, so the test catches it and a positive zero is written instead.
QString FieldText(double value, std::string_view separator) {
    // A click on the axis gives -0, which reads better as 0.
    return QString::fromStdString(FloatToText(value == 0 ? 0.0 : value, separator));
}

// The time chart's title, its axis's title with the unit and the curve's
// name in a picture's legend.
struct QuantityNames {
    QString Title, Axis, Curve;
};

QuantityNames NamesOf(TimeQuantity quantity) {
    switch (quantity) {
        case TimeQuantity::Velocity:
            return {QStringLiteral("v(t)"), QStringLiteral("v, м/с"), QStringLiteral("v(t)")};
        case TimeQuantity::Energy:
            return {QStringLiteral("E(t)"), QStringLiteral("E, Дж/кг"), QStringLiteral("E(t)")};
        case TimeQuantity::Position:
            break;
    }
    return {QStringLiteral("X(t)"), QStringLiteral("z, м"), QStringLiteral("z(t)")};
}

// The curve, the earlier runs' and the step dots where shown, then the
// chart's own aids; a picture of the curve alone needs no legend.
PictureNotes ChartNotes(const ChartWidget& chart, QString xTitle, QString yTitle, const QString& curve,
                        std::uint32_t rgb, bool stepDots, std::vector<LegendEntry> aids) {
    PictureNotes notes{.XTitle = std::move(xTitle), .YTitle = std::move(yTitle), .Legend = {}};
    notes.Legend.push_back(LegendLine(curve, QColor::fromRgb(rgb)));
    if (!chart.Earlier().Empty())
        notes.Legend.push_back(LegendLine(QStringLiteral("прежние прогоны"), QColor::fromRgb(Lightened(rgb))));
    if (stepDots) notes.Legend.push_back(LegendDots(QStringLiteral("шаги"), QColor::fromRgb(rgb)));
    notes.Legend.insert(notes.Legend.end(), aids.begin(), aids.end());
    // The curve's own entry was added unconditionally, so a size of 1 means that nothing else is
    // shown.
    if (notes.Legend.size() == 1) notes.Legend.clear();
    return notes;
}

}  // namespace

QString TimeChartTitle(TimeQuantity quantity) { return NamesOf(quantity).Title; }

PlaneAids::PlaneAids(MainWindow& form) : QObject(&form), form_(form) {
    QSettings settings = Settings();
    // A key not saved yet reads as false, so on a first start the aids are off.
    for (std::size_t i = 0; i < kAidCount; ++i) on_[i] = settings.value(kAidKeys[i], false).toBool();
    const int stored = settings.value(kQuantityKey, 0).toInt();
    // A number outside the enumeration, say 7, falls back to Position instead of being cast to a
    // value no switch handles.
    quantity_ = stored >= 0 && stored <= 2 ? static_cast<TimeQuantity>(stored) : TimeQuantity::Position;
    AddCommands();
    form.Chart2->SetOverlayProvider([this](const OverlayView& view) { return Overlay(view); });
    // Both lambdas read the quantity, the switches and the plane's parameters when they are
    // called, so the notes follow later changes.
    form.Chart1->SetPictureNotes([this] {
        return ChartNotes(*form_.Chart1, QStringLiteral("t, с"), NamesOf(quantity_).Axis, NamesOf(quantity_).Curve,
                          kTimePointRgb, IsOn(Aid::StepDots), {});
    });
    form.Chart2->SetPictureNotes([this] {
        return ChartNotes(*form_.Chart2, QStringLiteral("z, м"), QStringLiteral("v, м/с"),
                          QStringLiteral("траектория v(z)"), kPhasePointRgb, IsOn(Aid::StepDots),
                          planeParams_ ? PlaneLegend(Shown()) : std::vector<LegendEntry>{});
    });
    connect(form.Chart2, &ChartWidget::PlotDoubleClicked, this, &PlaneAids::StartFromPoint);
    // The charts hold the step dots as a state of their own, so the loaded setting has to be sent
    // to them once here; later Switch sends it.
    form.Chart1->SetStepDots(IsOn(Aid::StepDots));
    form.Chart2->SetStepDots(IsOn(Aid::StepDots));
    // The quantity equals the stored one, so no zoom is undone and only the names are set. The
    // call reaches the form's Marker and Family, which must therefore be usable before this object
    // is built.
    ApplyQuantity(quantity_);
}

PlaneAids::~PlaneAids() = default;

// Every item of the aids, in the order the charts' menus list them.
void PlaneAids::AddCommands() {
    ChartWidget* phase = form_.Chart2;
    AddToggle(QStringLiteral("Равновесие"), QStringLiteral("точка покоя и её тип (центр, фокус, узел, седло)"),
              Aid::Equilibrium, phase);
    AddToggle(QStringLiteral("Нуль-изоклины"), QStringLiteral("линии, где dz/dt = 0 и где dv/dt = 0"), Aid::Nullclines,
              phase);
    AddToggle(QStringLiteral("Поле направлений"), QStringLiteral("стрелки направления движения по всей плоскости"),
              Aid::DirectionField, phase);
    AddToggle(QStringLiteral("Сохранять прежние кривые"),
              QStringLiteral("каждый START добавляет кривые к прежним (до 20), NEW стирает все"), Aid::KeepCurves,
              phase);
    const QString stepsHelp = QStringLiteral("точки шагов, когда при увеличении они лежат не ближе 6 пикселей");
    AddToggle(QStringLiteral("Шаги"), stepsHelp, Aid::StepDots, phase);
    for (TimeQuantity quantity : {TimeQuantity::Position, TimeQuantity::Velocity, TimeQuantity::Energy}) {
        // The position chart is titled X(t), so its menu item takes the name z(t) from here
        // instead.
        const QString text = quantity == TimeQuantity::Position ? QStringLiteral("z(t)") : TimeChartTitle(quantity);
        form_.Registry().Add({.Text = text,
                              .Run = [this, quantity] { ChooseQuantity(quantity); },
                              .Enabled = [this] { return !form_.RunInProgress(); },
                              .Checked = [this, quantity] { return quantity_ == quantity; },
                              .Owner = form_.Chart1,
                              .Help = quantity == TimeQuantity::Energy
                                          ? QStringLiteral("механическая энергия E = v²/2 + g·z + ρ·g·h·e^(−z/h)")
                                          : QString(),
                              .ExclusiveGroup = QStringLiteral("time-chart-quantity")});
    }
    // The same aid as in the phase portrait's menu: both items read and flip one switch, which
    // acts on both charts.
    AddToggle(QStringLiteral("Шаги"), stepsHelp, Aid::StepDots, form_.Chart1);
}

void PlaneAids::AddToggle(const QString& text, const QString& help, Aid aid, QWidget* owner) {
    form_.Registry().Add({.Text = text,
                          .Run = [this, aid] { Switch(aid, !IsOn(aid)); },
                          .Checked = [this, aid] { return IsOn(aid); },
                          .Owner = owner,
                          .Help = help});
}

void PlaneAids::Switch(Aid aid, bool on) {
    // Changed before the charts are told, because Overlay reads the switches through Shown.
    on_[Index(aid)] = on;
    Settings().setValue(kAidKeys[Index(aid)], on);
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

PlaneAidsShown PlaneAids::Shown() const {
    return {.Equilibrium = IsOn(Aid::Equilibrium),
            .Nullclines = IsOn(Aid::Nullclines),
            .DirectionField = IsOn(Aid::DirectionField)};
}

ChartOverlay PlaneAids::Overlay(const OverlayView& view) const {
    const PlaneAidsShown shown = Shown();
    ChartOverlay overlay;
    // planeParams_ is empty until a first run has been shown, and without a model there is nothing
    // to draw the aids from.
    if (planeParams_ && shown.Any()) overlay = PlaneOverlay(*planeParams_, shown, view, form_.DecimalSeparator());
    // Extra marks are added whatever the switches say; whoever set them decides whether they show.
    overlay.markers.insert(overlay.markers.end(), extraMarkers_.begin(), extraMarkers_.end());
    return overlay;
}

void PlaneAids::SetExtraMarkers(std::vector<OverlayMarker> markers) {
    extraMarkers_ = std::move(markers);
    form_.Chart2->RefreshOverlay();
}

// The fields take the point as the readout shows it, so they stay readable.
void PlaneAids::StartFromPoint(double z, double v) {
    if (form_.RunInProgress() || replays_) return;
    const std::string& separator = form_.DecimalSeparator();
    form_.Edit3->setText(FieldText(form_.Chart2->RoundedAsReadout(ChartWidget::Axis::Bottom, z), separator));
    form_.Edit4->setText(FieldText(form_.Chart2->RoundedAsReadout(ChartWidget::Axis::Left, v), separator));
    // The click does what a user's press would, and nothing if the button is disabled. It comes
    // last so that both fields are already filled.
    form_.Button2->click();
}

void PlaneAids::BeforeNewCurves() {
    // newestRun_ is empty before the first run and after Cleared, so then there is no curve to
    // keep.
    if (IsOn(Aid::KeepCurves) && newestRun_) {
        form_.Chart1->KeepSeriesAsEarlierCurve();
        form_.Chart2->KeepSeriesAsEarlierCurve();
        earlierRuns_.push_back(*newestRun_);
        // The list runs from oldest to newest, so the front is what goes once it is over the
        // limit. ChooseQuantity replays this list, so its length also bounds the work of changing
        // the quantity.
        if (earlierRuns_.size() > EarlierCurves::kMaxCurves) earlierRuns_.pop_front();
    } else {
        // With the switch off, this is where the earlier curves go, at the next run and not when
        // the switch is flipped.
        ForgetEarlierCurves();
    }
}

void PlaneAids::CurvesShown(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount) {
    newestRun_ = ShownRun{params, settings, stepCount};
    planeParams_ = params;
    form_.Chart2->RefreshOverlay();
}

void PlaneAids::Cleared() {
    SetExtraMarkers({});
    // Replays under way would bring the curves back.
    if (replays_) form_.CancelRun();
    ForgetEarlierCurves();
    // With no newest run, choosing a quantity applies it at once without a replay. planeParams_ is
    // kept, so the plane's aids go on being drawn for the last run's model.
    newestRun_.reset();
}

void PlaneAids::ForgetEarlierCurves() {
    form_.Chart1->ClearEarlierCurves();
    form_.Chart2->ClearEarlierCurves();
    earlierRuns_.clear();
}

void PlaneAids::ApplyQuantity(TimeQuantity quantity) {
    // A zoom into positions means nothing for energies.
    if (quantity != quantity_) form_.Chart1->UndoZoom();
    // Set before the marker is refreshed below, since the marker asks these aids for the quantity
    // to place its ring at the right height.
    quantity_ = quantity;
    form_.Chart1->SetTitle(TimeChartTitle(quantity));
    form_.Chart1->SetAxisNames(QStringLiteral("t"), quantity == TimeQuantity::Position   ? QStringLiteral("z")
                                                    : quantity == TimeQuantity::Velocity ? QStringLiteral("v")
                                                                                         : QStringLiteral("E"));
    form_.Marker().Refresh();
    form_.Family().QuantityChanged();
}

void PlaneAids::ChooseQuantity(TimeQuantity quantity) {
    // Choosing the quantity already shown returns here too, so it costs no replay.
    if (quantity == quantity_ || replays_ || form_.RunInProgress()) return;
    Settings().setValue(kQuantityKey, static_cast<int>(quantity));
    // With no curve on the time chart there is nothing to recompute, and the change takes effect
    // at once.
    if (!newestRun_ || form_.Series1->Count() == 0) {
        ApplyQuantity(quantity);
        return;
    }
    replays_ = Replays{
        .Quantity = quantity, .Runs = {earlierRuns_.begin(), earlierRuns_.end()}, .Curves = {}, .Destination = {}};
    // The newest run goes last, after the earlier ones from oldest to newest; ReplayFinished
    // relies on this order to tell the main curve from the others.
    replays_->Runs.push_back(*newestRun_);
    // Called once for the whole chain; ReplayFinished calls EndRunDisplay on failure or after the
    // last curve, not between runs.
    form_.BeginRunDisplay(replays_->Runs.front().Settings);
    ReplayNext();
}

void PlaneAids::ReplayNext() {
    // The number of finished curves is the index of the next run: with one of three done, Runs[1]
    // follows.
    const ShownRun& run = replays_->Runs[replays_->Curves.size()];
    // StartReplay takes the destination by reference, so it is kept in replays_ to outlive this
    // call.
    replays_->Destination =
        std::make_unique<ChartStoreDestination>(form_.Series1->XOrder(), ValueOrder::Insertion,
                                                TimeCurve{.Quantity = replays_->Quantity, .Params = run.Params});
    form_.Background().StartReplay(run.Params, run.Settings, run.StepCount, *replays_->Destination,
                                   [this](RunOutcome outcome) { ReplayFinished(std::move(outcome)); });
}

// The charts change only when every curve has been replayed; a cancel keeps
// what they showed.
void PlaneAids::ReplayFinished(RunOutcome outcome) {
    if (outcome.Failure) {
        replays_.reset();
        form_.EndRunDisplay();
        // quantity_ still holds the old choice, as ApplyQuantity has not run, so this undoes the
        // setting that ChooseQuantity saved in advance.
        Settings().setValue(kQuantityKey, static_cast<int>(quantity_));
        // By now replays_ is reset and the run display ended, so whatever handles the rethrown
        // failure finds no replay under way.
        form_.Commands().Run([&] { std::rethrow_exception(outcome.Failure); });
        return;
    }
    // Only the time points are taken: the phase portrait plots v against z whatever the time chart
    // shows, so its curves need no change.
    replays_->Curves.push_back(std::move(ChartStoreDestination::Own(std::move(outcome.Replayed))->TimePoints));
    if (replays_->Curves.size() < replays_->Runs.size()) {
        ReplayNext();
        return;
    }
    // Moved out first because the reset destroys what replays_ holds, while the curves are still
    // needed below.
    Replays done = std::move(*replays_);
    replays_.reset();
    form_.EndRunDisplay();
    form_.Chart1->ClearEarlierCurves();
    // The loop stops one short of the end: of three curves, 0 and 1 become earlier curves and 2
    // goes to Series1 as the newest.
    for (std::size_t i = 0; i + 1 < done.Curves.size(); ++i) form_.Chart1->KeepEarlierCurve(done.Curves[i]);
    form_.Series1->Clear();
    form_.Series1->AdoptStore(std::move(done.Curves.back()));
    // Comes after the stores are in place, so the title, axis names and marker change together
    // with the points they describe.
    ApplyQuantity(done.Quantity);
}

}  // namespace zevlon
