#include "chart/point_store.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace zevlon {

namespace {

// The exponent e for which a range of `half` * 2 spans between cells / 2
// and cells cells of width 2^e.
int ExponentForCells(double half, int log2Cells) {
  return std::ilogb(half) + 2 - log2Cells;
}

bool HasSpan(double half) { return half > 0 && std::isfinite(half); }

// Cells at least four times as wide as the whole range cannot thin a series
// any further, whatever its order.
bool CoarsestUseful(const Lattice& lattice, double lo, double hi) {
  const double half = 0.5 * hi - 0.5 * lo;
  return !HasSpan(half) || lattice.Exponent() >= Lattice::kMaxExponent ||
         lattice.Exponent() >= std::ilogb(half) + 4;
}

// Cells as fine as the numbers allow: a range that is still 0 grows later,
// and the coarsening then catches up with it at once.
int ExponentForRange(double lo, double hi, double anchor, int log2Cells) {
  const double half = 0.5 * hi - 0.5 * lo;
  if (HasSpan(half)) return ExponentForCells(half, log2Cells);
  if (anchor != 0 && std::isfinite(anchor)) return std::ilogb(anchor) - 52;
  return Lattice::kMinExponent;
}

}  // namespace

PointStore::PointStore(Thinning thinning, std::size_t capacity)
    : thinning_(thinning), ring_(capacity) {
  if (capacity < kMinimumCapacity)
    throw std::invalid_argument("A chart store needs room for at least 65536 points");
}

void PointStore::Clear() {
  ring_.Clear();
  count_ = 0;
  extent_ = {};
  sortedByX_ = true;
  xLattice_.Reset();
  yLattice_.Reset();
}

std::vector<ChartPoint> PointStore::StoredPoints() const {
  std::vector<ChartPoint> points(FirstPiece().begin(), FirstPiece().end());
  points.insert(points.end(), SecondPiece().begin(), SecondPiece().end());
  return points;
}

void PointStore::Add(ChartPoint point, ValueOrder order) {
  if (ring_.Full()) Compact();
  const std::size_t n = ring_.Size();
  const std::size_t index = InsertionIndex(point, order);
  if (n > 0 && index == n) sortedByX_ = sortedByX_ && ring_[n - 1].x <= point.x;
  if (n > 0 && index == 0) sortedByX_ = sortedByX_ && point.x <= ring_[0].x;

  if (count_ == 0) {
    extent_ = {point.x, point.x, point.y, point.y};
  } else {
    extent_.minX = std::min(extent_.minX, point.x);
    extent_.maxX = std::max(extent_.maxX, point.x);
    extent_.minY = std::min(extent_.minY, point.y);
    extent_.maxY = std::max(extent_.maxY, point.y);
  }
  ++count_;

  if (index == n) {
    if (n >= 2) DropInnerRunEnd(n - 2, n - 1, point);
    ring_.PushBack(point);
    ReduceAround(ring_.Size() - 1);
  } else if (index == 0) {
    DropInnerRunEnd(0, 0, point);
    ring_.PushFront(point);
    ReduceAround(0);
  } else {
    ring_.Insert(index, point);
    ReduceAround(index);
  }
}

std::size_t PointStore::InsertionIndex(const ChartPoint& point, ValueOrder order) const {
  const std::size_t n = ring_.Size();
  if (order == ValueOrder::loNone || n == 0 || ring_[n - 1].x <= point.x) return n;
  // Below every x added so far, thinned ones included: nothing precedes it.
  if (point.x < extent_.minX) return 0;
  if (sortedByX_) return UpperBoundByX(point.x);
  for (std::size_t i = n; i-- > 0;)
    if (ring_[i].x <= point.x) return i + 1;
  return 0;
}

