// The bounded store of one chart series. Plain C++ with no Qt, so a worker
// thread can fill a store of its own and hand it to the window when its pass
// is accepted.
//
// A store keeps every point until thinning would free half of its ring;
// from then on it thins, and its ring grows only when thinning cannot make
// room. Runs of consecutive points in one cell of a lattice keep only their
// representatives: first, lowest, highest and last for a time series (cells
// are narrow slices of x), first and last for a path (cells are small squares
// of x and y). A full store coarsens its cells and thins again. Points of one
// cell are drawn at the cell's centre (Lattice::Snap), and then drawing the
// stored points is pixel-identical to drawing every point added, for any plot
// of up to kResolution pixels per axis: a time series always, a path while
// its cells need not grow wider than 1/kResolution of its range to fit.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "chart/lattice.h"
#include "chart/point_ring.h"

namespace zevlon {

// Where a new point goes: after the last point whose x is less than or equal
// to its own (Ascending), or at the end (Insertion).
enum class ValueOrder { Ascending, Insertion };

enum class Thinning { TimeSeries, Path };

// The exact ranges of every point added since the last clear.
struct Extent {
    double minX, maxX, minY, maxY;
};

// Points read straight out of a caller's table of records, so that a batch
// is added without being copied first: point k is (xs[k * stride],
// ys[k * stride]).
struct StridedPoints {
    const double* xs;
    const double* ys;
    std::size_t stride;
    std::size_t count;

    double X(std::size_t k) const { return xs[k * stride]; }
    double Y(std::size_t k) const { return ys[k * stride]; }
};

class PointStore {
public:
    // A time series keeps at most four points a cell, so 2^16 points (1.6 MB)
    // keep it exact at kResolution whatever the count added. A path keeps a
    // point for every cell it enters, however long it winds: it gets 2^19
    // (12.6 MB) before its cells have to grow coarse.
    static constexpr std::size_t kMinimumCapacity = std::size_t{1} << 16;
    static constexpr std::size_t kPathCapacity = std::size_t{1} << 19;
    static constexpr std::size_t DefaultCapacity(Thinning thinning) {
        return thinning == Thinning::TimeSeries ? kMinimumCapacity : kPathCapacity;
    }
    static constexpr int kResolution = 4096;

    explicit PointStore(Thinning thinning) : PointStore(thinning, DefaultCapacity(thinning)) {}
    PointStore(Thinning thinning, std::size_t capacity);
    // A store handed on (to a series, from a worker) leaves an empty one behind.
    PointStore(PointStore&& other) noexcept;
    PointStore& operator=(PointStore&& other) noexcept;

    // The point goes on in registers: a copy of the whole struct read back
    // from the caller's separate stores of its fields costs more than the rest
    // of an Add.
    void Add(ChartPoint point, ValueOrder order) { Add(point.x, point.y, point.rgb, order); }
    // The same as adding the points one by one, all in one colour, but a run
    // of points in one cell costs a few compares a point.
    void Add(const StridedPoints& points, std::uint32_t rgb, ValueOrder order);
    void Clear();

    Thinning Mode() const { return thinning_; }
    // Points added since the last clear, stored or thinned away.
    std::int64_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Meaningful only when not empty.
    const Extent& Bounds() const { return extent_; }

    std::size_t StoredCount() const { return ring_.Size(); }
    const ChartPoint& Stored(std::size_t i) const { return ring_[i]; }
    // The stored points in list order, as at most two contiguous pieces.
    std::span<const ChartPoint> FirstPiece() const { return ring_.FirstPiece(); }
    std::span<const ChartPoint> SecondPiece() const { return ring_.SecondPiece(); }
    std::vector<ChartPoint> StoredPoints() const;

    const Lattice& XLattice() const { return xLattice_; }
    const Lattice& YLattice() const { return yLattice_; }

