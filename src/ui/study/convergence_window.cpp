/*
 * Shows how the error of a run falls with its step and, on request, what the other methods pay for
 * the same accuracy. Begin() clears the state for a new START; AddPass(), SetReference() and
 * MarkAccepted() then fill current_, while the signals of comparison_ fill other_, the adaptive
 * runs and the wall times. These methods end in Redraw(), which rebuilds four of the five pictures
 * from that state, and the overlay providers hand the pictures to the charts. The fifth,
 * apexPicture_, arrives complete through SetApexPicture().
 */
#include "ui/study/convergence_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "chart/chart_widget.h"
#include "numeric/number_text.h"
#include "ui/app/fonts.h"
#include "ui/files/pictures.h"
#include "ui/files/saved_file.h"
#include "ui/form/popup_menu.h"
#include "ui/run/dialog_placement.h"
#include "ui/study/method_comparison.h"

namespace zevlon {
namespace {

// The legends in the constructor repeat these colours as hexadecimal text, for example (200, 0, 0)
// as #c80000, so a colour changed here has to be changed there too.
const QColor kEulerColour(200, 0, 0);
const QColor kRungeKuttaColour(0, 0, 200);
const QColor kEstimateColour(230, 140, 0);
const QColor kDormandPrinceColour(150, 0, 170);
const QColor kTaylorColour(0, 140, 140);
constexpr int kProgressMilliseconds = 100;

// Any value other than RungeKutta4 is treated as Euler, here and in the colour, marker and short
// name below. A further method would need its own case in each of them.
QString MethodName(IntegrationMethod method) {
    return method == IntegrationMethod::RungeKutta4 ? QStringLiteral("Метод Рунге-Кутта 4-го порядка")
                                                    : QStringLiteral("Метод Эйлера");
}

QColor MethodColour(IntegrationMethod method) {
    return method == IntegrationMethod::RungeKutta4 ? kRungeKuttaColour : kEulerColour;
}

MarkerShape MethodMarker(IntegrationMethod method) {
    return method == IntegrationMethod::RungeKutta4 ? MarkerShape::Square : MarkerShape::Circle;
}

QString MethodShortName(IntegrationMethod method) {
    return method == IntegrationMethod::RungeKutta4 ? QStringLiteral("Рунге-Кутта") : QStringLiteral("Эйлер");
}

// The same two-way split as for the fixed-step methods: whatever is not Taylor is named, and below
// coloured, as Dormand-Prince.
QString AdaptiveName(AdaptiveMethod method) {
    return method == AdaptiveMethod::Taylor ? QStringLiteral("ряд Тейлора") : QStringLiteral("Дорманд-Принс 5(4)");
}

QColor AdaptiveColour(AdaptiveMethod method) {
    return method == AdaptiveMethod::Taylor ? kTaylorColour : kDormandPrinceColour;
}

}  // namespace

ConvergenceWindow::ConvergenceWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      caption_(new QLabel(this)),
      legend_(new QLabel(this)),
      costLegend_(new QLabel(this)),
      adaptiveLegend_(new QLabel(this)),
      compare_(new QPushButton(QStringLiteral("Сравнить методы"), this)),
      cancel_(new QPushButton(QStringLiteral("Отменить"), this)),
      progress_(new QProgressBar(this)),
      status_(new QLabel(this)),
      progressTimer_(new QTimer(this)),
      comparison_(new MethodComparison(this)),
      prompts_(std::make_unique<DialogSavePrompts>()) {
    setWindowTitle(QStringLiteral("Сходимость"));
    setFont(LayoutFont(kWindowFace, 11));
    CreateChart(chart_, QStringLiteral("|погрешность| от шага h"));
    CreateChart(costChart_, QStringLiteral("Цена точности: |погрешность| от числа вычислений"));
    // The notes are put together when the chart asks for them, so the legend follows the picture
    // of the latest Redraw() rather than the empty one that exists here.
    chart_->SetPictureNotes([this] {
        return PictureNotes{.XTitle = QStringLiteral("h, с"),
                            .YTitle = QStringLiteral("|e|, м"),
                            .Legend = ConvergenceLegend(picture_)};
    });
    costChart_->SetPictureNotes([this] {
        return PictureNotes{.XTitle = QStringLiteral("N, вычислений правой части"),
                            .YTitle = QStringLiteral("|e|, м"),
                            .Legend = ConvergenceLegend(costPicture_)};
    });
    CreateChart(apexChart_, QStringLiteral("Первая вершина: |погрешность t| от N"));
    // Beside the first chart it yields first: the window still fits a small screen.
    apexChart_->setMinimumSize(apexChart_->minimumSizeHint());
    apexChart_->SetPictureNotes([this] {
        return PictureNotes{.XTitle = QStringLiteral("N, шагов"),
                            .YTitle = QStringLiteral("|Δt|, с"),
                            .Legend = ConvergenceLegend(apexPicture_)};
    });
    CreateChart(timeChart_, QStringLiteral("|погрешность| от времени счёта, с"));
    CreateChart(stepsChart_, QStringLiteral("Шаги Дорманда-Принса: z(t)"));
    // CreateChart() turns decade axes on for every chart. This one plots plain t and z, so they
    // are turned off, which has to come after the creation.
    stepsChart_->SetDecadeAxes(false);
    timeChart_->SetPictureNotes([this] {
        return PictureNotes{.XTitle = QStringLiteral("время счёта, с"),
                            .YTitle = QStringLiteral("|e|, м"),
                            .Legend = ConvergenceLegend(timePicture_)};
    });
    stepsChart_->SetPictureNotes([this] {
        return PictureNotes{.XTitle = QStringLiteral("t, с"),
                            .YTitle = QStringLiteral("z, м"),
                            .Legend = ConvergenceLegend(stepsPicture_)};
    });
    legend_->setText(QStringLiteral(
        "|e|: <span style='color:#c80000'>●</span> Эйлера, <span style='color:#0000c8'>■</span> Рунге-Кутта &nbsp; "
        "<span style='color:#e68c00'>▲</span> |оценка| &nbsp; - - наклоны 1 и 4 через последнюю точку &nbsp; "
        "<span style='color:#008200'>-·-</span> точность &nbsp; ┊ принятый проход"));
    costLegend_->setText(
        QStringLiteral("<span style='color:#c80000'>●</span> Метод Эйлера &nbsp; "
                       "<span style='color:#0000c8'>■</span> Метод Рунге-Кутта 4-го порядка &nbsp; "
                       "<span style='color:#008200'>-·-</span> точность &nbsp; ┊ принятый проход"));
    adaptiveLegend_->setText(
        QStringLiteral("<span style='color:#9600aa'>▲</span> Дорманд-Принс 5(4), "
                       "<span style='color:#008c8c'>◆</span> ряд Тейлора: rtol = atol от 1E-2 через декаду; "
                       "точки на z(t): принятые шаги Дорманда-Принса при rtol = atol = точности"));
    // These widgets belong to the comparison. CompareMethods() shows them and Begin() hides them
    // again, so a widget added to the comparison goes into those lists as well.
    for (QWidget* widget : std::initializer_list<QWidget*>{costChart_, costLegend_, timeChart_, stepsChart_,
                                                           adaptiveLegend_, cancel_, progress_}) {
        widget->hide();
    }

    auto* controls = new QHBoxLayout;
    controls->addWidget(compare_);
    controls->addWidget(progress_, 1);
    controls->addWidget(cancel_);
    controls->addWidget(status_, 1);
    // The charts' least sizes at a large scale on a small screen need more
    // room than the screen has once the methods are compared: the window then
    // scrolls rather than running off the screen.
    auto* content = new QWidget;
    area_ = new QScrollArea(this);
    area_->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the size of the window; without it the content would keep its own
    // size and the charts would not stretch.
    area_->setWidgetResizable(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area_);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(caption_);
    auto* startCharts = new QHBoxLayout;
    startCharts->addWidget(chart_, 1);
    startCharts->addWidget(apexChart_, 1);
    layout->addLayout(startCharts, 1);
    layout->addWidget(legend_);
    layout->addLayout(controls);
    auto* costCharts = new QHBoxLayout;
    costCharts->addWidget(costChart_, 1);
    costCharts->addWidget(timeChart_, 1);
    costCharts->addWidget(stepsChart_, 1);
    layout->addLayout(costCharts, 1);
    layout->addWidget(costLegend_);
    layout->addWidget(adaptiveLegend_);
    // The content has its layout by now, as QScrollArea needs for the widget to be visible, and
    // from here on the scroll area owns it.
    area_->setWidget(content);
    resize(720, 480);

    connect(compare_, &QPushButton::clicked, this, &ConvergenceWindow::CompareMethods);
    connect(cancel_, &QPushButton::clicked, this, &ConvergenceWindow::CancelComparison);
    connect(progressTimer_, &QTimer::timeout, this, &ConvergenceWindow::ShowProgress);
    connect(comparison_, &MethodComparison::PassFinished, this, &ConvergenceWindow::AddComparedPass);
    // The lambda reads current_ when the signal arrives, so the status names the method of the
    // latest START and not the one known at construction.
    connect(comparison_, &MethodComparison::TimingStartPasses, this,
            [this] { status_->setText(MethodName(current_.Method) + QStringLiteral(": замер времени проходов…")); });
    connect(comparison_, &MethodComparison::StartPassTimed, this, &ConvergenceWindow::TimeCurrentPass);
    connect(comparison_, &MethodComparison::Finished, this, &ConvergenceWindow::ComparisonFinished);
    connect(comparison_, &MethodComparison::AdaptiveRunFinished, this, &ConvergenceWindow::AddAdaptiveRun);
    // A plain QWidget does not close on Escape as a QDialog does, so the window brings its own
    // action for it.
    auto* closeAction = new QAction(this);
    closeAction->setShortcut(Qt::Key_Escape);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);
}