std::size_t PointStore::UpperBoundByX(double x) const {
  std::size_t lo = 0, hi = ring_.Size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (ring_[mid].x <= x) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

bool PointStore::SameCell(const ChartPoint& a, const ChartPoint& b) const {
  if (!xLattice_.Active()) return false;
  if (xLattice_.Saturated()) return true;
  if (a.rgb != b.rgb || xLattice_.Key(a.x) != xLattice_.Key(b.x)) return false;
  return thinning_ == Thinning::TimeSeries || yLattice_.Key(a.y) == yLattice_.Key(b.y);
}

void PointStore::ReduceAround(std::size_t index) {
  if (!xLattice_.Active()) return;
  const ChartPoint& point = ring_[index];
  std::size_t from = index;
  while (from > 0 && SameCell(ring_[from - 1], point)) --from;
  std::size_t to = index + 1;
  while (to < ring_.Size() && SameCell(ring_[to], point)) ++to;
  if (to - from <= GroupLimit()) return;

  ChartPoint kept[4];
  const std::size_t keptCount = Representatives(from, to, kept);
  for (std::size_t k = 0; k < keptCount; ++k) ring_[from + k] = kept[k];
  ring_.Erase(from + keptCount, to);
}

// A path's run of one cell keeps its last point only while it ends the
// series; once a point of another cell follows at that end, the run's first
// point stands for it alone. `pair` is where the run's two points start,
// `neighbour` the one the new point joins.
void PointStore::DropInnerRunEnd(std::size_t pair, std::size_t neighbour, const ChartPoint& next) {
  if (thinning_ != Thinning::Path || pair + 1 >= ring_.Size()) return;
  if (SameCell(ring_[pair], ring_[pair + 1]) && !SameCell(ring_[neighbour], next))
    ring_.Erase(pair + 1, pair + 2);
}

std::size_t PointStore::Representatives(std::size_t from, std::size_t to, ChartPoint* out) const {
  std::size_t indices[4] = {from, from, from, to - 1};
  std::size_t count = 2;
  if (thinning_ == Thinning::TimeSeries) {
    std::size_t lowest = from, highest = from;
    for (std::size_t i = from + 1; i < to; ++i) {
      if (ring_[i].y < ring_[lowest].y) lowest = i;
      if (ring_[i].y > ring_[highest].y) highest = i;
    }
    indices[1] = std::min(lowest, highest);
    indices[2] = std::max(lowest, highest);
    count = 4;
  } else if (to == ring_.Size()) {
    indices[1] = to - 1;
  } else {
    // Inside a path every point of a cell is drawn on the same pixel, so
    // the cell's first point stands for the run; only the series' last
    // point must stay where it is.
    count = 1;
  }
  std::size_t written = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (written > 0 && indices[k] == indices[k - 1]) continue;
    out[written++] = ring_[indices[k]];
  }
  return written;
}

void PointStore::Compact() {
  const int log2Cells = std::countr_zero(ring_.MaxCapacity()) - 2;
  if (!xLattice_.Active()) {
    const ChartPoint& anchor = ring_[0];
    xLattice_.Activate(anchor.x, ExponentForRange(extent_.minX, extent_.maxX, anchor.x, log2Cells));
    if (thinning_ == Thinning::Path)
      yLattice_.Activate(anchor.y, ExponentForRange(extent_.minY, extent_.maxY, anchor.y, log2Cells));
  } else {
    CoarsenToCurrentRanges();
  }
  ThinAll();
  // A quarter of the room free again keeps the thinning O(1) a point.
  const std::size_t enough = ring_.MaxCapacity() / 4 * 3;
  while (ring_.Size() > enough) {
    if (!CoarsenOneStep()) {
      xLattice_.Saturate();
      yLattice_.Saturate();
      ThinAll();
      break;
    }
    ThinAll();
  }
}

// Cells never get finer than they are (what was merged stays merged), but
// they jump to the width the grown ranges call for in one step.
void PointStore::CoarsenToCurrentRanges() {
  const int log2Cells = std::countr_zero(ring_.MaxCapacity()) - 2;
  const auto widen = [&](Lattice& lattice, double lo, double hi) {
    const double half = 0.5 * hi - 0.5 * lo;
    if (!HasSpan(half) || lattice.Saturated()) return;
    lattice.SetExponent(std::max(lattice.Exponent(), ExponentForCells(half, log2Cells)));
  };
  widen(xLattice_, extent_.minX, extent_.maxX);
  if (thinning_ == Thinning::Path) widen(yLattice_, extent_.minY, extent_.maxY);
}

bool PointStore::CoarsenOneStep() {
  bool coarsened = false;
  const auto step = [&](Lattice& lattice, double lo, double hi) {
    if (CoarsestUseful(lattice, lo, hi)) return;
    lattice.SetExponent(lattice.Exponent() + 1);
    coarsened = true;
  };
  step(xLattice_, extent_.minX, extent_.maxX);
  if (thinning_ == Thinning::Path) step(yLattice_, extent_.minY, extent_.maxY);
  return coarsened;
}

void PointStore::ThinAll() {
  const std::size_t n = ring_.Size();
  std::size_t written = 0;
  ChartPoint kept[4];
  for (std::size_t from = 0; from < n;) {
    std::size_t to = from + 1;
    while (to < n && SameCell(ring_[from], ring_[to])) ++to;
    const std::size_t keptCount = Representatives(from, to, kept);
    for (std::size_t k = 0; k < keptCount; ++k) ring_[written++] = kept[k];
    from = to;
  }
  ring_.Erase(written, n);
}

}  // namespace zevlon