    std::size_t CapacityPoints() const { return ring_.MaxCapacity(); }
    // What the points occupy now; never more than CapacityPoints() points.
    std::size_t AllocatedBytes() const { return ring_.Capacity() * sizeof(ChartPoint); }

private:
    // The cell of a point; points in one cell in a row form a run.
    struct CellKey {
        double x = 0, y = 0;
        std::uint32_t rgb = 0;
        bool operator==(const CellKey&) const = default;
    };
    // The run of one cell at an end of the list, where points arrive, kept as
    // the points it needs. Offsets count from that end: 0 is the newest point,
    // size - 1 the oldest. A time series run of four keeps between them the
    // lowest (offset 2) and the highest (offset 1) of the others.
    struct EndRun {
        bool known = false;
        std::size_t size = 0;
        CellKey key;
        // key + 1 on each axis: a point is in the cell when its scaled
        // coordinates lie in [key, key + 1), with no floor taken.
        double xEnd = 0, yEnd = 0;
        // The cell as ranges of the values themselves, [xLo, xHi) and
        // [yLo, yHi), found when a run of points first needs them; a bound
        // that no value reaches is NaN.
        bool boxed = false;
        double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
    };
    enum class End { Back, Front };

    std::size_t GroupLimit() const { return thinning_ == Thinning::TimeSeries ? 4 : 2; }
    CellKey KeyOf(const ChartPoint& p) const;
    bool SameCell(const ChartPoint& a, const ChartPoint& b) const;
    bool InRunCell(const EndRun& run, const ChartPoint& p) const;
    static void Begin(EndRun& run, const CellKey& key, std::size_t size);
    std::size_t InsertionIndex(const ChartPoint& point) const;
    std::size_t UpperBoundByX(double x) const;

    template <End end>
    EndRun& RunAt() {
        return end == End::Back ? back_ : front_;
    }
    template <End end>
    ChartPoint& At(std::size_t offset);
    template <End end>
    void Push(const ChartPoint& point);
    template <End end>
    void Pop(std::size_t count);
    void Add(double x, double y, std::uint32_t rgb, ValueOrder order);
    void Note(const ChartPoint& point);
    template <End end>
    void AddAtEnd(const ChartPoint& point);
    template <End end>
    void ExtendRun(EndRun& run, const ChartPoint& point);
    template <End end>
    void FoldIntoTimeRun(const ChartPoint& point);
    template <End end>
    bool PathRunGrows(const EndRun& run) const;
    template <End end>
    void AddBesideRun(const ChartPoint& point);
    template <End end>
    void CloseRun(EndRun& run);
    template <End end>
    void ScanRun(EndRun& run);
    std::size_t ExtendInBulk(const StridedPoints& points, std::size_t from, std::uint32_t rgb, ValueOrder order);
    template <End end>
    bool CanExtendInBulk(std::uint32_t rgb) const;
    void FindBox(EndRun& run) const;
    template <End end, Thinning mode>
    std::size_t ExtendRunInBulk(const StridedPoints& points, std::size_t from, ValueOrder order);

    void ReduceAround(std::size_t index);
    std::size_t ReduceRun(std::size_t from, std::size_t to);
    std::size_t Representatives(std::size_t from, std::size_t to, ChartPoint* out) const;
    // staying[d]: the points that thinning keeps unless the cells double d
    // times or more; Never() stands for more doublings than are of use.
    struct Doublings {
        std::array<std::size_t, 64> staying{};
        int xSteps = 0, ySteps = 0;
        int Never() const { return std::max(xSteps, ySteps) + 1; }
        std::size_t Kept(int doublings) const;
    };

    void MakeRoom();
    void ActivateCells();
    Doublings CountDoublings() const;
    void Compact();
    void ThinAll();
    void CoarsenToCurrentRanges();
    void CoarsenToFit(std::size_t room);
    bool CoarsenOneStep();

    Thinning thinning_;
    PointRing ring_;
    std::int64_t count_ = 0;
    Extent extent_{};
    bool sortedByX_ = true;
    Lattice xLattice_;
    Lattice yLattice_;
    EndRun back_, front_;
};

}  // namespace zevlon