ConvergenceWindow::~ConvergenceWindow() = default;

// The pointer comes by reference because the member itself has to be set: the overlay provider
// below tells the charts apart by comparing its target with the members.
void ConvergenceWindow::CreateChart(ChartWidget*& chart, const QString& title) {
    chart = new ChartWidget(Thinning::Path, this);
    chart->SetTitle(title);
    chart->setAccessibleName(title);
    chart->SetTitleFont(LayoutFont(kChartTitleFace, 15, true));
    chart->SetTitleColor(Qt::blue);
    chart->SetGradient(ChartWidget::GradientStyle::DiagonalBands, Qt::white, QColor(200, 220, 240));
    chart->SetDecadeAxes(true);
    // The size hint becomes the least size, so the layout cannot squeeze a chart below it. The
    // constructor relaxes this for apexChart_.
    chart->setMinimumSize(chart->sizeHint());
    ChartWidget* target = chart;
    connect(chart, &ChartWidget::ContextMenuRequested, this, [this, target](QPoint at) { ShowChartMenu(*target, at); });
    chart->SetOverlayProvider([this, target](const OverlayView& view) {
        // The last branch takes whatever matched none of the others, which now means stepsChart_.
        // A sixth chart without a branch of its own would draw the steps picture.
        const ConvergencePicture& picture = target == chart_       ? picture_
                                            : target == apexChart_ ? apexPicture_
                                            : target == costChart_ ? costPicture_
                                            : target == timeChart_ ? timePicture_
                                                                   : stepsPicture_;
        return ConvergenceOverlay(picture, view);
    });
}

