// The report (Ctrl+R) of the real window: the PDF built in memory, text,
// table and the three charts as vector drawings, without the file's write.
// Argument 0: after a START with the defaults; 1: the same with both charts'
// stores as full as a run of 10^8 steps leaves them (the report draws from
// the stores, never replays). Counters: the PDF's size and how far the
// process's peak resident memory grew while the reports were made.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QPushButton>
#include <QTest>
#include <cmath>

#include "chart/chart_widget.h"
#include "driven_window.h"
#include "ui/files/report_command.h"
#include "ui/files/result_commands.h"
#include "ui/study/study_commands.h"

namespace zevlon {
namespace {

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What a long run leaves in the stores: a damped oscillation, thinned.
void FillStores(MainWindow& form) {
    PointStore time(Thinning::TimeSeries), path(Thinning::Path);
    constexpr std::int64_t kPoints = 20'000'000;
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const double t = 10.0 * double(i) / double(kPoints), decay = std::exp(-0.05 * t);
        const double z = 0.5247 + decay * std::cos(2.2 * t), v = -2.2 * decay * std::sin(2.2 * t);
        time.Add({t, z, 0xFF0000}, ValueOrder::Ascending);
        path.Add({z, v, 0x0000FF}, ValueOrder::Insertion);
    }
    form.Series1->AdoptStore(std::move(time));
    form.Series2->AdoptStore(std::move(path));
}

void BM_Report(benchmark::State& state) {
    MainWindow* form = bench::ShowDrivenWindow("0.1");
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !form->RunInProgress() && !form->Results().Study().ReferencePending(); },
                         60000)) {
        state.SkipWithError("the START did not end");
        return;
    }
    if (state.range(0) == 1) FillStores(*form);
    const long before = PeakKilobytes();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = WindowReportPdf(*form);
        bytes = std::size_t(pdf.size());
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_bytes"] = double(bytes);
    state.counters["peak_growth_kB"] = double(PeakKilobytes() - before);
    form->close();
}
BENCHMARK(BM_Report)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon
