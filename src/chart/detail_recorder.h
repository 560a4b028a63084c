// Records, out of a whole trajectory, the points a zoomed view needs into a
// bounded store of its own: every point whose segment to its neighbour
// touches the view (widened by a margin), and nothing of the excursions far
// outside it. The store's cells then follow the points kept, so they fit the
// view rather than the whole run. Plain C++, filled on a replay's thread.
//
// Drawn through the view, the kept points give exactly the pixels of every
// point: a segment that reaches the view is kept with both its ends, and
// where an excursion outside is dropped its ends are joined by a detour
// around the margin, which never reaches the view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/point_store.h"

namespace zevlon {

// A view's ranges in the data's own units.
struct ViewBox {
    double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
    bool operator==(const ViewBox&) const = default;
    bool Contains(const ViewBox& other) const {
        return xLo <= other.xLo && other.xHi <= xHi && yLo <= other.yLo && other.yHi <= yHi;
    }
};

class DetailRecorder {
public:
    // A margin of this fraction of the view's width and height on every
    // side: more than the pixel that rounding may move an end by at any plot
    // of eight pixels or more. Detours run at twice the margin.
    static constexpr double kMargin = 0.125;

    // A time series is cut by time alone: every value of a time inside the
    // view stays, however far above or below, so the store keeps them all as
    // a time series does. A path is cut by both coordinates.
    DetailRecorder(Thinning thinning, const ViewBox& view, std::uint32_t rgb, ValueOrder order);

    // The points in list order, as many batches as there are.
    void Add(const StridedPoints& points);
    // Hands over what is still buffered; call once the last point is added.
    void Finish();

    // A time series whose times have left the view for good (they change in
    // one direction only) needs no more points: the rest of a replay can go.
    bool Done() const { return done_; }

    PointStore& Store() { return store_; }
    PointStore TakeStore();

private:
    struct Point {
        double x, y;
    };
    int Outcode(Point p) const;
    std::size_t SkipOutside(const StridedPoints& points, std::size_t from);
    bool SegmentTouches(Point a, int codeA, Point b, int codeB) const;
    void Keep(Point p);
    void Detour(Point from, Point to);
    void DetourCorner(Point p);
    double PerimeterPosition(Point p) const;
    Point OnDetourBox(Point p) const;
    void Flush();

    Thinning thinning_;
    std::uint32_t rgb_;
    ValueOrder order_;
    // The box a segment must reach to be kept, and the one detours follow.
    double lo_[2], hi_[2];
    double detourLo_[2], detourHi_[2];
    PointStore store_;

    bool havePrevious_ = false;
    Point previous_{};
    int previousCode_ = 0;
    bool previousKept_ = false;
    bool anyKept_ = false;
    bool gap_ = false;  // points dropped since the last one kept
    Point lastKept_{};
    bool done_ = false;
    // Kept points wait here and go to the store in batches.
    std::vector<ChartPoint> buffer_;
};

}  // namespace zevlon
