#include "ui/run/run_progress_dialog.h"

#include <QGuiApplication>
#include <QScreen>

#include "simulation/run.h"
#include "ui/run/dialog_placement.h"

namespace zevlon {
namespace {

constexpr int kBarSteps = 1000;

}  // namespace

RunProgressDialog::RunProgressDialog(QWidget& window, const BackgroundRun& run, std::function<void()> cancel,
                                     ClearAreas keepClear)
    : QObject(&window), window_(window), run_(run), cancel_(std::move(cancel)), keepClear_(std::move(keepClear)) {
    showTimer_.setSingleShot(true);
    showTimer_.setInterval(kShowAfterMs);
    refreshTimer_.setInterval(kRefreshMs);
    connect(&showTimer_, &QTimer::timeout, this, &RunProgressDialog::Show);
    connect(&refreshTimer_, &QTimer::timeout, this, &RunProgressDialog::Refresh);
}

RunProgressDialog::~RunProgressDialog() { End(); }

void RunProgressDialog::Begin(const RunSettings& settings) {
    forecast_ = RunForecast(settings.Method, settings.Tolerance);
    estimate_ = {};
    sinceStart_.start();
    showTimer_.start();
    // The forecast reads the run from the start, shown or not: it counts the
    // threads at work between its readings.
    refreshTimer_.start();
}

void RunProgressDialog::End() {
    showTimer_.stop();
    refreshTimer_.stop();
    if (dialog_) {
        dialog_->disconnect(this);
        dialog_->deleteLater();
        dialog_ = nullptr;
    }
}

// Not modal: the window's close box and EXIT must still reach the window
// during a run (a modal dialog would block them); START is disabled instead.
void RunProgressDialog::Show() {
    auto* dialog = new QProgressDialog(&window_);
    dialog->setCancelButtonText(QStringLiteral("Отмена"));
    dialog->setRange(0, kBarSteps);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setWindowModality(Qt::NonModal);
    // As wide as its longest text from the start: it neither grows over a
    // chart nor jumps as the texts change.
    dialog->setMinimumWidth(
        dialog->fontMetrics().horizontalAdvance(QStringLiteral("Расчёт… Проход 28 из ≈28, шагов: 1 342 177 280")) + 40);
    connect(dialog, &QProgressDialog::canceled, this, [this] { cancel_(); });
    dialog_ = dialog;
    Refresh();
    PlaceClearOfCharts(*dialog);
    dialog->show();
}

void RunProgressDialog::Refresh() {
    const RunProgressSnapshot progress = run_.Progress();
    const double elapsed = static_cast<double>(sinceStart_.elapsed()) / 1000;
    estimate_ = forecast_.Update(progress.Decided,
                                 {progress.Pass, progress.StepCount, progress.StepsDone, progress.Ahead}, elapsed);
    if (!dialog_) return;
    dialog_->setWindowTitle(progress.Pass == kReplayPass ? QStringLiteral("Запись точек…") : QStringLiteral("Расчёт…"));
    dialog_->setLabelText(ProgressText(estimate_));
    const double fraction = progress.StepCount > 0 ? static_cast<double>(progress.StepsDone) / progress.StepCount : 0;
    dialog_->setValue(static_cast<int>(fraction * kBarSteps));
}

}  // namespace zevlon

namespace zevlon {

// A window's frame is known only once it is shown; until then a usual title
// bar and border stand for it.
void RunProgressDialog::PlaceClearOfCharts(QProgressDialog& dialog) const {
    if (!keepClear_) return;
    const QScreen* screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    dialog.adjustSize();
    const QSize frame = dialog.frameGeometry().size() - dialog.geometry().size();
    const QSize withFrame = dialog.size() + (frame.isNull() ? QSize(8, 32) : frame);
    const std::optional<QPoint> place =
        PlaceClearOf(withFrame, screen->availableGeometry(), window_.frameGeometry(), keepClear_());
    if (place) dialog.move(*place);
}

}  // namespace zevlon
