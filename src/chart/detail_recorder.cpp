#include "chart/detail_recorder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zevlon {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::size_t kBatch = 4096;
constexpr std::size_t kStride = sizeof(ChartPoint) / sizeof(double);
static_assert(sizeof(ChartPoint) == kStride * sizeof(double));

enum : int { kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8 };

}  // namespace

DetailRecorder::DetailRecorder(Thinning thinning, const ViewBox& view, std::uint32_t rgb, ValueOrder order)
    : thinning_(thinning), rgb_(rgb), order_(order), store_(thinning) {
    const double lo[2] = {view.xLo, view.yLo}, hi[2] = {view.xHi, view.yHi};
    for (int axis = 0; axis < 2; ++axis) {
        const double span = hi[axis] - lo[axis];
        lo_[axis] = lo[axis] - kMargin * span;
        hi_[axis] = hi[axis] + kMargin * span;
        detourLo_[axis] = lo[axis] - 2 * kMargin * span;
        detourHi_[axis] = hi[axis] + 2 * kMargin * span;
    }
    if (thinning == Thinning::TimeSeries) {
        lo_[1] = detourLo_[1] = -kInfinity;
        hi_[1] = detourHi_[1] = kInfinity;
    }
    buffer_.reserve(kBatch);
}

// Values that are not numbers count as inside: kept rather than lost.
int DetailRecorder::Outcode(Point p) const {
    return (p.x < lo_[0] ? kLeft : 0) | (p.x > hi_[0] ? kRight : 0) | (p.y < lo_[1] ? kBelow : 0) |
           (p.y > hi_[1] ? kAbove : 0);
}

// Liang and Barsky's clipping of the segment against the box; a segment
// whose ends lie beyond one side of it misses it without a division.
bool DetailRecorder::SegmentTouches(Point a, int codeA, Point b, int codeB) const {
    if ((codeA & codeB) != 0) return false;
    if (codeA == 0 || codeB == 0) return true;
    double enter = 0, leave = 1;
    const double from[2] = {a.x, a.y}, delta[2] = {b.x - a.x, b.y - a.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::isinf(lo_[axis]) && std::isinf(hi_[axis])) continue;
        const double d = delta[axis];
        const double toLo = from[axis] - lo_[axis], toHi = hi_[axis] - from[axis];
        // Differences too large for a double: keep the segment.
        if (!std::isfinite(d) || !std::isfinite(toLo) || !std::isfinite(toHi)) return true;
        if (d == 0) {
            if (toLo < 0 || toHi < 0) return false;
            continue;
        }
        const double atLo = -toLo / d, atHi = toHi / d;
        enter = std::max(enter, std::min(atLo, atHi));
        leave = std::min(leave, std::max(atLo, atHi));
        if (enter > leave) return false;
    }
    return true;
}

// Most points of a deep zoom lie beyond one side of the view, as the one
// before did: a segment between two of them misses it. Those are passed
// over in a loop of their own that tests that side alone.
std::size_t DetailRecorder::SkipOutside(const StridedPoints& points, std::size_t from) {
    const int side = previousCode_ & -previousCode_;
    const bool onX = side == kLeft || side == kRight;
    const double* values = onX ? points.xs : points.ys;
    const double bound = side == kLeft ? lo_[0] : side == kRight ? hi_[0] : side == kBelow ? lo_[1] : hi_[1];
    const bool below = side == kLeft || side == kBelow;
    std::size_t k = from;
    if (below) {
        while (k < points.count && values[k * points.stride] < bound) ++k;
    } else {
        while (k < points.count && values[k * points.stride] > bound) ++k;
    }
    if (k == from) return from;
    // The point before and all skipped but the last are dropped for good;
    // the last may still start a segment that reaches in.
    if (anyKept_ && (!previousKept_ || k - from > 1)) gap_ = true;
    if (thinning_ == Thinning::TimeSeries && anyKept_) done_ = true;
    previousKept_ = false;
    previous_ = {points.X(k - 1), points.Y(k - 1)};
    previousCode_ = Outcode(previous_);
    return k;
}

