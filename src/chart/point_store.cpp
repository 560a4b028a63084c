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

PointStore::PointStore(PointStore&& other) noexcept
    : thinning_(other.thinning_), ring_(std::move(other.ring_)), count_(other.count_),
      extent_(other.extent_), sortedByX_(other.sortedByX_), xLattice_(other.xLattice_),
      yLattice_(other.yLattice_), back_(other.back_), front_(other.front_) {
  other.Clear();
}

PointStore& PointStore::operator=(PointStore&& other) noexcept {
  if (this == &other) return *this;
  thinning_ = other.thinning_;
  ring_ = std::move(other.ring_);
  count_ = other.count_;
  extent_ = other.extent_;
  sortedByX_ = other.sortedByX_;
  xLattice_ = other.xLattice_;
  yLattice_ = other.yLattice_;
  back_ = other.back_;
  front_ = other.front_;
  other.Clear();
  return *this;
}

void PointStore::Clear() {
  ring_.Clear();
  count_ = 0;
  extent_ = {};
  sortedByX_ = true;
  xLattice_.Reset();
  yLattice_.Reset();
  back_.known = front_.known = false;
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
    AddAtEnd(End::Back, point);
  } else if (index == 0) {
    AddAtEnd(End::Front, point);
  } else {
    ring_.Insert(index, point);
    ReduceAround(index);
    back_.known = front_.known = false;
  }
}

ChartPoint& PointStore::At(End end, std::size_t offset) {
  return end == End::Back ? ring_[ring_.Size() - 1 - offset] : ring_[offset];
}

void PointStore::Push(End end, const ChartPoint& point) {
  if (end == End::Back) {
    ring_.PushBack(point);
  } else {
    ring_.PushFront(point);
  }
}

// Series arrive at one end, so the run there is remembered: a point costs
// one key and, mostly, one overwritten slot.
void PointStore::AddAtEnd(End end, const ChartPoint& point) {
  if (!xLattice_.Active()) return Push(end, point);
  EndGroup& run = end == End::Back ? back_ : front_;
  (end == End::Back ? front_ : back_).known = false;
  if (!run.known) run = ScanEnd(end);
  const bool sameCell = run.Holds(point) || (run.size > 0 && KeyOf(point) == run.key);
  if (!sameCell) return StartRun(end, run, KeyOf(point), point);
  if (thinning_ == Thinning::TimeSeries) {
    ExtendTimeRun(end, run, point);
  } else {
    ExtendPathRun(end, run, point);
  }
  if (!run.hasEdges && ++run.pointsWithoutEdges == 4) LearnEdges(run);
}

void PointStore::LearnEdges(EndGroup& run) const {
  run.hasEdges = xLattice_.CellEdges(run.key.x, run.xFrom, run.xTo) &&
                 (thinning_ == Thinning::TimeSeries || yLattice_.CellEdges(run.key.y, run.yFrom, run.yTo));
}

void PointStore::StartRun(End end, EndGroup& run, const CellKey& key, const ChartPoint& point) {
  // Inside a path every point of a cell is drawn on the same pixel, so a run
  // that no longer ends the series keeps only its first point.
  if (thinning_ == Thinning::Path && run.size == 2) {
    if (end == End::Back) {
      ring_.Erase(ring_.Size() - 1, ring_.Size());
    } else if (ring_.Size() > 2) {
      ring_.Erase(1, 2);
    }
  }
  Push(end, point);
  run = EndGroup{};
  run.known = true;
  run.key = key;
  run.size = 1;
}

// Offsets count from the end the points arrive at: the new point becomes
// offset 0, the run's other end is offset size - 1.
void PointStore::ExtendTimeRun(End end, EndGroup& run, const ChartPoint& point) {
  const bool lowest = point.y < At(end, run.lowest).y;
  const bool highest = point.y > At(end, run.highest).y;
  // The point it displaces at the end stays only as the other end of the
  // run or as its lowest or highest point.
  const bool displacedStays =
      run.size == 1 || (run.lowest == 0 && !lowest) || (run.highest == 0 && !highest);
  if (!displacedStays) {
    At(end, 0) = point;
    if (lowest) run.lowest = 0;
    if (highest) run.highest = 0;
    return;
  }
  Push(end, point);
  run.lowest = lowest ? 0 : run.lowest + 1;
  run.highest = highest ? 0 : run.highest + 1;
  if (++run.size <= GroupLimit()) return;
  const std::size_t n = ring_.Size();
  if (end == End::Back) {
    ReduceRun(n - run.size, n);
  } else {
    ReduceRun(0, run.size);
  }
  const EndGroup edges = run;
  run = ScanEnd(end);
  run.hasEdges = edges.hasEdges;
  run.xFrom = edges.xFrom;
  run.xTo = edges.xTo;
  run.yFrom = edges.yFrom;
  run.yTo = edges.yTo;
}

void PointStore::ExtendPathRun(End end, EndGroup& run, const ChartPoint& point) {
  // A run keeps its first point, and its last while it ends the series.
  const bool keepsDisplaced =
      end == End::Back ? run.size == 1 : run.size == 1 && ring_.Size() == 1;
  if (keepsDisplaced) {
    Push(end, point);
    ++run.size;
  } else {
    At(end, 0) = point;
  }
}

PointStore::EndGroup PointStore::ScanEnd(End end) {
  const std::size_t n = ring_.Size();
  EndGroup run;
  run.known = true;
  if (n == 0) return run;
  run.key = KeyOf(At(end, 0));
  run.size = 1;
  while (run.size < n && KeyOf(At(end, run.size)) == run.key) {
    const double y = At(end, run.size).y;
    if (y < At(end, run.lowest).y) run.lowest = run.size;
    if (y > At(end, run.highest).y) run.highest = run.size;
    ++run.size;
  }
  return run;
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

PointStore::CellKey PointStore::KeyOf(const ChartPoint& p) const {
  // A saturated lattice holds everything in one cell, colours included.
  if (xLattice_.Saturated()) return {};
  return {xLattice_.Key(p.x), thinning_ == Thinning::Path ? yLattice_.Key(p.y) : 0.0, p.rgb};
}

bool PointStore::SameCell(const ChartPoint& a, const ChartPoint& b) const {
  return xLattice_.Active() && KeyOf(a) == KeyOf(b);
}

void PointStore::ReduceAround(std::size_t index) {
  if (!xLattice_.Active()) return;
  const ChartPoint& point = ring_[index];
  std::size_t from = index;
  while (from > 0 && SameCell(ring_[from - 1], point)) --from;
  std::size_t to = index + 1;
  while (to < ring_.Size() && SameCell(ring_[to], point)) ++to;
  ReduceRun(from, to);
}

// Keeps the representatives of the run [from, to) of one cell; returns how
// many points the run has left.
std::size_t PointStore::ReduceRun(std::size_t from, std::size_t to) {
  if (to - from <= GroupLimit()) return to - from;
  ChartPoint kept[4];
  const std::size_t keptCount = Representatives(from, to, kept);
  for (std::size_t k = 0; k < keptCount; ++k) ring_[from + k] = kept[k];
  ring_.Erase(from + keptCount, to);
  return keptCount;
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
  back_.known = front_.known = false;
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
