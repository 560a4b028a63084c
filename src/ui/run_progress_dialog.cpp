/*
 * Two timers drive the display: a single shot delays the dialog, and a repeating one polls the
 * run's progress once the dialog exists. Begin() arms the first, Show() builds the dialog and
 * starts the second, and End() stops both and drops the dialog, so a run that ends within the
 * delay never builds one.
 */
#include "ui/run_progress_dialog.h"

#include <QLocale>

namespace zevlon {
namespace {

constexpr int kBarSteps = 1000;

}  // namespace

QString ProgressText(const RunProgressSnapshot& progress) {
    // The opening pass is 0; people count passes from 1.
    return QStringLiteral("Расчёт… Проход %1, шагов: %2")
        .arg(progress.Pass + 1)
        .arg(QLocale::system().toString(progress.StepCount));
}

RunProgressDialog::RunProgressDialog(QWidget& window, const BackgroundRun& run, std::function<void()> cancel)
    : QObject(&window), window_(window), run_(run), cancel_(std::move(cancel)) {
    showTimer_.setSingleShot(true);
    showTimer_.setInterval(kShowAfterMs);
    refreshTimer_.setInterval(kRefreshMs);
    connect(&showTimer_, &QTimer::timeout, this, &RunProgressDialog::Show);
    connect(&refreshTimer_, &QTimer::timeout, this, &RunProgressDialog::Refresh);
}

RunProgressDialog::~RunProgressDialog() { End(); }

void RunProgressDialog::Begin() { showTimer_.start(); }

void RunProgressDialog::End() {
    showTimer_.stop();
    refreshTimer_.stop();
    if (dialog_) {
        dialog_->disconnect(this);
        // deleteLater() keeps the dialog alive until control is back in the event loop, which
        // matters when End() is reached from the dialog's own canceled signal.
        dialog_->deleteLater();
        dialog_ = nullptr;
    }
}

// Not modal: the window's close box and EXIT must still reach the window
// during a run (a modal dialog would block them); START is disabled instead.
void RunProgressDialog::Show() {
    auto* dialog = new QProgressDialog(&window_);
    dialog->setWindowTitle(QStringLiteral("Расчёт…"));
    dialog->setCancelButtonText(QStringLiteral("Отмена"));
    dialog->setRange(0, kBarSteps);
    dialog->setMinimumDuration(0);
    // With auto-close and auto-reset on, a bar that reaches its maximum at the end of one pass
    // would hide the dialog while later passes still run.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setWindowModality(Qt::NonModal);
    connect(dialog, &QProgressDialog::canceled, this, [this] { cancel_(); });
    dialog_ = dialog;
    Refresh();
    dialog->show();
    refreshTimer_.start();
}

void RunProgressDialog::Refresh() {
    if (!dialog_) return;
    const RunProgressSnapshot progress = run_.Progress();
    dialog_->setLabelText(ProgressText(progress));
    const double fraction = progress.StepCount > 0 ? static_cast<double>(progress.StepsDone) / progress.StepCount : 0;
    // 500 000 of 2 000 000 steps is a fraction of 0.25 and puts the bar at 250 of 1000.
    dialog_->setValue(static_cast<int>(fraction * kBarSteps));
}

}  // namespace zevlon
