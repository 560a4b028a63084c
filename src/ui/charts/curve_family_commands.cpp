/*
 * Runs the simulation once for each value of a chosen parameter and shows the results as coloured
 * curves with a legend. Ask collects the range, Start adds the form's inputs, and Launch hands
 * copies of them to a worker thread. The worker fills an Outcome and posts it back to the GUI
 * thread, where Show puts it on the charts. The form is read and changed on the GUI thread alone,
 * and generation_ tells a current delivery from one that a later Cancel has overtaken.
 */
#include "ui/charts/curve_family_commands.h"

#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <exception>
#include <tuple>
#include <vector>

#include "chart/chart_widget.h"
#include "chart/earlier_curves.h"
#include "chart/line_series.h"
#include "numeric/number_text.h"
#include "simulation/run_errors.h"
#include "ui/charts/moment_marker.h"
#include "ui/charts/plane_aids.h"
#include "ui/charts/playback_window.h"
#include "ui/form/command_registry.h"
#include "ui/form/commands.h"
#include "ui/form/field_failure.h"
#include "ui/form/main_window.h"
#include "ui/run/chart_store_sink.h"

namespace zevlon {

namespace {

const QString kFromCaption = QStringLiteral("От");
const QString kToCaption = QStringLiteral("До");

// The order of the combo box's rows too: Ask turns the chosen row back into a parameter by its
// index.
constexpr FamilyParameter kParameters[] = {FamilyParameter::Drag, FamilyParameter::RelDensity,
                                           FamilyParameter::InitialZ, FamilyParameter::InitialV,
                                           FamilyParameter::ScaleHeight};

// Lets the simulation poll, on the worker thread, the flag that Cancel sets on the GUI thread.
// Relaxed order is enough because no other data is handed over through the flag.
class CancelFlag : public RunObserver {
public:
    explicit CancelFlag(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    bool CancelRequested() const override { return flag_->load(std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

// Saturated hues around the circle short of red again, so the first and the
// last value stay apart; dark enough for the time chart's green.
std::uint32_t MemberRgb(std::size_t member, std::size_t count) {
    // Five members get the hues 0, 75, 150, 225 and 300. A single member divides by 1 instead of 0
    // and gets hue 0.
    const int hue = static_cast<int>(300 * member / std::max<std::size_t>(1, count - 1));
    // rgb() sets the alpha byte; the mask clears it, as the stores keep 0x00RRGGBB.
    return QColor::fromHsv(hue, 255, 150).rgb() & 0xFFFFFFu;
}

// QString::number writes a dot whatever the locale, so the form's separator is put in afterwards:
// with a comma, a third reads "0,333333".
QString ValueText(double value, const std::string& separator) {
    QString text = QString::number(value, 'g', 6);
    text.replace(QLatin1Char('.'), QString::fromStdString(separator));
    return text;
}

}  // namespace

QString FamilyParameterName(FamilyParameter parameter) {
    switch (parameter) {
        case FamilyParameter::Drag:
            return QStringLiteral("k");
        case FamilyParameter::RelDensity:
            return QStringLiteral("ρ");
        case FamilyParameter::InitialZ:
            return QStringLiteral("z(0)");
        case FamilyParameter::InitialV:
            return QStringLiteral("v(0)");
        case FamilyParameter::ScaleHeight:
            return QStringLiteral("h");
    }
    return {};
}

// Written by the worker, then read on the GUI thread once the queued call arrives; the shared
// pointer keeps it alive in between. Show pairs Sinks[i] with Values[i], so the members must be
// asked for in the order of their values.
struct FamilyCommands::Outcome {
    std::vector<double> Values;
    std::vector<std::unique_ptr<ChartStoreSink>> Sinks;
    std::exception_ptr Failure;
};

FamilyCommands::FamilyCommands(MainWindow& form) : QObject(&form), form_(form) {
    form_.Registry().Add(
        {.Text = QStringLiteral("Семейство…"),
         .Run = [this] { Ask(); },
         .Enabled = [this] { return !form_.RunInProgress(); },
         .Help = QStringLiteral("один параметр в диапазоне (5–20 значений): кривые на обоих графиках и легенда")});
}

// The worker posts its result through this object, so it must have ended first; destroying a
// std::thread that is still joinable would also end the program.
FamilyCommands::~FamilyCommands() { Cancel(); }

void FamilyCommands::Cancel() {
    // Raised before the wait, so that a result already queued finds itself out of date. The join
    // blocks the calling thread until the simulation notices the flag. With no worker, the call
    // does no harm.
    ++generation_;
    if (cancel_) cancel_->store(true);
    if (worker_.joinable()) worker_.join();
    delivered_ = true;
}

void FamilyCommands::Ask() {
    QDialog dialog(&form_);
    dialog.setWindowTitle(QStringLiteral("Семейство кривых"));
    auto* parameter = new QComboBox(&dialog);
    for (const FamilyParameter p : kParameters) parameter->addItem(FamilyParameterName(p));
    const QString separator = QString::fromStdString(form_.DecimalSeparator());
    auto* from = new QLineEdit(QStringLiteral("0"), &dialog);
    auto* to = new QLineEdit(QStringLiteral("1"), &dialog);
    auto* count = new QSpinBox(&dialog);
    count->setRange(kMinFamilySize, kMaxFamilySize);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    const std::string sep = separator.toStdString();
    double fromValue = 0;
    double toValue = 0;
    // A range that does not read keeps the dialog open with what was typed,
    // the box naming the field as the form's own boxes do.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // "От" is read before "До", and the first that fails returns before accept(). With "0" and
        // "abc", fromValue is set and the box names "До".
        for (const auto& [field, caption, value] :
             {std::tuple{from, kFromCaption, &fromValue}, std::tuple{to, kToCaption, &toValue}}) {
            try {
                *value = TextToFloat(field->text().toStdString(), sep);
            } catch (const std::exception& failure) {
                // The callback runs after the box, when the field may have been deleted; the
                // QPointer is then null.
                QPointer<QLineEdit> failed = field;
                form_.Commands().ShowFailure(
                    failure, {.Detail = FieldFailureDetail(caption, field->text(), sep), .AfterBox = [failed] {
                                  if (failed) PointAtFailedField(*failed);
                              }});
                return;
            }
        }
        dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("Параметр"), parameter);
    layout->addRow(kFromCaption, from);
    layout->addRow(kToCaption, to);
    layout->addRow(QStringLiteral("Значений"), count);
    layout->addRow(buttons);
    // The frame's icon and buttons leave the title about half the width of
    // so small a dialog; narrower, the window manager cuts its middle out.
    dialog.setMinimumWidth(2 * dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()));
    if (dialog.exec() != QDialog::Accepted) return;
    Start({.Parameter = kParameters[parameter->currentIndex()],
           .From = fromValue,
           .To = toValue,
           .Count = count->value()});
}

void FamilyCommands::Start(const FamilyRequest& request) {
    Inputs inputs;
    inputs.Request = request;
    // Read before Launch, so a field that throws leaves a family shown or under way untouched.
    ReadRunInputs(form_, form_.DecimalSeparator(), inputs.Params, inputs.Settings);
    Launch(inputs);
}

void FamilyCommands::Launch(const Inputs& inputs) {
    // The old thread must be joined before worker_ is assigned again, or the program would end.
    // The generation is read after Cancel has raised it, so it stands for this launch.
    Cancel();
    const std::uint64_t generation = generation_;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    delivered_ = false;
    // What the worker needs from the form is read here, before the thread starts.
    const TimeCurve curve{form_.Aids().Quantity(), inputs.Params};
    const ValueOrder timeOrder = form_.Series1->XOrder();
    auto outcome = std::make_shared<Outcome>();
    worker_ = std::thread([this, inputs, curve, timeOrder, generation, outcome, flag = cancel_] {
        CancelFlag observer(flag);
        try {
            outcome->Values = FamilyValues(inputs.Request.From, inputs.Request.To, inputs.Request.Count);
            const std::size_t count = outcome->Values.size();
            RunFamily(
                inputs.Params, inputs.Settings, inputs.Request.Parameter, outcome->Values,
                [&](std::size_t member, std::int32_t stepCount) -> TrajectorySink& {
                    // The energy is of the member's own model.
                    TimeCurve memberCurve = curve;
                    RunSettings unused;
                    SetFamilyParameter(inputs.Request.Parameter, outcome->Values[member], memberCurve.Params, unused);
                    // Insertion order for the phase portrait: a ball that rises and falls passes
                    // the same z twice, so z does not keep one direction.
                    auto sink =
                        std::make_unique<ChartStoreSink>(timeOrder, ValueOrder::Insertion, memberCurve, stepCount);
                    sink->SetColours(MemberRgb(member, count), MemberRgb(member, count));
                    // The vector holds pointers, so the reference returned stays valid when a
                    // later member makes it grow.
                    outcome->Sinks.push_back(std::move(sink));
                    return *outcome->Sinks.back();
                },
                &observer);
        } catch (...) {
            // An exception leaving the thread's function would end the program; it is kept here
            // and rethrown by Show.
            outcome->Failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this,
            [this, inputs, generation, outcome] {
                // After a later Cancel or Launch, worker_ may already be a newer thread, which
                // must not be joined here.
                if (generation != generation_) return;
                // A short wait: posting this call was the worker's last step.
                if (worker_.joinable()) worker_.join();
                delivered_ = true;
                // Show can rethrow the worker's failure, so it runs as a form command and not bare
                // in the event loop.
                form_.Commands().Run([this, &inputs, &outcome] { Show(inputs, *outcome); });
            },
            Qt::QueuedConnection);
    });
}

void FamilyCommands::Show(const Inputs& inputs, Outcome& outcome) {
    // Settled before the charts are touched: a cancelled family returns quietly, and another
    // failure leaves by exception with the old curves still in place.
    if (outcome.Failure) {
        try {
            std::rethrow_exception(outcome.Failure);
        } catch (const RunCancelled&) {
            return;
        }
    }
    // The charts show the family alone: no run of their own, no earlier ones.
    form_.Aids().Cleared();
    ClearSeries(*form_.Series1, *form_.Series2);
    form_.Marker().Cleared();
    form_.Player().RunShown();
    std::vector<ChartWidget::LegendEntry> legend;
    const QString name = FamilyParameterName(inputs.Request.Parameter);
    for (std::size_t i = 0; i < outcome.Sinks.size(); ++i) {
        const ChartStoreSink& sink = *outcome.Sinks[i];
        form_.Chart1->KeepEarlierCurve(sink.TimePoints, EarlierCurves::Shade::AsStored);
        form_.Chart2->KeepEarlierCurve(sink.PhasePoints, EarlierCurves::Shade::AsStored);
        // The same formula as in the worker, so the legend matches the curves as long as there are
        // as many sinks as values.
        const QColor drawn = QColor::fromRgb(MemberRgb(i, outcome.Sinks.size()));
        legend.push_back(
            {drawn, name + QStringLiteral(" = ") + ValueText(outcome.Values[i], form_.DecimalSeparator())});
    }
    form_.Chart1->SetLegend(legend);
    form_.Chart2->SetLegend(std::move(legend));
    // Kept for QuantityChanged, and set after the charts have their curves.
    shown_ = inputs;
    emit Drawn();
}

void FamilyCommands::CurvesReplaced() {
    // Comes before the test, since a first family may be under way with none shown yet.
    Cancel();
    if (!shown_) return;
    shown_.reset();
    form_.Chart1->SetLegend({});
    form_.Chart2->SetLegend({});
}

// The quantity is fixed while the points are recorded, so another one needs new runs. They use the
// inputs of the family shown, not what the fields hold now.
void FamilyCommands::QuantityChanged() {
    if (shown_) Launch(*shown_);
}

}  // namespace zevlon
