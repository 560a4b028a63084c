#include "chart/point_store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace zevlon {

namespace {

// How finely a store thins: a range spans between 2^13 and 2^14 cells, two
// to four times kResolution, whatever the capacity. Four points a cell then
// fit a time series into the least capacity; a larger one only gives a path
// room to cross more cells before they grow coarser than that.
constexpr int kLog2Cells = 14;
static_assert(PointStore::kMinimumCapacity >> kLog2Cells == 4);
static_assert((1 << kLog2Cells) / 2 >= 2 * PointStore::kResolution);

// The exponent e for which a range of `half` * 2 spans between cells / 2
// and cells cells of width 2^e.
int ExponentForCells(double half) { return std::ilogb(half) + 2 - kLog2Cells; }

bool HasSpan(double half) { return half > 0 && std::isfinite(half); }

// Cells at least four times as wide as the whole range cannot thin a series
// any further, whatever its order: how many doublings a lattice has left
// before it gets there.
int UsefulSteps(const Lattice& lattice, double lo, double hi) {
    constexpr int kMostSteps = 62;  // keys below 2^62 halve as integers
    const double half = 0.5 * hi - 0.5 * lo;
    if (!HasSpan(half)) return 0;
    const int coarsest = std::min(Lattice::kMaxExponent, std::ilogb(half) + 4);
    return std::clamp(coarsest - lattice.Exponent(), 0, kMostSteps);
}

// Cells as fine as the numbers allow: a range that is still 0 grows later,
// and the coarsening then catches up with it at once.
int ExponentForRange(double lo, double hi, double anchor) {
    const double half = 0.5 * hi - 0.5 * lo;
    if (HasSpan(half)) return ExponentForCells(half);
    if (anchor != 0 && std::isfinite(anchor)) return std::ilogb(anchor) - 52;
    return Lattice::kMinExponent;
}

// Each doubling of the cells halves every key, rounding down, so two keys
// share a cell after as many doublings as the bits in which they differ.
// Returns `never` when that takes more than `steps` doublings.
int DoublingsToMerge(double a, double b, int steps, int never) {
    constexpr double kIntegral = 0x1p62;
    if (a == b) return 0;
    if (!(std::fabs(a) < kIntegral && std::fabs(b) < kIntegral)) return never;
    const auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(a) ^ static_cast<std::int64_t>(b));
    const int doublings = std::bit_width(bits);
    return doublings <= steps ? doublings : never;
}

}  // namespace

PointStore::PointStore(Thinning thinning, std::size_t capacity) : thinning_(thinning), ring_(capacity) {
    if (capacity < kMinimumCapacity) throw std::invalid_argument("A chart store needs room for at least 65536 points");
}

