#include "ui/run_estimate.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

#include "simulation/concurrent_refinement.h"
#include "simulation/run.h"

namespace zevlon {

void PassHistory::Add(const PassReport& report) {
    const std::lock_guard lock(mutex_);
    // The forecast reads the estimates of passes 1, 2, ... by position; a
    // pass with none (after a faulted opening pass) holds its place.
    if (report.Pass > 0) passes_.Errors.push_back(report.Error.value_or(std::numeric_limits<double>::quiet_NaN()));
    passes_.StepsDecided += report.StepCount;
}

DecidedPasses PassHistory::Read() const {
    const std::lock_guard lock(mutex_);
    return passes_;
}

// The time left is the steps still to run up to the expected pass at the
// pace the run has kept so far: the passes double, so the expected pass and
// the one before it are most of it, and the pace already counts the threads
// the passes share.
RunEstimate EstimateRun(const DecidedPasses& decided, int pass, std::int32_t stepCount, std::int32_t stepsDone,
                        IntegrationMethod method, double tolerance, double elapsedSeconds) {
    RunEstimate estimate;
    estimate.Pass = pass;
    estimate.StepCount = stepCount;
    if (pass == kReplayPass) {
        // One pass, known in advance: the time left is its steps still to run.
        if (elapsedSeconds > 0 && stepsDone > 0) {
            estimate.SecondsLeft = static_cast<double>(stepCount - stepsDone) * elapsedSeconds / stepsDone;
        }
        return estimate;
    }
    const ErrorForecast forecast = ErrorForecast::From(decided.Errors, method);
    if (!forecast.Known()) return estimate;
    const int last = kLastPass;
    const int accepted = forecast.AcceptancePass(tolerance, last);
    // A forecast that no pass reaches the tolerance runs to the last one.
    estimate.ExpectedPass = std::max(pass, accepted >= 0 ? accepted : last);
    const double stepsRun = static_cast<double>(decided.StepsDecided) + stepsDone;
    if (!(elapsedSeconds > 0) || !(stepsRun > 0)) return estimate;
    double stepsLeft = std::max<std::int32_t>(0, stepCount - stepsDone);
    for (int p = pass + 1; p <= estimate.ExpectedPass; ++p) stepsLeft += static_cast<double>(StepCountOfPass(p));
    estimate.SecondsLeft = stepsLeft * elapsedSeconds / stepsRun;
    return estimate;
}

QString DurationText(double seconds) {
    const auto whole = static_cast<std::int64_t>(std::ceil(std::max(0.0, seconds)));
    if (whole < 60) return QStringLiteral("%1 с").arg(whole);
    if (whole < 3600) return QStringLiteral("%1 мин %2 с").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 ч %2 мин").arg(whole / 3600).arg(whole % 3600 / 60, 2, 10, QLatin1Char('0'));
}

QString ProgressText(const RunEstimate& estimate) {
    const QString steps = QLocale::system().toString(estimate.StepCount);
    QString text = estimate.Pass == kReplayPass ? QStringLiteral("Запись точек… шагов: %1").arg(steps)
                   : estimate.ExpectedPass >= 0
                       ? QStringLiteral("Расчёт… Проход %1 из ≈%2, шагов: %3")
                             .arg(estimate.Pass + 1)
                             .arg(estimate.ExpectedPass + 1)
                             .arg(steps)
                       : QStringLiteral("Расчёт… Проход %1, шагов: %2").arg(estimate.Pass + 1).arg(steps);
    text += u'\n';
    text += estimate.SecondsLeft >= 0 ? QStringLiteral("Осталось ≈ %1").arg(DurationText(estimate.SecondsLeft))
                                      : QStringLiteral("Осталось: пока не известно");
    return text;
}

}  // namespace zevlon
