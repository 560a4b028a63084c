#include "ui/run/run_estimate.h"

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

namespace {

// The passes in `ahead`, by pass: the steps each still has to run.
std::int64_t StepsLeftAhead(const PassesAhead& ahead, int pass, bool& found) {
    for (int i = 0; i < ahead.Count; ++i) {
        const PassAhead& p = ahead.Passes[static_cast<std::size_t>(i)];
        if (p.Pass != pass) continue;
        found = true;
        return p.Finished ? 0 : std::max<std::int64_t>(0, StepCountOfPass(pass) - p.StepsDone);
    }
    found = false;
    return 0;
}

std::int64_t StepsDoneAhead(const PassesAhead& ahead) {
    std::int64_t done = 0;
    for (int i = 0; i < ahead.Count; ++i) done += ahead.Passes[static_cast<std::size_t>(i)].StepsDone;
    return done;
}

// Passes this long go to the pool when a thread is free for them.
const std::int32_t kPooledFromSteps = ConcurrencyOptions{}.PooledFromSteps;

}  // namespace

RunEstimate EstimateRun(const DecidedPasses& decided, const RunPosition& position, IntegrationMethod method,
                        double tolerance, double elapsedSeconds, double threadSeconds) {
    RunEstimate estimate;
    estimate.Pass = position.Pass;
    estimate.StepCount = position.StepCount;
    const double done = static_cast<double>(position.StepsDone);
    if (position.Pass == kReplayPass) {
        // One pass, known in advance: the time left is its steps still to run.
        if (elapsedSeconds > 0 && done > 0) estimate.SecondsLeft = (position.StepCount - done) * elapsedSeconds / done;
        return estimate;
    }
    const ErrorForecast forecast = ErrorForecast::From(decided.Errors, method);
    if (!forecast.Known()) return estimate;
    const int accepted = forecast.AcceptancePass(tolerance, kLastPass);
    // A forecast that no pass reaches the tolerance runs to the last one.
    estimate.ExpectedPass = std::max(position.Pass, accepted >= 0 ? accepted : kLastPass);
    const double stepsRun = static_cast<double>(decided.StepsDecided) + done + StepsDoneAhead(position.Ahead);
    if (!(threadSeconds > 0) || !(stepsRun > 0)) return estimate;

    const int threads = std::max(1, position.Ahead.Threads);
    std::int64_t inTurn = std::max<std::int64_t>(0, position.StepCount - position.StepsDone);
    std::int64_t longestAhead = 0, allLeft = inTurn;
    for (int pass = position.Pass + 1; pass <= estimate.ExpectedPass; ++pass) {
        bool runAhead = false;
        std::int64_t left = StepsLeftAhead(position.Ahead, pass, runAhead);
        // The expected pass gets a thread of its own as soon as one is free.
        if (!runAhead && pass == estimate.ExpectedPass && threads > 1 && StepCountOfPass(pass) >= kPooledFromSteps) {
            runAhead = true;
            left = StepCountOfPass(pass);
        }
        if (!runAhead) {
            inTurn += StepCountOfPass(pass);
        } else {
            longestAhead = std::max(longestAhead, left);
        }
        allLeft += runAhead ? left : StepCountOfPass(pass);
    }
    const double queue = std::max(
        {static_cast<double>(inTurn), static_cast<double>(longestAhead), static_cast<double>(allLeft) / threads});
    estimate.SecondsLeft = queue * threadSeconds / stepsRun;
    return estimate;
}

// Between two readings the threads at work are the pass under way's and
// those of the passes still running ahead, at most the run's threads. The
// time before the first reading counts as the deciding thread's alone: the
// first passes are short and run there.
RunEstimate RunForecast::Update(const DecidedPasses& decided, const RunPosition& position, double elapsedSeconds) {
    int busy = 1;
    for (int i = 0; i < position.Ahead.Count; ++i) busy += !position.Ahead.Passes[static_cast<std::size_t>(i)].Finished;
    busy = std::min(busy, std::max(1, position.Ahead.Threads));
    if (elapsedSeconds > elapsed_) {
        threadSeconds_ += (elapsed_ > 0 ? busy : 1) * (elapsedSeconds - elapsed_);
        elapsed_ = elapsedSeconds;
    }
    return EstimateRun(decided, position, method_, tolerance_, elapsedSeconds, threadSeconds_);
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
                             .arg(estimate.Pass)
                             .arg(estimate.ExpectedPass)
                             .arg(steps)
                       : QStringLiteral("Расчёт… Проход %1, шагов: %2").arg(estimate.Pass).arg(steps);
    text += u'\n';
    text += estimate.SecondsLeft >= 0 ? QStringLiteral("Осталось ≈ %1").arg(DurationText(estimate.SecondsLeft))
                                      : QStringLiteral("Осталось: пока не известно");
    return text;
}

}  // namespace zevlon
