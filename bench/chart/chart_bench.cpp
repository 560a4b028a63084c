// Paint time of one chart at the window's 400 x 250 from a full store, and
// the memory a store keeps after 10^8 points. Every result is checked:
// a figure from a wrong picture or a store that lost its bound is no figure.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <cstdint>

#include "chart/chart_widget.h"

namespace zevlon {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::int64_t kHundredMillion = 100'000'000;
constexpr std::size_t kBoundBytes = 32'000'000;

// A damped oscillation over ten seconds sampled `n` times, as a rotation
// that shrinks a little each step: cheap enough that the store's own cost
// shows. The time chart gets (t, z), the phase portrait (z, v).
class DampedOscillation {
public:
    explicit DampedOscillation(std::int64_t n)
        : n_(n),
          turnCos_(std::cos(30.0 / double(n))),
          turnSin_(std::sin(30.0 / double(n))),
          decay_(std::exp(-10.0 / 3 / double(n))) {}

    ChartPoint Next(Thinning thinning) {
        ++i_;
        const double z = decay_ * (z_ * turnCos_ - v_ * turnSin_);
        v_ = decay_ * (z_ * turnSin_ + v_ * turnCos_);
        z_ = z;
        if (thinning == Thinning::TimeSeries) return {10.0 * double(i_) / double(n_), 1500 * z_, kRed};
        return {1500 * z_, 2 * v_, kBlue};
    }

private:
    std::int64_t n_, i_ = 0;
    double turnCos_, turnSin_, decay_;
    double z_ = 0, v_ = 1;
};

// Returns the last point added.
ChartPoint Fill(PointStore& store, std::int64_t n, ValueOrder order) {
    DampedOscillation oscillation(n);
    ChartPoint p{};
    for (std::int64_t i = 0; i < n; ++i) {
        p = oscillation.Next(store.Mode());
        asm volatile("" : "+m"(p));
        store.Add(p, order);
    }
    return p;
}

int CurvePixels(const QImage& image, std::uint32_t rgb) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFFu) == rgb;
    return count;
}

// Arguments: 0 = time chart, 1 = phase portrait; the number of points added,
// 0 for the store's capacity: exactly that many leave the store full before
// its first thinning, the most points it ever holds.
void BM_PaintChartFromFullStore(benchmark::State& state) {
    const Thinning thinning = state.range(0) == 0 ? Thinning::TimeSeries : Thinning::Path;
    const ValueOrder order = thinning == Thinning::TimeSeries ? ValueOrder::Ascending : ValueOrder::Insertion;
    const std::uint32_t rgb = thinning == Thinning::TimeSeries ? kRed : kBlue;
    const std::int64_t n = state.range(1) > 0 ? state.range(1) : std::int64_t(PointStore::DefaultCapacity(thinning));
    PointStore store(thinning);
    Fill(store, n, order);
    ChartWidget chart(thinning);
    chart.resize(400, 250);
    chart.Series().AdoptStore(std::move(store));
    const QImage reference = chart.RenderToImage();

    QImage image;
    for (auto _ : state) {
        image = chart.RenderToImage();
        benchmark::DoNotOptimize(image.constBits());
    }
    const int pixels = CurvePixels(reference, rgb);
    if (image != reference || pixels < 1000) state.SkipWithError("the painted chart is not the curve");
    state.counters["stored_points"] = double(chart.Series().Store().StoredCount());
    state.counters["curve_pixels"] = pixels;
}
BENCHMARK(BM_PaintChartFromFullStore)->ArgsProduct({{0, 1}, {0, kHundredMillion}})->Unit(benchmark::kMillisecond);

void BM_StoreAfterHundredMillionPoints(benchmark::State& state) {
    const Thinning thinning = state.range(0) == 0 ? Thinning::TimeSeries : Thinning::Path;
    const ValueOrder order = thinning == Thinning::TimeSeries ? ValueOrder::Ascending : ValueOrder::Insertion;
    const std::int64_t n = kHundredMillion;
    std::size_t bytes = 0, stored = 0;
    for (auto _ : state) {
        PointStore store(thinning);
        const ChartPoint last = Fill(store, n, order);
        const ChartPoint first = DampedOscillation(n).Next(thinning);
        const ChartPoint& storedFirst = store.Stored(0);
        const ChartPoint& storedLast = store.Stored(store.StoredCount() - 1);
        const bool exact =
            store.Count() == n && storedFirst.x == first.x && storedFirst.y == first.y && storedLast.x == last.x &&
            storedLast.y == last.y &&
            (thinning == Thinning::Path || (store.Bounds().minX == first.x && store.Bounds().maxX == 10));
        bytes = store.AllocatedBytes();
        stored = store.StoredCount();
        if (!exact || bytes >= kBoundBytes || stored > store.CapacityPoints())
            state.SkipWithError("the store lost a point it must keep, or its bound");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["bytes"] = double(bytes);
    state.counters["stored_points"] = double(stored);
}
BENCHMARK(BM_StoreAfterHundredMillionPoints)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zevlon
