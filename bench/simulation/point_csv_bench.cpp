// The text of trajectory points: one shortest double and one CSV line, ours
// against the C++ library's std::to_chars, which writes the same bytes
// wherever the programs' own reader maps them back. The inputs are the points
// of a real Euler pass (the window's defaults, 10^5 steps, so the times are
// sums of an inexact step, as in long runs). Every run's text is compared
// with the text of the same points made before timing began: the library's,
// or where TextToFloat reads that one off, ours checked to read back through
// both readers; and a few values with their known text.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench_inputs.h"
#include "numeric/number_text.h"
#include "numeric/shortest_double.h"
#include "simulation/pass.h"
#include "simulation/point_csv.h"

namespace zevlon::bench {
namespace {

constexpr std::int32_t kPoints = 100000;

struct CollectingSink : TrajectorySink {
    std::vector<TrajectoryPoint> points;
    void OnPoints(std::span<const TrajectoryPoint> batch) override {
        points.insert(points.end(), batch.begin(), batch.end());
    }
};

const std::vector<TrajectoryPoint>& PassPoints() {
    static const std::vector<TrajectoryPoint> points = [] {
        CollectingSink sink;
        RunPass(DefaultModel(), DefaultRun(IntegrationMethod::Euler), kPoints, {.Sink = &sink});
        return std::move(sink.points);
    }();
    return points;
}

char* LibraryDouble(char* out, double value) { return std::to_chars(out, out + kMaxShortestDouble, value).ptr; }

bool ReadsBack(std::string_view text, double value) {
    double once = 0;
    std::from_chars(text.data(), text.data() + text.size(), once);
    return once == value && TextToFloat(text, '.') == value;
}

// What ours must write: nothing where no text would do, so that it differs.
char* ExpectedDouble(char* out, double value) {
    char* end = LibraryDouble(out, value);
    if (TextToFloat(std::string_view(out, static_cast<std::size_t>(end - out)), '.') == value) return end;
    end = WriteShortestDouble(out, value);
    return ReadsBack(std::string_view(out, static_cast<std::size_t>(end - out)), value) ? end : out;
}

template <char* (*WriteDouble)(char*, double)>
char* Line(char* out, const TrajectoryPoint& point) {
    out = WriteDouble(out, point.T);
    *out++ = ',';
    out = WriteDouble(out, point.Z);
    *out++ = ',';
    out = WriteDouble(out, point.V);
    *out++ = '\n';
    return out;
}

// The doubles of all points, one after another, or the points' CSV lines.
template <char* (*WriteDouble)(char*, double)>
char* WriteDoubles(char* out, const std::vector<TrajectoryPoint>& points) {
    for (const TrajectoryPoint& point : points) {
        out = WriteDouble(out, point.T);
        out = WriteDouble(out, point.Z);
        out = WriteDouble(out, point.V);
    }
    return out;
}

template <char* (*WriteLine)(char*, const TrajectoryPoint&)>
char* WriteLines(char* out, const std::vector<TrajectoryPoint>& points) {
    for (const TrajectoryPoint& point : points) out = WriteLine(out, point);
    return out;
}

using WriteAll = char* (*)(char*, const std::vector<TrajectoryPoint>&);

bool KnownTextsHold() {
    const std::pair<double, std::string_view> known[] = {{0.1 + 0.2, "0.30000000000000004"},
                                                         {1e-5, "1e-05"},
                                                         {123456.7, "123456.7"},
                                                         {-2.2250738585072014e-308, "-2.2250738585072014e-308"}};
    for (const auto& [value, text] : known) {
        char ours[kShortestDoubleRoom];
        char library[kMaxShortestDouble];
        if (std::string_view(ours, WriteShortestDouble(ours, value)) != text) return false;
        if (std::string_view(library, LibraryDouble(library, value)) != text) return false;
    }
    return true;
}

void BM_Text(benchmark::State& state, WriteAll write, WriteAll reference, std::int64_t itemsPerPoint) {
    const std::vector<TrajectoryPoint>& points = PassPoints();
    std::vector<char> expected(points.size() * kMaxPointCsvLine);
    expected.resize(static_cast<std::size_t>(reference(expected.data(), points) - expected.data()));
    if (!KnownTextsHold()) {
        state.SkipWithError("a known value's text differs");
        return;
    }
    std::vector<char> text(points.size() * kMaxPointCsvLine);
    const std::vector<TrajectoryPoint>* input = &points;
    for (auto _ : state) {
        Opaque(input);
        char* const end = write(text.data(), *input);
        asm volatile("" : : "r"(text.data()) : "memory");
        if (static_cast<std::size_t>(end - text.data()) != expected.size() ||
            std::memcmp(text.data(), expected.data(), expected.size()) != 0) {
            state.SkipWithError("the text differs from the expected one");
            break;
        }
    }
    ReportTimePerItem(state, static_cast<std::int64_t>(points.size()) * itemsPerPoint);
}

constexpr WriteAll kOurDoubles = WriteDoubles<WriteShortestDouble>;
constexpr WriteAll kLibraryDoubles = WriteDoubles<LibraryDouble>;
constexpr WriteAll kExpectedDoubles = WriteDoubles<ExpectedDouble>;
constexpr WriteAll kOurLines = WriteLines<WritePointCsvLine>;
constexpr WriteAll kLibraryLines = WriteLines<Line<LibraryDouble>>;
constexpr WriteAll kExpectedLines = WriteLines<Line<ExpectedDouble>>;

BENCHMARK_CAPTURE(BM_Text, ShortestDouble / ours, kOurDoubles, kExpectedDoubles, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Text, ShortestDouble / library, kLibraryDoubles, kLibraryDoubles, 3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Text, PointCsvLine / ours, kOurLines, kExpectedLines, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Text, PointCsvLine / library, kLibraryLines, kLibraryLines, 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon::bench