void DetailRecorder::Add(const StridedPoints& points) {
    for (std::size_t k = 0; k < points.count; ++k) {
        if (havePrevious_ && previousCode_ != 0) {
            k = SkipOutside(points, k);
            if (k == points.count) return;
        }
        const Point p{points.X(k), points.Y(k)};
        const int code = Outcode(p);
        if (!havePrevious_) {
            havePrevious_ = true;
            previousKept_ = code == 0;
            if (previousKept_) Keep(p);
        } else if (code == 0 || previousCode_ == 0 || SegmentTouches(previous_, previousCode_, p, code)) {
            if (!previousKept_) Keep(previous_);
            Keep(p);
            previousKept_ = true;
        } else {
            // The point before is dropped for good unless it was kept; this
            // one may still be kept as the start of a segment that reaches in.
            if (!previousKept_ && anyKept_) gap_ = true;
            previousKept_ = false;
            // Times only move on, away from the view once they have left it.
            if (thinning_ == Thinning::TimeSeries && anyKept_) done_ = true;
        }
        previous_ = p;
        previousCode_ = code;
    }
}

void DetailRecorder::Keep(Point p) {
    if (gap_) Detour(lastKept_, p);
    gap_ = false;
    if (buffer_.size() == kBatch) Flush();
    buffer_.push_back({p.x, p.y, rgb_});
    lastKept_ = p;
    anyKept_ = true;
}

// The points dropped between two kept ones lay outside the margin; the
// straight join may cross the view, so the line goes round instead: out
// from the centre to the detour box, along it past its corners, and in.
// A time series never needs one: its times leave the view on one side only.
void DetailRecorder::Detour(Point from, Point to) {
    if (thinning_ == Thinning::TimeSeries) return;
    if (!SegmentTouches(from, Outcode(from), to, Outcode(to))) return;
    const Point start = OnDetourBox(from), end = OnDetourBox(to);
    DetourCorner(start);
    const double a = PerimeterPosition(start), b = PerimeterPosition(end);
    const double forward = std::fmod(b - a + 8, 4);
    const Point corners[4] = {{detourLo_[0], detourLo_[1]},
                              {detourHi_[0], detourLo_[1]},
                              {detourHi_[0], detourHi_[1]},
                              {detourLo_[0], detourHi_[1]}};
    if (forward <= 2) {
        for (int k = static_cast<int>(std::floor(a)) + 1; k < a + forward; ++k) DetourCorner(corners[k % 4]);
    } else {
        for (int k = static_cast<int>(std::ceil(a)) - 1 + 4; k > a + forward; --k) DetourCorner(corners[k % 4]);
    }
    DetourCorner(end);
}

void DetailRecorder::DetourCorner(Point p) {
    if (buffer_.size() == kBatch) Flush();
    buffer_.push_back({p.x, p.y, rgb_});
}

// Where the ray from the box's centre through `p` meets the detour box;
// halved values keep the differences finite.
DetailRecorder::Point DetailRecorder::OnDetourBox(Point p) const {
    const double cx = 0.5 * detourLo_[0] + 0.5 * detourHi_[0], cy = 0.5 * detourLo_[1] + 0.5 * detourHi_[1];
    const double hx = 0.5 * detourHi_[0] - 0.5 * detourLo_[0], hy = 0.5 * detourHi_[1] - 0.5 * detourLo_[1];
    const double dx = 0.5 * p.x - 0.5 * cx, dy = 0.5 * p.y - 0.5 * cy;
    const double sx = dx != 0 ? 0.5 * hx / std::fabs(dx) : kInfinity;
    const double sy = dy != 0 ? 0.5 * hy / std::fabs(dy) : kInfinity;
    const double s = std::min(sx, sy);
    if (sx <= sy) return {dx > 0 ? detourHi_[0] : detourLo_[0], cy + 2 * s * dy};
    return {cx + 2 * s * dx, dy > 0 ? detourHi_[1] : detourLo_[1]};
}

// Counterclockwise from the lower left corner, a unit a side: 0 to 1 along
// the bottom, 1 to 2 up the right, 2 to 3 along the top, 3 to 4 down the left.
double DetailRecorder::PerimeterPosition(Point p) const {
    const double w = detourHi_[0] - detourLo_[0], h = detourHi_[1] - detourLo_[1];
    const double along = std::clamp((p.x - detourLo_[0]) / w, 0.0, 1.0);
    const double up = std::clamp((p.y - detourLo_[1]) / h, 0.0, 1.0);
    if (p.y == detourLo_[1]) return along;
    if (p.x == detourHi_[0]) return 1 + up;
    if (p.y == detourHi_[1]) return 2 + (1 - along);
    return 3 + (1 - up);
}

void DetailRecorder::Flush() {
    if (buffer_.empty()) return;
    store_.Add(StridedPoints{&buffer_.front().x, &buffer_.front().y, kStride, buffer_.size()}, rgb_, order_);
    buffer_.clear();
}

void DetailRecorder::Finish() { Flush(); }

PointStore DetailRecorder::TakeStore() {
    Flush();
    return std::move(store_);
}

}  // namespace zevlon