void ConvergenceWindow::Begin(const ModelParams& params, const RunSettings& settings, const std::string& separator,
                              QChar group) {
    // The comparison reports into other_, adaptive_ and the wall times, so it has to stop before
    // they are replaced below.
    comparison_->CancelAndWait();
    progressTimer_->stop();
    progress_->hide();
    cancel_->hide();
    params_ = params;
    settings_ = settings;
    separator_ = separator;
    // The separator must hold at least one character, since front() needs a non-empty string. The
    // charts take this first character, while Number() inserts the whole string.
    const QChar decimal = QString::fromStdString(separator).front();
    for (ChartWidget* chart : {chart_, apexChart_, costChart_, timeChart_, stepsChart_})
        chart->SetNumberSeparators(decimal, group);
    adaptive_.clear();
    steps_ = {};
    currentTable_ = PassTable(settings);
    current_ = {.Method = settings.Method, .Rows = {}, .WallSeconds = {}, .Accepted = std::nullopt};
    // The other method is settled already here, although its rows stay empty until
    // CompareMethods(); Redraw() can then build its lines at any time, just without points.
    other_ = {.Method = study::OtherMethod(settings.Method), .Rows = {}, .WallSeconds = {}, .Accepted = std::nullopt};
    // The old reference belongs to the previous parameters. Errors of new passes measured against
    // it would be meaningless.
    referenceZ_.reset();
    caption_->setText(MethodName(settings.Method) + QStringLiteral("; эталон z(T): вычисляется…"));
    status_->clear();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{costChart_, costLegend_, timeChart_, stepsChart_, adaptiveLegend_}) {
        widget->hide();
    }
    Redraw();
}