PointStore::PointStore(PointStore&& other) noexcept
    : thinning_(other.thinning_),
      ring_(std::move(other.ring_)),
      count_(other.count_),
      extent_(other.extent_),
      sortedByX_(other.sortedByX_),
      xLattice_(other.xLattice_),
      yLattice_(other.yLattice_),
      back_(other.back_),
      front_(other.front_) {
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

inline void PointStore::Note(const ChartPoint& point) {
    if (count_ == 0) {
        extent_ = {point.x, point.x, point.y, point.y};
    } else {
        extent_.minX = std::min(extent_.minX, point.x);
        extent_.maxX = std::max(extent_.maxX, point.x);
        extent_.minY = std::min(extent_.minY, point.y);
        extent_.maxY = std::max(extent_.maxY, point.y);
    }
    ++count_;
}

void PointStore::Add(double x, double y, std::uint32_t rgb, ValueOrder order) {
    const ChartPoint point{x, y, rgb};
    if (ring_.Size() == ring_.Capacity() && ring_.Size() > 0) MakeRoom();
    const std::size_t n = ring_.Size();
    if (n == 0) {
        Note(point);
        return AddAtEnd<End::Back>(point);
    }
    const double lastX = ring_.FromBack(0).x;
    if (order == ValueOrder::Insertion || lastX <= point.x) {
        if (!(lastX <= point.x)) sortedByX_ = false;
        Note(point);
        return AddAtEnd<End::Back>(point);
    }
    // Found before the extent grows: a point below every x added goes first.
    const std::size_t index = InsertionIndex(point);
    Note(point);
    if (index == 0) {
        if (!(point.x <= ring_.FromFront(0).x)) sortedByX_ = false;
        return AddAtEnd<End::Front>(point);
    }
    ring_.Insert(index, point);
    ReduceAround(index);
    back_.known = front_.known = false;
}

template <PointStore::End end>
ChartPoint& PointStore::At(std::size_t offset) {
    return end == End::Back ? ring_.FromBack(offset) : ring_.FromFront(offset);
}

template <PointStore::End end>
void PointStore::Push(const ChartPoint& point) {
    if constexpr (end == End::Back) {
        ring_.PushBack(point);
    } else {
        ring_.PushFront(point);
    }
}

template <PointStore::End end>
void PointStore::Pop(std::size_t count) {
    if constexpr (end == End::Back) {
        ring_.PopBack(count);
    } else {
        ring_.PopFront(count);
    }
}

inline bool PointStore::InRunCell(const EndRun& run, const ChartPoint& p) const {
    if (p.rgb != run.key.rgb) return false;
    const double x = xLattice_.Scaled(p.x);
    if (!(x >= run.key.x && x < run.xEnd)) return false;
    if (thinning_ == Thinning::TimeSeries) return true;
    const double y = yLattice_.Scaled(p.y);
    return y >= run.key.y && y < run.yEnd;
}

void PointStore::Begin(EndRun& run, const CellKey& key, std::size_t size) {
    run.known = true;
    run.size = size;
    run.key = key;
    // An empty run has no cell: nothing lies in [key, key).
    run.xEnd = size > 0 ? key.x + 1 : key.x;
    run.yEnd = key.y + 1;
    run.boxed = false;
}

// Series arrive at one end, so the run there is remembered: a point mostly
// costs a test against its cell and one slot written, all inline here.
template <PointStore::End end>
inline void PointStore::AddAtEnd(const ChartPoint& point) {
    if (!xLattice_.Active()) return Push<end>(point);
    EndRun& run = RunAt<end>();
    RunAt<end == End::Back ? End::Front : End::Back>().known = false;
    if (run.known && InRunCell(run, point)) return ExtendRun<end>(run, point);
    AddBesideRun<end>(point);
}

template <PointStore::End end>
inline void PointStore::ExtendRun(EndRun& run, const ChartPoint& point) {
    if (thinning_ == Thinning::TimeSeries) {
        if (run.size == 4) return FoldIntoTimeRun<end>(point);
        Push<end>(point);
        // The two between the oldest and the newest take their places as the
        // lowest and the highest.
        if (++run.size == 4 && At<end>(2).y > At<end>(1).y) std::swap(At<end>(1), At<end>(2));
    } else if (PathRunGrows<end>(run)) {
        Push<end>(point);
        ++run.size;
    } else {
        At<end>(0) = point;
    }
}

// A full time series run: the newest so far joins the others, as their
// lowest or highest or not at all, and the new point becomes the newest.
template <PointStore::End end>
inline void PointStore::FoldIntoTimeRun(const ChartPoint& point) {
    ChartPoint& newest = At<end>(0);
    ChartPoint& highest = At<end>(1);
    ChartPoint& lowest = At<end>(2);
    if (newest.y < lowest.y) {
        lowest = newest;
    } else if (newest.y > highest.y) {
        highest = newest;
    }
    newest = point;
}

// A path run keeps its first point in list order, and its last while it
// ends the list. At the back the first is the oldest and the last the
// newest; at the front the newest is the first, and the oldest is the
// series' last only while this run is the whole list.
template <PointStore::End end>
inline bool PointStore::PathRunGrows(const EndRun& run) const {
    return run.size == 1 && (end == End::Back || ring_.Size() == 1);
}

// A run to find again after a thinning, a point of a new cell, and points
// the scaled test cannot place (keys from 2^52 on, values that are not
// numbers, a saturated lattice): only here are keys taken.
template <PointStore::End end>
void PointStore::AddBesideRun(const ChartPoint& point) {
    EndRun& run = RunAt<end>();
    if (!run.known) {
        ScanRun<end>(run);
        if (InRunCell(run, point)) return ExtendRun<end>(run, point);
    }
    const CellKey key = KeyOf(point);
    if (run.size > 0 && key == run.key) return ExtendRun<end>(run, point);
    CloseRun<end>(run);
    Push<end>(point);
    Begin(run, key, 1);
}

// A run that no longer takes points drops those that its others already
// stand for: a path's newest at the back (no longer the series' last), a
// time series' lowest or highest when its first or last is as low or high.
template <PointStore::End end>
void PointStore::CloseRun(EndRun& run) {
    if (thinning_ == Thinning::Path) {
        if (end == End::Back && run.size == 2) Pop<end>(1);
        return;
    }
    if (run.size < 3) return;
    const ChartPoint oldest = At<end>(run.size - 1), newest = At<end>(0);
    const ChartPoint lowest = At<end>(run.size - 2), highest = At<end>(1);
    const bool keepLowest = lowest.y < std::min(oldest.y, newest.y);
    const bool keepHighest = highest.y > std::max(oldest.y, newest.y);
    Pop<end>(run.size - 1);
    if (run.size == 3) {
        if (keepLowest || keepHighest) Push<end>(lowest);
    } else {
        if (keepLowest) Push<end>(lowest);
        if (keepHighest) Push<end>(highest);
    }
    Push<end>(newest);
}

template <PointStore::End end>
void PointStore::ScanRun(EndRun& run) {
    const std::size_t n = ring_.Size();
    if (n == 0) return Begin(run, {}, 0);
    const CellKey key = KeyOf(At<end>(0));
    std::size_t size = 1;
    while (size < n && size <= GroupLimit() && KeyOf(At<end>(size)) == key) ++size;
    if (size > GroupLimit()) {
        // Only points put in before the cells were drawn can run this long.
        ReduceAround(end == End::Back ? n - 1 : 0);
        return ScanRun<end>(run);
    }
    if (thinning_ == Thinning::TimeSeries && size == 4 && At<end>(2).y > At<end>(1).y)
        std::swap(At<end>(1), At<end>(2));
    Begin(run, key, size);
}

void PointStore::Add(const StridedPoints& points, std::uint32_t rgb, ValueOrder order) {
    for (std::size_t k = 0; k < points.count; ++k) {
        k = ExtendInBulk(points, k, rgb, order);
        if (k == points.count) return;
        Add(points.X(k), points.Y(k), rgb, order);
    }
}

// Takes points from `from` on for as long as each of them would only extend
// the run at an end; returns the index of the first it leaves to Add.
std::size_t PointStore::ExtendInBulk(const StridedPoints& points, std::size_t from, std::uint32_t rgb,
                                     ValueOrder order) {
    const bool series = thinning_ == Thinning::TimeSeries;
    if (CanExtendInBulk<End::Back>(rgb)) {
        return series ? ExtendRunInBulk<End::Back, Thinning::TimeSeries>(points, from, order)
                      : ExtendRunInBulk<End::Back, Thinning::Path>(points, from, order);
    }
    if (order == ValueOrder::Ascending && CanExtendInBulk<End::Front>(rgb)) {
        return series ? ExtendRunInBulk<End::Front, Thinning::TimeSeries>(points, from, order)
                      : ExtendRunInBulk<End::Front, Thinning::Path>(points, from, order);
    }
    return from;
}

// A run that takes a point without the ring changing size: a full time
// series run folds it in, a path run that no longer grows replaces its
// newest. The ring must have room, or Add would make some first.
template <PointStore::End end>
bool PointStore::CanExtendInBulk(std::uint32_t rgb) const {
    const EndRun& run = end == End::Back ? back_ : front_;
    if (!xLattice_.Active() || ring_.Size() == ring_.Capacity() || !run.known || run.key.rgb != rgb) return false;
    // The cell's ranges of values stand for the scaled test only while
    // Scaled() keeps the order of the values.
    if (!std::isfinite(xLattice_.Anchor())) return false;
    if (thinning_ == Thinning::TimeSeries) return run.size == 4;
    if (!std::isfinite(yLattice_.Anchor())) return false;
    return run.size > 0 && !(run.size == 1 && (end == End::Back || ring_.Size() == 1));
}

// The run's cell as ranges of the values themselves, found once for the
// run: the scaled test then becomes two compares on each axis.
void PointStore::FindBox(EndRun& run) const {
    run.boxed = true;
    run.xLo = xLattice_.Reaching(run.key.x);
    run.xHi = xLattice_.Reaching(run.xEnd);
    if (thinning_ == Thinning::Path) {
        run.yLo = yLattice_.Reaching(run.key.y);
        run.yHi = yLattice_.Reaching(run.yEnd);
    }
}

// Add's own decisions point by point, for points that extend the run at
// `end`, with the run's points, the ranges and the order flag held in
// registers: the first point that would do anything else stops it, before
// anything of that point is noted. InRunCell's test is made on the values
// against the cell's ranges, and a range that already holds the whole cell
// cannot change while points stay in it.
template <PointStore::End end, Thinning mode>
std::size_t PointStore::ExtendRunInBulk(const StridedPoints& points, std::size_t from, ValueOrder order) {
    EndRun& run = RunAt<end>();
    if (!run.boxed) FindBox(run);
    const double xLo = run.xLo, xHi = run.xHi, yLo = run.yLo, yHi = run.yHi;
    // x < hi, also when no value reaches hi (NaN); x itself is no NaN.
    const auto inCell = [](double v, double lo, double hi) { return v >= lo && !(v >= hi); };
    const auto holds = [](double min, double max, double lo, double hi) {
        return (min <= lo || min != min) && (max >= hi || max != max);
    };
    const bool ascending = order == ValueOrder::Ascending;
    // The back stays where it is while points go to the front.
    const double backX = ring_.FromBack(0).x;
    // Every point taken but the last is folded in, so the run's points are
    // kept as coordinates: the newest is the point before, and all share
    // the run's colour.
    double newestX = At<end>(0).x, newestY = At<end>(0).y;
    double highestX = 0, highestY = 0, lowestX = 0, lowestY = 0;
    if constexpr (mode == Thinning::TimeSeries) {
        highestX = At<end>(1).x, highestY = At<end>(1).y;
        lowestX = At<end>(2).x, lowestY = At<end>(2).y;
    }
    double minX = extent_.minX, maxX = extent_.maxX, minY = extent_.minY, maxY = extent_.maxY;
    const bool xHeld = holds(minX, maxX, xLo, xHi);
    const bool yHeld = mode == Thinning::Path && holds(minY, maxY, yLo, yHi);
    bool sorted = sortedByX_;
    std::size_t k = from;
    for (; k < points.count; ++k) {
        const double x = points.X(k), y = points.Y(k);
        bool ordered;
        if constexpr (end == End::Back) {
            ordered = newestX <= x;
            if (ascending && !ordered) break;
        } else {
            // Ascending: only a point below every x added so far goes first.
            if (backX <= x || !(x < minX)) break;
            ordered = x <= newestX;
        }
        if (!inCell(x, xLo, xHi)) break;
        if constexpr (mode == Thinning::Path) {
            if (!inCell(y, yLo, yHi)) break;
        }
        sorted = sorted && ordered;
        if (!xHeld) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
        if (!yHeld) {
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        if constexpr (mode == Thinning::TimeSeries) {
            if (newestY < lowestY) {
                lowestX = newestX, lowestY = newestY;
            } else if (newestY > highestY) {
                highestX = newestX, highestY = newestY;
            }
        }
        newestX = x, newestY = y;
    }
    if (k == from) return from;
    const std::uint32_t rgb = run.key.rgb;
    At<end>(0) = {newestX, newestY, rgb};
    if constexpr (mode == Thinning::TimeSeries) {
        At<end>(1) = {highestX, highestY, rgb};
        At<end>(2) = {lowestX, lowestY, rgb};
    }
    extent_ = {minX, maxX, minY, maxY};
    sortedByX_ = sorted;
    count_ += static_cast<std::int64_t>(k - from);
    RunAt<end == End::Back ? End::Front : End::Back>().known = false;
    return k;
}

std::size_t PointStore::InsertionIndex(const ChartPoint& point) const {
    // Below every x added so far, thinned ones included: nothing precedes it.
    if (point.x < extent_.minX) return 0;
    if (sortedByX_) return UpperBoundByX(point.x);
    for (std::size_t i = ring_.Size(); i-- > 0;)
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

// A ring that is full for now thins before it grows, and grows only when
// thinning leaves less than half of it free: memory touched for the first
// time costs more than the thinning. Until both ranges have a span
// there are no cells to thin by, and the ring grows unless it is at its
// bound.
void PointStore::MakeRoom() {
    if (!xLattice_.Active() && !ring_.Full()) {
        const bool spans = HasSpan(0.5 * extent_.maxX - 0.5 * extent_.minX) &&
                           (thinning_ == Thinning::TimeSeries || HasSpan(0.5 * extent_.maxY - 0.5 * extent_.minY));
        if (spans) ActivateCells();
        // Points that mostly have cells of their own are cheaper stored as they
        // come than thinned one run at a time.
        if (spans && CountDoublings().Kept(0) > ring_.Capacity() / 2) {
            xLattice_.Reset();
            yLattice_.Reset();
        }
    }
    if (xLattice_.Active() || ring_.Full()) Compact();
    // Half the ring free: thinning a ring costs a pass over it, and a path
    // keeps a point for every few it is given.
    std::size_t capacity = ring_.Capacity();
    while (capacity < ring_.MaxCapacity() && ring_.Size() > capacity / 2) capacity *= 2;
    ring_.Reserve(capacity);
}

void PointStore::ActivateCells() {
    const ChartPoint& anchor = ring_[0];
    xLattice_.Activate(anchor.x, ExponentForRange(extent_.minX, extent_.maxX, anchor.x));
    if (thinning_ == Thinning::Path)
        yLattice_.Activate(anchor.y, ExponentForRange(extent_.minY, extent_.maxY, anchor.y));
}

void PointStore::Compact() {
    back_.known = front_.known = false;
    if (!xLattice_.Active()) {
        ActivateCells();
    } else {
        CoarsenToCurrentRanges();
    }
    // A quarter of the room free again keeps the thinning O(1) a point.
    // Thinning by the cells as they are comes first: it is all a compaction
    // mostly needs, and what it keeps are the representatives of any coarser
    // cells too.
    const std::size_t enough = ring_.MaxCapacity() / 4 * 3;
    ThinAll();
    if (ring_.Size() <= enough) return;
    CoarsenToFit(enough);
    ThinAll();
    // The count CoarsenToFit goes by is exact only while every key halves
    // exactly; where one does not, the cells grow a step at a time.
    while (ring_.Size() > enough) {
        if (!CoarsenOneStep()) {
            xLattice_.Saturate();
            yLattice_.Saturate();
        }
        ThinAll();
    }
}

// Cells never get finer than they are (what was merged stays merged), but
// they jump to the width the grown ranges call for in one step.
void PointStore::CoarsenToCurrentRanges() {
    const auto widen = [&](Lattice& lattice, double lo, double hi) {
        const double half = 0.5 * hi - 0.5 * lo;
        if (!HasSpan(half) || lattice.Saturated()) return;
        lattice.SetExponent(std::max(lattice.Exponent(), ExponentForCells(half)));
    };
    widen(xLattice_, extent_.minX, extent_.maxX);
    if (thinning_ == Thinning::Path) widen(yLattice_, extent_.minY, extent_.maxY);
}

// How many points thinning keeps after k doublings of the cells, for every
// k, found in one pass over the points: counting costs no more than
// thinning once. A point stays if it starts a run of one cell (for a time
// series: is one of the first four of its run, all a run can keep), and it
// starts one when it and the point before it need more than k doublings to
// share a cell.
PointStore::Doublings PointStore::CountDoublings() const {
    Doublings counts;
    counts.xSteps = UsefulSteps(xLattice_, extent_.minX, extent_.maxX);
    counts.ySteps = thinning_ == Thinning::Path ? UsefulSteps(yLattice_, extent_.minY, extent_.maxY) : 0;
    const int never = counts.Never();
    // A path's last point stays too, beside the first of its run.
    counts.staying[never] = thinning_ == Thinning::Path ? 2 : 1;
    const std::size_t n = ring_.Size();
    CellKey previous = KeyOf(ring_[0]);
    // The doublings that merge the last three points into the ones before.
    std::array<int, 3> recent = {never, never, never};
    for (std::size_t i = 1; i < n; ++i) {
        const CellKey key = KeyOf(ring_[i]);
        int merge = key.rgb == previous.rgb ? DoublingsToMerge(key.x, previous.x, counts.xSteps, never) : never;
        if (thinning_ == Thinning::Path) {
            merge = std::max(merge, DoublingsToMerge(key.y, previous.y, counts.ySteps, never));
            ++counts.staying[merge];
        } else {
            ++counts.staying[std::max({merge, recent[0], recent[1], recent[2]})];
            recent = {merge, recent[0], recent[1]};
        }
        previous = key;
    }
    return counts;
}

std::size_t PointStore::Doublings::Kept(int doublings) const {
    std::size_t kept = 0;
    for (int d = doublings + 1; d <= Never(); ++d) kept += staying[d];
    return kept;
}

// Takes the finest cells, no finer than now, that thin the store to `room`
// points; when no cells that are of use do, everything goes into one cell.
void PointStore::CoarsenToFit(std::size_t room) {
    const Doublings counts = CountDoublings();
    for (int d = 0; d < counts.Never(); ++d) {
        if (counts.Kept(d) > room) continue;
        xLattice_.SetExponent(xLattice_.Exponent() + std::min(d, counts.xSteps));
        if (thinning_ == Thinning::Path) yLattice_.SetExponent(yLattice_.Exponent() + std::min(d, counts.ySteps));
        return;
    }
    xLattice_.Saturate();
    yLattice_.Saturate();
}

bool PointStore::CoarsenOneStep() {
    bool coarsened = false;
    const auto step = [&](Lattice& lattice, double lo, double hi) {
        if (UsefulSteps(lattice, lo, hi) == 0) return;
        lattice.SetExponent(lattice.Exponent() + 1);
        coarsened = true;
    };
    step(xLattice_, extent_.minX, extent_.maxX);
    if (thinning_ == Thinning::Path) step(yLattice_, extent_.minY, extent_.maxY);
    return coarsened;
}

// One key a point: a run ends where the key changes, and its
// representatives move down over the points already read.
void PointStore::ThinAll() {
    const std::size_t n = ring_.Size();
    std::size_t written = 0;
    ChartPoint kept[4];
    std::size_t from = 0;
    CellKey runKey = KeyOf(ring_[0]);
    for (std::size_t i = 1; i <= n; ++i) {
        CellKey key;
        if (i < n) {
            key = KeyOf(ring_[i]);
            if (key == runKey) continue;
        }
        const std::size_t keptCount = Representatives(from, i, kept);
        for (std::size_t k = 0; k < keptCount; ++k) ring_[written++] = kept[k];
        from = i;
        runKey = key;
    }
    ring_.Erase(written, n);
}

}  // namespace zevlon
