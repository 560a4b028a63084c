// The store's insertion rule, its exact running figures, and what thinning
// keeps: the representatives of every cell, within the memory bound.
#include "chart/point_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace zevlon {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

std::vector<double> StoredXs(const PointStore& store) {
    std::vector<double> xs;
    for (const ChartPoint& p : store.StoredPoints()) xs.push_back(p.x);
    return xs;
}

std::vector<double> StoredYs(const PointStore& store) {
    std::vector<double> ys;
    for (const ChartPoint& p : store.StoredPoints()) ys.push_back(p.y);
    return ys;
}

// --- where a point goes --------------------------------------------------

struct InsertionCase {
    const char* name;
    ValueOrder order;
    std::vector<double> xs;        // added in this order, y = the arrival index
    std::vector<double> storedYs;  // the arrival indices in list order
};

class InsertionRule : public testing::TestWithParam<InsertionCase> {};

TEST_P(InsertionRule, PlacesEachPointByItsOrder) {
    const InsertionCase& c = GetParam();
    PointStore store(Thinning::TimeSeries);
    for (std::size_t i = 0; i < c.xs.size(); ++i) store.Add({c.xs[i], double(i), kRed}, c.order);
    EXPECT_EQ(StoredYs(store), c.storedYs);
    EXPECT_EQ(store.Count(), std::int64_t(c.xs.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertionRule,
    testing::Values(InsertionCase{"AscendingAppendsIncreasingX", ValueOrder::Ascending, {1, 2, 3}, {0, 1, 2}},
                    InsertionCase{"AscendingPrependsDecreasingX", ValueOrder::Ascending, {-1, -2, -3}, {2, 1, 0}},
                    InsertionCase{"EqualXGoesAfterTheEqualOnes", ValueOrder::Ascending, {5, 5, 5}, {0, 1, 2}},
                    InsertionCase{"EqualXAmongDecreasing", ValueOrder::Ascending, {3, 2, 2, 1}, {3, 1, 2, 0}},
                    InsertionCase{"AscendingInsertsInTheMiddle", ValueOrder::Ascending, {1, 4, 2, 3}, {0, 2, 3, 1}},
                    InsertionCase{"NoneAppendsWhateverTheX", ValueOrder::Insertion, {3, 1, 2, 1}, {0, 1, 2, 3}}),
    [](const testing::TestParamInfo<InsertionCase>& info) { return info.param.name; });

TEST(InsertionRule, ChangingTheOrderMovesNothingAlreadyStored) {
    PointStore store(Thinning::Path);
    store.Add({3, 0, kBlue}, ValueOrder::Insertion);
    store.Add({1, 1, kBlue}, ValueOrder::Insertion);
    store.Add({5, 2, kBlue}, ValueOrder::Insertion);
    // [3, 1, 5] stays as it is; ascending inserts after the last x <= new x.
    store.Add({2, 3, kBlue}, ValueOrder::Ascending);
    store.Add({0, 4, kBlue}, ValueOrder::Ascending);
    store.Add({6, 5, kBlue}, ValueOrder::Ascending);
    EXPECT_EQ(StoredXs(store), (std::vector<double>{0, 3, 1, 2, 5, 6}));
}

TEST(InsertionRule, ClearForgetsPointsRangesAndCells) {
    PointStore store(Thinning::TimeSeries, PointStore::kMinimumCapacity);
    for (int i = 0; i < 200000; ++i) store.Add({double(i), std::sin(i * 0.01), kRed}, ValueOrder::Ascending);
    store.Clear();
    EXPECT_TRUE(store.Empty());
    EXPECT_EQ(store.StoredCount(), 0u);
    EXPECT_FALSE(store.XLattice().Active());
    store.Add({-7, 2, kRed}, ValueOrder::Ascending);
    store.Add({-9, 4, kRed}, ValueOrder::Ascending);
    EXPECT_EQ(StoredXs(store), (std::vector<double>{-9, -7}));
    EXPECT_EQ(store.Bounds().minX, -9);
    EXPECT_EQ(store.Bounds().maxY, 4);
}

TEST(InsertionRule, AStoreHandedOnLeavesAnEmptyOneBehind) {
    PointStore worker(Thinning::TimeSeries);
    worker.Add({1, 2, kRed}, ValueOrder::Ascending);
    PointStore series(std::move(worker));
    EXPECT_EQ(series.Count(), 1);
    EXPECT_TRUE(worker.Empty());
    EXPECT_EQ(worker.StoredCount(), 0u);
    worker.Add({3, 4, kRed}, ValueOrder::Ascending);  // still usable
    series = std::move(worker);
    EXPECT_EQ(StoredXs(series), (std::vector<double>{3}));
}

// --- what thinning keeps --------------------------------------------------

double Damped(double t) { return std::exp(-t / 3) * std::sin(7 * t) * 1e3; }

struct Representatives {
    const ChartPoint* first = nullptr;
    const ChartPoint* last = nullptr;
    double minY = INFINITY, maxY = -INFINITY;
};

// Every cell of a thinned time series must still hold its first and last
// point and its lowest and highest value: these are what a pixel column shows.
void ExpectCellsKeepTheirRepresentatives(const PointStore& store, const std::vector<ChartPoint>& all) {
    const Lattice& cells = store.XLattice();
    ASSERT_TRUE(cells.Active());
    std::map<double, Representatives> expected, stored;
    const auto note = [&](std::map<double, Representatives>& table, const ChartPoint& p) {
        Representatives& r = table[cells.Key(p.x)];
        if (!r.first) r.first = &p;
        r.last = &p;
        r.minY = std::min(r.minY, p.y);
        r.maxY = std::max(r.maxY, p.y);
    };
    for (const ChartPoint& p : all) note(expected, p);
    const std::vector<ChartPoint> kept = store.StoredPoints();
    for (const ChartPoint& p : kept) note(stored, p);
    ASSERT_EQ(stored.size(), expected.size());
    for (const auto& [key, want] : expected) {
        const Representatives& got = stored[key];
        EXPECT_EQ(got.first->x, want.first->x) << key;
        EXPECT_EQ(got.first->y, want.first->y) << key;
        EXPECT_EQ(got.last->y, want.last->y) << key;
        EXPECT_EQ(got.minY, want.minY) << key;
        EXPECT_EQ(got.maxY, want.maxY) << key;
    }
}

// The list order of `all` for a series whose x order is Ascending.
std::vector<ChartPoint> SortedByX(std::vector<ChartPoint> all) {
    std::stable_sort(all.begin(), all.end(), [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
    return all;
}

class TimeSeriesThinning : public testing::TestWithParam<double> {};

TEST_P(TimeSeriesThinning, KeepsEveryCellsRepresentativesAndExactFigures) {
    const double direction = GetParam();  // a negative duration gives falling times
    const int n = 1'000'000;
    PointStore store(Thinning::TimeSeries, PointStore::kMinimumCapacity);
    std::vector<ChartPoint> all;
    all.reserve(n);
    for (int i = 1; i <= n; ++i) {
        const double t = direction * i * 1e-5;
        all.push_back({t, Damped(std::fabs(t)), kRed});
        store.Add(all.back(), ValueOrder::Ascending);
    }
    const std::vector<ChartPoint> list = SortedByX(all);
    ExpectCellsKeepTheirRepresentatives(store, list);

    EXPECT_EQ(store.Count(), n);
    EXPECT_LE(store.StoredCount(), store.CapacityPoints());
    EXPECT_EQ(store.Stored(0).x, list.front().x);
    EXPECT_EQ(store.Stored(store.StoredCount() - 1).x, list.back().x);
    const auto [lo, hi] =
        std::minmax_element(all.begin(), all.end(), [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; });
    EXPECT_EQ(store.Bounds().minY, lo->y);
    EXPECT_EQ(store.Bounds().maxY, hi->y);
    EXPECT_EQ(store.Bounds().minX, list.front().x);
    EXPECT_EQ(store.Bounds().maxX, list.back().x);
    // Cells no wider than a pixel column of a plot 4096 pixels wide.
    EXPECT_LE(std::ldexp(1.0, store.XLattice().Exponent()),
              (store.Bounds().maxX - store.Bounds().minX) / PointStore::kResolution);
}

INSTANTIATE_TEST_SUITE_P(Directions, TimeSeriesThinning, testing::Values(1.0, -1.0));

// Points put between thinned ones are folded into their cell's run at once:
// every cell still holds the representatives of the list in x order.
TEST(TimeSeriesThinning, InsertionIntoTheMiddleKeepsEveryCellsRepresentatives) {
    PointStore store(Thinning::TimeSeries, PointStore::kMinimumCapacity);
    std::vector<ChartPoint> all;
    for (int i = 0; i < 300'000; ++i) all.push_back({i * 1e-5, Damped(i * 1e-5), kRed});
    for (const ChartPoint& p : all) store.Add(p, ValueOrder::Ascending);
    ASSERT_TRUE(store.XLattice().Active());
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> within(0, 3);
    for (int i = 0; i < 50'000; ++i) {
        const double t = within(random);
        all.push_back({t, Damped(t) + (i % 2 ? 500 : -500), kRed});
        store.Add(all.back(), ValueOrder::Ascending);
    }
    ExpectCellsKeepTheirRepresentatives(store, SortedByX(all));
    const std::vector<double> xs = StoredXs(store);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    EXPECT_EQ(store.Count(), std::int64_t(all.size()));
    EXPECT_LE(store.StoredCount(), store.CapacityPoints());
}

// Keys halve exactly as cells double, except where a value's offset from
// the anchor is so small against the cells that it underflows to zero: the
// count a compaction goes by then merges more than the cells do, and the
// cells have to grow a step at a time, here until everything is one cell.
// Far out along x (cells of 2^987 and more) C sits in cell -2, while A and B,
// a few ulps below the anchor at 0, share cell -1; one doubling later A's
// offset rounds to zero and it moves to cell 0, between C and B.
TEST(TimeSeriesThinning, CellsGrowStepByStepWhereKeysDoNotHalveExactly) {
    const double c = -1.5 * std::ldexp(1.0, 987), a = -std::ldexp(1.0, -87), b = -std::ldexp(1.0, -73);
    PointStore store(Thinning::TimeSeries, PointStore::kMinimumCapacity);
    std::vector<ChartPoint> all = {{0, 0, kRed}, {std::ldexp(1.0, 1000), 0, kRed}};
    while (all.size() < 200'000) {
        // Four in one cell with distinct first, highest, lowest and last: a
        // thinning by the first cells keeps all of them.
        for (auto [x, y] : {std::pair{c, 1.0}, {a, 0.0}, {b, 10.0}, {a, -10.0}, {b, 5.0}}) all.push_back({x, y, kRed});
    }
    for (const ChartPoint& p : all) store.Add(p, ValueOrder::Insertion);
    EXPECT_TRUE(store.XLattice().Saturated());
    ExpectCellsKeepTheirRepresentatives(store, all);
    EXPECT_EQ(store.Count(), std::int64_t(all.size()));
    EXPECT_LE(store.StoredCount(), store.CapacityPoints());
}

std::vector<ChartPoint> Spiral(int n) {
    std::vector<ChartPoint> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double t = i * 1e-4;
        const double r = std::exp(-t / 20);
        points.push_back({r * std::cos(5 * t), 3 * r * std::sin(5 * t), kBlue});
    }
    return points;
}

// A thinned path must keep the cell runs of the whole path in order: the
// first point of each, and the very last point.
TEST(PathThinning, KeepsTheFirstPointOfEveryRunOfOneCell) {
    const std::vector<ChartPoint> all = Spiral(2'000'000);
    PointStore store(Thinning::Path);
    for (const ChartPoint& p : all) store.Add(p, ValueOrder::Insertion);

    const Lattice& xs = store.XLattice();
    const Lattice& ys = store.YLattice();
    ASSERT_TRUE(xs.Active());
    const auto sameCell = [&](const ChartPoint& a, const ChartPoint& b) {
        return xs.Key(a.x) == xs.Key(b.x) && ys.Key(a.y) == ys.Key(b.y);
    };
    std::vector<ChartPoint> expected;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (i == 0 || !sameCell(all[i - 1], all[i])) expected.push_back(all[i]);
    if (sameCell(expected.back(), all.back()) && expected.back().x != all.back().x) expected.push_back(all.back());

    const std::vector<ChartPoint> kept = store.StoredPoints();
    ASSERT_EQ(kept.size(), expected.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i].x, expected[i].x) << i;
        ASSERT_EQ(kept[i].y, expected[i].y) << i;
    }
    EXPECT_LT(kept.size(), all.size() / 4);
    // Cells finer than a pixel of a plot 4096 pixels on each side.
    EXPECT_LE(std::ldexp(1.0, xs.Exponent()), 2.0 / PointStore::kResolution);
    EXPECT_LE(std::ldexp(1.0, ys.Exponent()), 6.0 / PointStore::kResolution);
}

// --- points added a batch at a time ---------------------------------------

// A cell's values found by their ranges must be exactly those the scaled
// test puts in it, also at the edges of the numbers.
TEST(CellRanges, AreExactlyTheValuesWhoseScaledValueReachesTheBound) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> exponent(-60, 60);
    const double inf = std::numeric_limits<double>::infinity();
    for (int trial = 0; trial < 20000; ++trial) {
        Lattice lattice;
        const double anchor = trial % 7 == 0 ? 0.0 : std::ldexp(unit(random), exponent(random));
        lattice.Activate(anchor, trial % 11 == 0 ? Lattice::kMaxExponent : exponent(random));
        const double bound = trial % 13 == 0 ? (trial % 2 ? inf : -inf) : std::floor(unit(random) * 1e6);
        const double least = lattice.Reaching(bound);
        if (std::isnan(least)) {
            EXPECT_FALSE(lattice.Scaled(inf) >= bound);
            continue;
        }
        EXPECT_GE(lattice.Scaled(least), bound) << anchor << " " << bound;
        if (least != -inf) {
            EXPECT_LT(lattice.Scaled(std::nextafter(least, -inf)), bound) << anchor << " " << bound;
        }
    }
}

struct BatchCase {
    const char* name;
    Thinning thinning;
    ValueOrder order;
    // The point number i of n; its colour changes now and then.
    std::function<ChartPoint(std::int64_t i, std::int64_t n)> point;
};

class AddingABatch : public testing::TestWithParam<BatchCase> {};

// Bit for bit: the points in order, the count, the ranges and the cells.
void ExpectSameStore(const PointStore& got, const PointStore& want) {
    ASSERT_EQ(got.Count(), want.Count());
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    ASSERT_EQ(bits(got.Bounds().minX), bits(want.Bounds().minX));
    ASSERT_EQ(bits(got.Bounds().maxX), bits(want.Bounds().maxX));
    ASSERT_EQ(bits(got.Bounds().minY), bits(want.Bounds().minY));
    ASSERT_EQ(bits(got.Bounds().maxY), bits(want.Bounds().maxY));
    ASSERT_EQ(got.XLattice().Exponent(), want.XLattice().Exponent());
    ASSERT_EQ(got.YLattice().Exponent(), want.YLattice().Exponent());
    ASSERT_EQ(got.StoredCount(), want.StoredCount());
    for (std::size_t i = 0; i < want.StoredCount(); ++i) {
        ASSERT_EQ(bits(got.Stored(i).x), bits(want.Stored(i).x)) << i;
        ASSERT_EQ(bits(got.Stored(i).y), bits(want.Stored(i).y)) << i;
        ASSERT_EQ(got.Stored(i).rgb, want.Stored(i).rgb) << i;
    }
}

// The same points one by one and in batches of changing sizes leave the
// same store after every batch.
TEST_P(AddingABatch, LeavesTheStoreAsAddingEachPoint) {
    const BatchCase& c = GetParam();
    constexpr std::int64_t n = 400'000;
    PointStore single(c.thinning), batched(c.thinning);
    std::vector<double> records;  // (x, y, spare) a point, as a caller's table
    std::vector<std::uint32_t> colours;
    std::mt19937_64 random(5);
    std::uniform_int_distribution<std::int64_t> batchSize(1, 600);
    for (std::int64_t from = 0; from < n;) {
        const std::int64_t size = std::min(batchSize(random), n - from);
        records.clear();
        colours.clear();
        for (std::int64_t i = from; i < from + size; ++i) {
            const ChartPoint p = c.point(i, n);
            single.Add(p, c.order);
            records.insert(records.end(), {p.x, p.y, 0.0});
            colours.push_back(p.rgb);
        }
        // Runs of one colour go in together.
        for (std::size_t k = 0; k < colours.size();) {
            std::size_t end = k;
            while (end < colours.size() && colours[end] == colours[k]) ++end;
            batched.Add(StridedPoints{&records[3 * k], &records[3 * k + 1], 3, end - k}, colours[k], c.order);
            k = end;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameStore(batched, single)) << "after point " << from + size;
        from += size;
    }
    // Then points in the middle by x order, placed by what the store knows
    // of its order.
    for (const double x : {0.5, -0.5, 1.5, 7.5004125}) {
        for (PointStore* store : {&single, &batched}) store->Add({x, 1, kRed}, ValueOrder::Ascending);
    }
    ExpectSameStore(batched, single);
}

// Values that now and then are NaN, a zero of either sign or a step back.
double Awkward(double v, std::int64_t i) {
    if (i % 9973 == 0) return std::numeric_limits<double>::quiet_NaN();
    if (i % 7919 == 0) return i % 2 ? -0.0 : 0.0;
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddingABatch,
    testing::Values(
        BatchCase{"TimeSeriesForward", Thinning::TimeSeries, ValueOrder::Ascending,
                  [](std::int64_t i, std::int64_t n) {
                      const double t = 10.0 * double(i) / double(n);
                      return ChartPoint{t, Damped(t), kRed};
                  }},
        BatchCase{"TimeSeriesBackward", Thinning::TimeSeries, ValueOrder::Ascending,
                  [](std::int64_t i, std::int64_t n) {
                      const double t = -10.0 * double(i) / double(n);
                      return ChartPoint{t, Damped(-t), kRed};
                  }},
        BatchCase{"TimeSeriesAwkward", Thinning::TimeSeries, ValueOrder::Ascending,
                  [](std::int64_t i, std::int64_t n) {
                      const double t = 10.0 * double(i % 50'000 == 0 ? i - 977 : i) / double(n);
                      return ChartPoint{Awkward(t, i + 1), Awkward(Damped(t), i), i % 100'003 < 50 ? kBlue : kRed};
                  }},
        BatchCase{"TimeSeriesLevels", Thinning::TimeSeries, ValueOrder::Ascending,
                  [](std::int64_t i, std::int64_t n) {
                      const double t = 10.0 * double(i) / double(n);
                      return ChartPoint{t, std::round(Damped(t) / 50), kRed};
                  }},
        BatchCase{"TimeSeriesBackwardWithDips", Thinning::TimeSeries, ValueOrder::Ascending,
                  [](std::int64_t i, std::int64_t n) {
                      const double t = -10.0 * double(i) / double(n);
                      return ChartPoint{i % 1009 == 0 ? t - 1e-4 : Awkward(t, i + 1), Awkward(Damped(t), i), kRed};
                  }},
        BatchCase{"TimeSeriesNoOrderOneStepBack", Thinning::TimeSeries, ValueOrder::Insertion,
                  [](std::int64_t i, std::int64_t n) {
                      // Once, and only a little: within a cell, kept as its
                      // highest after a lowest of a greater x.
                      const std::int64_t k = i == 300'018 ? i - 2 : i;
                      const double y = i == 300'017 ? -1e9 : i == 300'018 ? 1e9 : Damped(double(i) / double(n));
                      return ChartPoint{10.0 * double(k) / double(n), y, kRed};
                  }},
        BatchCase{"TimeSeriesNoOrder", Thinning::TimeSeries, ValueOrder::Insertion,
                  [](std::int64_t i, std::int64_t n) {
                      const double t = 10.0 * double(i) / double(n);
                      return ChartPoint{Awkward(std::sin(t), i), Awkward(t, i + 3), kRed};
                  }},
        BatchCase{"Path", Thinning::Path, ValueOrder::Insertion,
                  [](std::int64_t i, std::int64_t n) {
                      const double t = 40.0 * double(i) / double(n);
                      return ChartPoint{Damped(t), Damped(t + 0.2), kBlue};
                  }},
        BatchCase{"PathOutward", Thinning::Path, ValueOrder::Insertion,
                  [](std::int64_t i, std::int64_t n) {
                      const double t = 8.0 * double(i) / double(n);
                      return ChartPoint{std::round(t * std::cos(t) * 1e4), t * std::sin(t), kBlue};
                  }},
        BatchCase{
            "PathAwkward", Thinning::Path, ValueOrder::Insertion,
            [](std::int64_t i, std::int64_t n) {
                const double t = 40.0 * double(i) / double(n);
                return ChartPoint{Awkward(std::cos(t), i), Awkward(std::sin(t), i + 5), i % 70'001 < 30 ? kRed : kBlue};
            }},
        BatchCase{"PathAscending", Thinning::Path, ValueOrder::Ascending,
                  [](std::int64_t i, std::int64_t n) {
                      const double t = 10.0 * double(i) / double(n);
                      return ChartPoint{i % 2 ? -t : t, Damped(t), kBlue};
                  }}),
    [](const testing::TestParamInfo<BatchCase>& info) { return info.param.name; });

// --- the bound ------------------------------------------------------------

constexpr std::size_t kBoundBytes = 32'000'000;

void ExpectWithinBound(const PointStore& store, std::int64_t added) {
    EXPECT_EQ(store.Count(), added);
    EXPECT_LE(store.StoredCount(), store.CapacityPoints());
    EXPECT_LE(store.AllocatedBytes(), store.CapacityPoints() * sizeof(ChartPoint));
    EXPECT_LT(store.AllocatedBytes(), kBoundBytes);
}

TEST(MemoryBound, HoldsForLongSeriesOfEveryKind) {
    const std::int64_t n = 20'000'000;
    PointStore time(Thinning::TimeSeries), path(Thinning::Path);
    // A closed orbit traced again and again: the hardest path to thin.
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = double(i) * 1e-4;
        time.Add({t, std::sin(t), kRed}, ValueOrder::Ascending);
        path.Add({std::cos(t), std::sin(t), kBlue}, ValueOrder::Insertion);
    }
    ExpectWithinBound(time, n);
    ExpectWithinBound(path, n);
}

TEST(MemoryBound, HoldsForPointsInNoOrderAndChangingColours) {
    const std::int64_t n = 3'000'000;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> anywhere(-1e6, 1e6);
    PointStore jumping(Thinning::TimeSeries), striped(Thinning::Path);
    for (std::int64_t i = 0; i < n; ++i) {
        jumping.Add({anywhere(random), anywhere(random), kRed}, ValueOrder::Insertion);
        striped.Add({double(i % 1000), 0, i % 2 ? kRed : kBlue}, ValueOrder::Insertion);
    }
    ExpectWithinBound(jumping, n);
    ExpectWithinBound(striped, n);
}

}  // namespace
}  // namespace zevlon