void ConvergenceWindow::AddPass(const PassReport& report) {
    current_.Rows.push_back(currentTable_.Add(report));
    Redraw();
}

void ConvergenceWindow::SetReference(double referenceZ) {
    // Errors are computed from the stored rows at each Redraw(), so passes added before the
    // reference was known get theirs now, and the order of SetReference() and AddPass() does not
    // matter.
    referenceZ_ = referenceZ;
    caption_->setText(MethodName(settings_.Method) + QStringLiteral("; эталон z(T) = ") + Number(referenceZ));
    Redraw();
}

void ConvergenceWindow::SetReferenceUnavailable(const QString& reason) {
    // Changes the caption alone: referenceZ_ stays as it was, so no picture has to be rebuilt.
    caption_->setText(MethodName(settings_.Method) + QStringLiteral("; ") + reason);
}

void ConvergenceWindow::MarkAccepted(std::int32_t stepCount) {
    // The accepted pass is identified by its step count, not by its pass number, just as
    // ComparisonFinished() records it for the other method.
    current_.Accepted = stepCount;
    Redraw();
}

void ConvergenceWindow::SetApexPicture(const ConvergencePicture& picture) {
    // Redraw() does not touch this picture, so its extent and overlay are refreshed here.
    apexPicture_ = picture;
    apexChart_->SetExtraExtent(ConvergenceExtent(apexPicture_));
    apexChart_->RefreshOverlay();
}

QString ConvergenceWindow::Number(double value) const {
    QString text = QString::fromStdString(ShortestDisplayText(value));
    // With a comma as separator_, a text of 1.5 becomes 1,5.
    if (separator_ != ".") text.replace(QLatin1Char('.'), QString::fromStdString(separator_));
    return text;
}

// The pointer readout on a mark: its pass, what it cost and its errors.
QString ConvergenceWindow::PointReadout(const study::ConvergencePoint& point, IntegrationMethod method) const {
    QString text = QStringLiteral("проход %1 (%2): N = %3, h = %4, вычислений %5")
                       .arg(point.Pass)
                       .arg(MethodShortName(method))
                       .arg(point.StepCount)
                       .arg(Number(point.Step))
                       .arg(point.Evaluations);
    // The optional parts are appended only when known, so the same pass reads longer as the
    // reference, the timing and the acceptance come in.
    if (point.TrueError) text += QStringLiteral(", e = ") + Number(*point.TrueError);
    if (point.Estimate) text += QStringLiteral(", оценка ") + Number(*point.Estimate);
    // Seconds are shown as milliseconds with three significant digits: 0.01234 s reads as 12.3.
    if (point.WallSeconds) text += QStringLiteral(", %1 мс").arg(*point.WallSeconds * 1000, 0, 'g', 3);
    if (point.Accepted) text += QStringLiteral(", принят");
    return text;
}

// |e| of every pass against log10 h, or against log10 of its rate evaluations.
MarkedLine ConvergenceWindow::ErrorLine(const study::MethodPasses& passes, bool againstEvaluations) const {
    MarkedLine line{.Points = {},
                    .Colour = MethodColour(passes.Method),
                    .Readouts = {},
                    .Name = QStringLiteral("|e| ") + MethodShortName(passes.Method),
                    .Shape = MethodMarker(passes.Method)};
    for (const study::ConvergencePoint& point : study::ConvergencePoints(passes, referenceZ_)) {
        const std::optional<double> y = study::Log10Magnitude(point.TrueError);
        // A pass whose error is unknown or has no logarithm is skipped whole. Points and Readouts
        // grow together, which keeps each readout at the index of its point.
        if (!y) continue;
        const double x = againstEvaluations ? std::log10(double(point.Evaluations)) : std::log10(point.Step);
        // log10 of zero is minus infinity, and one such point would stretch the axes without
        // limit.
        if (!std::isfinite(x)) continue;
        line.Points.emplace_back(x, *y);
        line.Readouts.push_back(PointReadout(point, passes.Method));
    }
    return line;
}

