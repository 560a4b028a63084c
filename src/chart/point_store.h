// The bounded store of one chart series. Plain C++ with no Qt, so a worker
// thread can fill a store of its own and hand it to the window when its pass
// is accepted.
//
// A store keeps every point until it fills; from then on it thins. Runs of
// consecutive points in one cell of a lattice keep only their
// representatives: first, lowest, highest and last for a time series (cells
// are narrow slices of x), first and last for a path (cells are small squares
// of x and y). A full store coarsens its cells and thins again. Points of one
// cell are drawn at the cell's centre (Lattice::Snap), and then drawing the
// stored points is pixel-identical to drawing every point added, for any plot
// of up to kResolution pixels per axis: a time series always, a path while
// its cells need not grow wider than 1/kResolution of its range to fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "chart/lattice.h"
#include "chart/point_ring.h"

namespace zevlon {

// Where a new point goes: after the last point whose x is less than or equal
// to its own (loAscending), or at the end (loNone).
enum class ValueOrder { loAscending, loNone };

enum class Thinning { TimeSeries, Path };

// The exact ranges of every point added since the last clear.
struct Extent {
  double minX, maxX, minY, maxY;
};

class PointStore {
 public:
  // 2^19 points of 24 bytes: 12.6 MB at most, whatever the count added.
  static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 19;
  // The least capacity that still keeps a time series exact at kResolution.
  static constexpr std::size_t kMinimumCapacity = std::size_t{1} << 16;
  static constexpr int kResolution = 4096;

  explicit PointStore(Thinning thinning, std::size_t capacity = kDefaultCapacity);
  // A store handed on (to a series, from a worker) leaves an empty one behind.
  PointStore(PointStore&& other) noexcept;
  PointStore& operator=(PointStore&& other) noexcept;

  void Add(ChartPoint point, ValueOrder order);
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
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // The cell of a point; points in one cell in a row form a run.
  struct CellKey {
    double x = 0, y = 0;
    std::uint32_t rgb = 0;
    bool operator==(const CellKey&) const = default;
  };
  // The run at one end of the list: its cell, how many points it keeps and
  // where its lowest and highest are, counted from that end.
  struct EndGroup {
    bool known = false;
    CellKey key;
    std::size_t size = 0;
    std::size_t lowest = 0, highest = 0;
    // A run that has taken a few points learns the edges of its cell, so
    // that further points are checked without taking their keys.
    int pointsWithoutEdges = 0;
    bool hasEdges = false;
    double xFrom = 0, xTo = 0;
    double yFrom = -kInfinity, yTo = kInfinity;  // a time series' cells span every y
    bool Holds(const ChartPoint& p) const {
      return hasEdges && p.x >= xFrom && p.x < xTo && p.y >= yFrom && p.y < yTo && p.rgb == key.rgb;
    }
  };
  enum class End { Back, Front };

  std::size_t GroupLimit() const { return thinning_ == Thinning::TimeSeries ? 4 : 2; }
  CellKey KeyOf(const ChartPoint& p) const;
  bool SameCell(const ChartPoint& a, const ChartPoint& b) const;
  std::size_t InsertionIndex(const ChartPoint& point, ValueOrder order) const;
  std::size_t UpperBoundByX(double x) const;
  ChartPoint& At(End end, std::size_t offset);
  void Push(End end, const ChartPoint& point);
  void AddAtEnd(End end, const ChartPoint& point);
  void StartRun(End end, EndGroup& run, const CellKey& key, const ChartPoint& point);
  void ExtendTimeRun(End end, EndGroup& run, const ChartPoint& point);
  void ExtendPathRun(End end, EndGroup& run, const ChartPoint& point);
  EndGroup ScanEnd(End end);
  void LearnEdges(EndGroup& run) const;
  void ReduceAround(std::size_t index);
  std::size_t ReduceRun(std::size_t from, std::size_t to);
  std::size_t Representatives(std::size_t from, std::size_t to, ChartPoint* out) const;
  void Compact();
  void ThinAll();
  void CoarsenToCurrentRanges();
  bool CoarsenOneStep();

  Thinning thinning_;
  PointRing ring_;
  std::int64_t count_ = 0;
  Extent extent_{};
  bool sortedByX_ = true;
  Lattice xLattice_;
  Lattice yLattice_;
  EndGroup back_, front_;
};

}  // namespace zevlon
