// What recording a pass costs: the time of PointStore::Add on the inputs a
// pass feeds the chart stores, (T, Z) for the time chart and (Z, V) for the
// phase portrait. The recording runs beside the pass on a thread of its own
// and must keep up with an Euler step, so the figure is ns per step, with
// the first 2^19 steps reported on their own: a slow start is a stall too.
//
// Inputs are computed in blocks outside the timed loop; only the Adds are
// timed, one Add a point or a pass's batch of 1024 records at a time, as
// the window's recording hands them over. Every run is checked: the count, the exact bounds, and the first
// and last stored points.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/point_store.h"

namespace zevlon {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::int64_t kBlock = std::int64_t{1} << 16;
constexpr std::int64_t kStartSteps = std::int64_t{1} << 19;
// Points arrive from a pass in batches of this size.
constexpr std::int64_t kBatch = 1024;

// How the points reach the stores: one Add a point, or a batch at a time.
enum class Path { OneByOne, Batches };

enum class Feed { TimeAppend, TimePrepend, Path, PassForward, PassBackward };

bool FeedsTime(Feed feed) { return feed != Feed::Path; }
bool FeedsPath(Feed feed) { return feed == Feed::Path || feed == Feed::PassForward || feed == Feed::PassBackward; }
bool Backward(Feed feed) { return feed == Feed::TimePrepend || feed == Feed::PassBackward; }

const char* Name(Feed feed) {
    switch (feed) {
        case Feed::TimeAppend:
            return "time series appending";
        case Feed::TimePrepend:
            return "time series prepending (negative duration)";
        case Feed::Path:
            return "path";
        case Feed::PassForward:
            return "a pass: time series appending + path";
        case Feed::PassBackward:
            return "a pass: time series prepending + path";
    }
    return "";
}

// A damped oscillation over ten seconds of time (or minus ten, for a
// negative duration) sampled n times, as records of (t, z, v) like a pass's.
struct Record {
    double t, z, v;
};

struct Trajectory {
    std::vector<Record> records;

    void Compute(std::int64_t from, std::int64_t count, std::int64_t n, double direction) {
        records.resize(std::size_t(count));
        for (std::int64_t k = 0; k < count; ++k) {
            const double time = 10.0 * double(from + k) / double(n);
            const double decay = std::exp(-0.1 * time);
            records[k] = {direction * time, 0.5 + 0.5 * decay * std::sin(3 * time), decay * std::cos(3 * time)};
        }
    }
};

struct Expected {
    std::int64_t count = 0;
    Extent extent{};
    ChartPoint first{}, last{};  // in list order

    void Note(const ChartPoint& p, bool prepends) {
        if (count == 0) {
            extent = {p.x, p.x, p.y, p.y};
            first = last = p;
        }
        extent.minX = std::min(extent.minX, p.x);
        extent.maxX = std::max(extent.maxX, p.x);
        extent.minY = std::min(extent.minY, p.y);
        extent.maxY = std::max(extent.maxY, p.y);
        (prepends ? first : last) = p;
        ++count;
    }
};

bool Same(const ChartPoint& a, const ChartPoint& b) { return a.x == b.x && a.y == b.y && a.rgb == b.rgb; }

bool Matches(const PointStore& store, const Expected& want) {
    if (store.Count() != want.count || store.StoredCount() == 0 || store.StoredCount() > store.CapacityPoints())
        return false;
    const Extent& got = store.Bounds();
    return got.minX == want.extent.minX && got.maxX == want.extent.maxX && got.minY == want.extent.minY &&
           got.maxY == want.extent.maxY && Same(store.Stored(0), want.first) &&
           Same(store.Stored(store.StoredCount() - 1), want.last);
}

// Arguments: the feed (see Feed), the number of steps, and how they are
// added (see Path).
void BM_StoreAdd(benchmark::State& state) {
    const Feed feed = static_cast<Feed>(state.range(0));
    const std::int64_t n = state.range(1);
    const bool batches = static_cast<Path>(state.range(2)) == Path::Batches;
    const double direction = Backward(feed) ? -1.0 : 1.0;
    Trajectory block;
    double seconds = 0, startSeconds = 0;
    bool exact = true;
    std::size_t storedTime = 0, storedPath = 0, bytes = 0;
    for (auto _ : state) {
        PointStore time(Thinning::TimeSeries), path(Thinning::Path);
        Expected wantTime, wantPath;
        double elapsed = 0;
        for (std::int64_t from = 1; from <= n; from += kBlock) {
            const std::int64_t count = std::min(kBlock, n + 1 - from);
            block.Compute(from, count, n, direction);
            for (const Record& r : block.records) {
                if (FeedsTime(feed)) wantTime.Note({r.t, r.z, kRed}, Backward(feed));
                if (FeedsPath(feed)) wantPath.Note({r.z, r.v, kBlue}, false);
            }
            const auto started = std::chrono::steady_clock::now();
            if (batches) {
                for (std::int64_t k = 0; k < count; k += kBatch) {
                    const Record* r = block.records.data() + k;
                    const auto size = std::size_t(std::min(kBatch, count - k));
                    asm volatile("" : "+r"(r) : : "memory");
                    if (FeedsTime(feed)) time.Add(StridedPoints{&r->t, &r->z, 3, size}, kRed, ValueOrder::Ascending);
                    if (FeedsPath(feed)) path.Add(StridedPoints{&r->z, &r->v, 3, size}, kBlue, ValueOrder::Insertion);
                }
            } else {
                for (const Record& r : block.records) {
                    ChartPoint timePoint{r.t, r.z, kRed};
                    ChartPoint pathPoint{r.z, r.v, kBlue};
                    asm volatile("" : "+m"(timePoint), "+m"(pathPoint));
                    if (FeedsTime(feed)) time.Add(timePoint, ValueOrder::Ascending);
                    if (FeedsPath(feed)) path.Add(pathPoint, ValueOrder::Insertion);
                }
            }
            elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (from + count - 1 == std::min(n, kStartSteps)) startSeconds += elapsed;
        }
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        if (FeedsTime(feed)) exact = exact && Matches(time, wantTime);
        if (FeedsPath(feed)) exact = exact && Matches(path, wantPath);
        storedTime = time.StoredCount();
        storedPath = path.StoredCount();
        bytes = time.AllocatedBytes() + path.AllocatedBytes();
    }
    if (!exact) state.SkipWithError("the store lost its count, its bounds, or its first or last point");
    const double runs = double(state.iterations());
    state.SetLabel(std::string(Name(feed)) + (batches ? ", in batches" : ", one by one"));
    state.counters["ns_per_step"] = 1e9 * seconds / runs / double(n);
    state.counters["ns_per_step_first_2^19"] = 1e9 * startSeconds / runs / double(std::min(n, kStartSteps));
    if (FeedsTime(feed)) state.counters["stored_time"] = double(storedTime);
    if (FeedsPath(feed)) state.counters["stored_path"] = double(storedPath);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_StoreAdd)
    ->ArgsProduct({{int(Feed::TimeAppend), int(Feed::TimePrepend), int(Feed::Path), int(Feed::PassForward),
                    int(Feed::PassBackward)},
                   {1'000'000, 10'000'000, 100'000'000},
                   {int(Path::OneByOne), int(Path::Batches)}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon

BENCHMARK_MAIN();