MarkedLine ConvergenceWindow::EstimateLine(const study::MethodPasses& passes) const {
    MarkedLine line{.Points = {},
                    .Colour = kEstimateColour,
                    .Readouts = {},
                    .Name = QStringLiteral("|оценка Рунге|"),
                    .Shape = MarkerShape::Triangle};
    for (const study::ConvergencePoint& point : study::ConvergencePoints(passes, referenceZ_)) {
        const std::optional<double> y = study::Log10Magnitude(point.Estimate);
        const double x = std::log10(point.Step);
        // The same filter as in ErrorLine(), but for the estimate. It does not depend on the true
        // error, so a pass can have a mark on this line and none on the other.
        if (!y || !std::isfinite(x)) continue;
        line.Points.emplace_back(x, *y);
        line.Readouts.push_back(PointReadout(point, passes.Method));
    }
    return line;
}

// |e| of every timed pass against log10 of its wall time.
MarkedLine ConvergenceWindow::TimeLine(const study::MethodPasses& passes) const {
    MarkedLine line{.Points = {},
                    .Colour = MethodColour(passes.Method),
                    .Readouts = {},
                    .Name = MethodShortName(passes.Method),
                    .Shape = MethodMarker(passes.Method)};
    for (const study::ConvergencePoint& point : study::ConvergencePoints(passes, referenceZ_)) {
        const std::optional<double> y = study::Log10Magnitude(point.TrueError);
        // Passes not timed yet are left out, and so is a time of zero, which has no logarithm.
        // Written as a negated comparison, the test rejects NaN too.
        if (!y || !point.WallSeconds || !(*point.WallSeconds > 0)) continue;
        line.Points.emplace_back(std::log10(*point.WallSeconds), *y);
        line.Readouts.push_back(PointReadout(point, passes.Method));
    }
    return line;
}

// An adaptive method's runs: |e| against log10 of its evaluations or its time.
MarkedLine ConvergenceWindow::AdaptiveLine(AdaptiveMethod method, bool againstTime) const {
    MarkedLine line{.Points = {},
                    .Colour = AdaptiveColour(method),
                    .Readouts = {},
                    .Name = AdaptiveName(method),
                    .Shape = method == AdaptiveMethod::Taylor ? MarkerShape::Diamond : MarkerShape::Triangle};
    // The error of an adaptive run is its distance from the reference, so without one the line
    // stays empty; the runs themselves wait in adaptive_ for a later Redraw().
    if (!referenceZ_) return line;
    for (const study::TimedAdaptiveRun& run : adaptive_) {
        // adaptive_ mixes the runs of both methods in order of arrival, so each line picks its own
        // and leaves out the failed ones.
        if (run.Method != method || run.Failure) continue;
        // The sign is kept for the readout, while the chart plots the magnitude. A reference of 10
        // and an end of 10.5 read as e = -0.5.
        const std::optional<double> error = *referenceZ_ - run.Result.End.Z;
        const std::optional<double> y = study::Log10Magnitude(error);
        const double x = againstTime ? std::log10(run.WallSeconds) : std::log10(double(run.Result.Evaluations));
        if (!y || !std::isfinite(x)) continue;
        line.Points.emplace_back(x, *y);
        line.Readouts.push_back(QStringLiteral("%1: rtol = atol = %2, шагов %3, отброшено %4, вычислений %5, e = %6, "
                                               "%7 мс")
                                    .arg(AdaptiveName(method), Number(run.Tolerance))
                                    .arg(run.Result.Steps)
                                    .arg(run.Result.Rejected)
                                    .arg(run.Result.Evaluations)
                                    .arg(Number(*error))
                                    .arg(run.WallSeconds * 1000, 0, 'g', 3));
    }
    return line;
}

// Dormand–Prince's accepted steps on z(t): their spacing is the controller's.
MarkedLine ConvergenceWindow::StepDots() const {
    MarkedLine line{.Points = {},
                    .Colour = kDormandPrinceColour,
                    .Readouts = {},
                    .Name = QStringLiteral("шаги Дорманда-Принса"),
                    .Shape = MarkerShape::Circle};
    for (std::size_t i = 0; i < steps_.Steps.size(); ++i) {
        const TrajectoryPoint& point = steps_.Steps[i];
        // Plain values, not logarithms, to suit the axes of this chart, on which decades are
        // switched off.
        line.Points.emplace_back(point.T, point.Z);
        // The first point has no predecessor and reads h = 0. Times 0, 0.1 and 0.25 give steps of
        // 0, 0.1 and 0.15.
        const double step = i == 0 ? 0 : point.T - steps_.Steps[i - 1].T;
        line.Readouts.push_back(QStringLiteral("шаг %1: t = %2, z = %3, h = %4")
                                    .arg(i)
                                    .arg(Number(point.T), Number(point.Z), Number(step)));
    }
    return line;
}

void ConvergenceWindow::AddAdaptiveRun(const study::TimedAdaptiveRun& run) {
    // A run that carries its steps feeds the z(t) chart and replaces the one before it. It does
    // not enter adaptive_, so it puts no mark on the error lines.
    if (!run.Steps.empty()) {
        steps_ = run;
    } else {
        adaptive_.push_back(run);
    }
    Redraw();
}

// log10 of the accepted pass's step, or of its rate evaluations.
std::optional<double> ConvergenceWindow::AcceptedX(const study::MethodPasses& passes, bool againstEvaluations) const {
    for (const study::ConvergencePoint& point : study::ConvergencePoints(passes, referenceZ_)) {
        if (!point.Accepted) continue;
        return std::log10(againstEvaluations ? double(point.Evaluations) : point.Step);
    }
    // While no pass is accepted the picture gets no vertical line and no legend entry for one.
    return std::nullopt;
}

// Rebuilds the pictures whole instead of patching them, so callers change the state and then call
// this. Each call walks the passes several times over.
void ConvergenceWindow::Redraw() {
    // There is nothing to compare before a START has read its inputs.
    compare_->setEnabled(!comparison_->Running() && !current_.Rows.empty());
    // A tolerance of zero or less has no logarithm and so no line on the charts.
    const std::optional<double> tolerance =
        settings_.Tolerance > 0 ? study::Log10Magnitude(settings_.Tolerance) : std::nullopt;
    // Built ahead of the picture because its last point also anchors the reference slopes; with no
    // points there are no slopes either.
    const MarkedLine errors = ErrorLine(current_, false);
    // The other method's errors too, once compared: slope 1 beside slope 4.
    picture_ = {.Lines = {EstimateLine(current_), errors, ErrorLine(other_, false)},
                .Tolerance = tolerance,
                .AcceptedX = AcceptedX(current_, false),
                .SlopesThrough = errors.Points.empty() ? std::nullopt : std::optional(errors.Points.back()),
                .Slopes = {1, 4}};
    costPicture_ = {
        .Lines = {ErrorLine(current_, true), ErrorLine(other_, true),
                  AdaptiveLine(AdaptiveMethod::DormandPrince5, false), AdaptiveLine(AdaptiveMethod::Taylor, false)},
        .Tolerance = tolerance,
        .AcceptedX = AcceptedX(current_, true),
        .SlopesThrough = std::nullopt,
        .Slopes = {}};
    // AcceptedX() yields a step or a count of evaluations, and neither has a place on a time axis,
    // so this picture marks no accepted pass.
    timePicture_ = {.Lines = {TimeLine(current_), TimeLine(other_), AdaptiveLine(AdaptiveMethod::DormandPrince5, true),
                              AdaptiveLine(AdaptiveMethod::Taylor, true)},
                    .Tolerance = tolerance,
                    .AcceptedX = std::nullopt,
                    .SlopesThrough = std::nullopt,
                    .Slopes = {}};
    stepsPicture_ = {.Lines = {StepDots()},
                     .Tolerance = std::nullopt,
                     .AcceptedX = std::nullopt,
                     .SlopesThrough = std::nullopt,
                     .Slopes = {}};
    // The extent is set before the overlay is refreshed, so the lines drawn across the view can
    // meet axes that already take in the new points. A picture without points passes nullopt.
    timeChart_->SetExtraExtent(ConvergenceExtent(timePicture_));
    timeChart_->RefreshOverlay();
    stepsChart_->SetExtraExtent(ConvergenceExtent(stepsPicture_));
    stepsChart_->RefreshOverlay();
    chart_->SetExtraExtent(ConvergenceExtent(picture_));
    chart_->RefreshOverlay();
    costChart_->SetExtraExtent(ConvergenceExtent(costPicture_));
    costChart_->RefreshOverlay();
}

// --- methods side by side ------------------------------------------------------

void ConvergenceWindow::CompareMethods() {
    // A comparison is handed the rows of the START, so there must be at least one, and a second
    // one must not start while the first still reports into the same lists.
    if (comparison_->Running() || current_.Rows.empty()) return;
    RunSettings settings = settings_;
    settings.Method = other_.Method;
    // The copy with the method swapped serves this table alone; Start() below gets the settings of
    // the START unchanged.
    otherTable_ = PassTable(settings);
    // Results of an earlier comparison go before Start(), since the slots append to these lists
    // and a repeated comparison would otherwise show its passes twice. The rows of current_ stay,
    // as only their times are measured anew.
    other_.Rows.clear();
    other_.WallSeconds.clear();
    other_.Accepted.reset();
    current_.WallSeconds.clear();
    adaptive_.clear();
    steps_ = {};
    if (!comparison_->Start(params_, settings_, current_.Rows)) {
        status_->setText(QStringLiteral("Не удалось запустить расчёт: нет свободного потока."));
        return;
    }
    cancel_->show();
    progress_->show();
    progress_->setValue(0);
    status_->setText(MethodName(other_.Method) + QStringLiteral(": расчёт…"));
    for (QWidget* widget :
         std::initializer_list<QWidget*>{costChart_, costLegend_, timeChart_, stepsChart_, adaptiveLegend_}) {
        widget->show();
    }
    // Grown to hold the new charts, as far as the screen allows.
    if (const QScreen* shownOn = screen())
        FitToScreen(*this, size().expandedTo(area_->widget()->minimumSizeHint()), *shownOn);
    // The bar is fed by polling Progress() on this timer, while finished passes come as signals.
    progressTimer_->start(kProgressMilliseconds);
    // Besides the cleared lines this updates the compare button, whose state depends on Running().
    Redraw();
}

// Passes the request on and leaves the widgets as they are; the timer, the bar and the button are
// put away in ComparisonFinished() or Begin().
void ConvergenceWindow::CancelComparison() { comparison_->Cancel(); }

bool ConvergenceWindow::Comparing() const { return comparison_->Running(); }

void ConvergenceWindow::ShowProgress() {
    const RunProgress progress = comparison_->Progress();
    // With no step count there is nothing to show yet, and the division below would be by zero.
    if (progress.StepCount <= 0) return;
    // arg() fills in %1 and %2 and leaves %p, which the progress bar itself replaces with the
    // percentage.
    progress_->setFormat(QStringLiteral("проход %1, N = %2: %p%").arg(progress.Pass).arg(progress.StepCount));
    // QProgressBar runs from 0 to 100 by default: 300 of 1200 steps give 25. The factor 100.0
    // keeps the product in floating point, where large step counts cannot overflow.
    progress_->setValue(static_cast<int>(100.0 * progress.StepsDone / progress.StepCount));
}

void ConvergenceWindow::AddComparedPass(const study::TimedPass& pass) {
    // Row and time are added as a pair, so index i means the same pass in both lists.
    other_.Rows.push_back(otherTable_.Add(pass.Report));
    other_.WallSeconds.push_back(pass.WallSeconds);
    Redraw();
}

// The START's passes ran side by side with the charts' recording: their
// times come from running them again as the other method's ran.
void ConvergenceWindow::TimeCurrentPass(const study::TimedPass& pass) {
    for (std::size_t i = 0; i < current_.Rows.size(); ++i) {
        // Timings are matched by pass number, not by order of arrival. A pass without a row
        // changes nothing.
        if (current_.Rows[i].Pass != pass.Report.Pass) continue;
        // The list was emptied by CompareMethods(). The first timing brings it to one entry a row,
        // with default values for the passes not timed yet, so the index of the row is valid.
        current_.WallSeconds.resize(current_.Rows.size());
        current_.WallSeconds[i] = pass.WallSeconds;
    }
    Redraw();
}

void ConvergenceWindow::ComparisonFinished(std::optional<std::int32_t> accepted, const QString& message) {
    progressTimer_->stop();
    progress_->hide();
    cancel_->hide();
    // Stays empty when no pass was accepted, and the other method then has no accepted pass in its
    // readouts.
    other_.Accepted = accepted;
    QString verdict = message;
    // An accepted pass of 1280 steps with a message reads "принят N = 1280; " and the message;
    // without a message the semicolon goes too. If nothing was accepted, the message stands alone.
    if (accepted) verdict = QStringLiteral("принят N = %1").arg(*accepted) + (message.isEmpty() ? "" : "; " + message);
    status_->setText(MethodName(other_.Method) + QStringLiteral(": ") + verdict);
    Redraw();
}

QString ConvergenceWindow::Status() const { return status_->text(); }

// --- pictures and points --------------------------------------------------------

void ConvergenceWindow::ShowChartMenu(ChartWidget& chart, QPoint at) {
    QMenu& menu = chartMenu_.Renew(*this);
    // The actions run after this method has returned, so they hold a pointer to the chart, which
    // is a child widget of the window.
    ChartWidget* target = &chart;
    RunWhenChosen(*menu.addAction(QStringLiteral("Копировать изображение")), *this,
                  [target] { CopyChartPicture(*target); });
    RunWhenChosen(*menu.addAction(QStringLiteral("Сохранить изображение…")), *this,
                  [this, target] { SaveChartPicture(*target); });
    // Unlike the two picture actions this one does not depend on the chart clicked: the same table
    // of passes is saved from each of them.
    RunWhenChosen(*menu.addAction(QStringLiteral("Сохранить точки…")), *this, [this] { SavePoints(); });
    // popup() returns at once instead of waiting for a choice, so the menu has to outlive this
    // call and is held by chartMenu_.
    menu.popup(at);
}

void ConvergenceWindow::SaveChartPicture(ChartWidget& chart) {
    const QString name = prompts_->AskSaveFileName(this, QStringLiteral("Сохранить изображение графика"),
                                                   QStringLiteral("zevlon-convergence.png"),
                                                   QStringLiteral("Изображение PNG (*.png);;Рисунок SVG (*.svg)"));
    // An empty name means that no file was chosen, so nothing is written and no message appears.
    if (name.isEmpty()) return;
    try {
        // The qualification is needed: the member of the same name hides the free function, and
        // without it the call would not compile.
        zevlon::SaveChartPicture(chart, name);
    } catch (const ESaveFailed& failure) {
        prompts_->ShowMessage(this, QMessageBox::Critical, QString::fromStdString(failure.what()));
    }
}

QString ConvergenceWindow::PointsCsv() const {
    std::vector<std::pair<IntegrationMethod, std::vector<study::ConvergencePoint>>> methods;
    methods.emplace_back(current_.Method, study::ConvergencePoints(current_, referenceZ_));
    // The other method joins the table once it has rows, so before a comparison the file holds the
    // START's passes alone. Adaptive runs are not written.
    if (!other_.Rows.empty()) methods.emplace_back(other_.Method, study::ConvergencePoints(other_, referenceZ_));
    return QString::fromStdString(study::ConvergenceCsv(methods));
}

void ConvergenceWindow::SavePoints() {
    SaveTextAs(*prompts_, this, QStringLiteral("Сохранить точки"), QStringLiteral("zevlon-convergence.csv"),
               QStringLiteral("Таблица CSV (*.csv)"), [this] { return PointsCsv().toUtf8(); });
}

}  // namespace zevlon
