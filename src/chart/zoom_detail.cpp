/*
 * Decides whether a zoomed view needs finer points than are at hand, and keeps those that come
 * back. ShouldAsk tests the store that StoreFor picks and, when its cells are too wide, notes the
 * view and goes pending; Deliver then takes points for that view alone. asked_ outlives Deliver
 * and Cancel, which is what keeps the same view from being asked for again.
 */
#include "chart/zoom_detail.h"

#include <cmath>
#include <utility>

namespace zevlon {

namespace {

// A cell is 2^Exponent wide: with exponent -3 and 800 pixels the view must span at least 0.125 *
// 800 = 100.
bool CellsFit(const Lattice& cells, double lo, double hi, double pixels) {
    if (!cells.Active()) return true;
    if (cells.Saturated()) return false;
    return std::ldexp(1.0, cells.Exponent()) * pixels <= hi - lo;
}

}  // namespace

bool ZoomDetail::Resolves(const PointStore& store, const ViewBox& view, double xPixels, double yPixels) {
    if (store.Empty()) return true;
    const Extent& e = store.Bounds();
    if (view.xHi < e.minX || view.xLo > e.maxX || view.yHi < e.minY || view.yLo > e.maxY) return true;
    return CellsFit(store.XLattice(), view.xLo, view.xHi, xPixels) &&
           CellsFit(store.YLattice(), view.yLo, view.yHi, yPixels);
}

const PointStore& ZoomDetail::StoreFor(const ViewBox& view, const PointStore& run) const {
    if (detail_ && detailView_.Contains(view)) return *detail_;
    return run;
}

bool ZoomDetail::ShouldAsk(const ViewBox& view, const PointStore& run, double xPixels, double yPixels) {
    if (asked_ == view) return false;
    if (Resolves(StoreFor(view, run), view, xPixels, yPixels)) return false;
    asked_ = view;
    pending_ = true;
    progress_.reset();
    return true;
}

bool ZoomDetail::Deliver(const ViewBox& view, PointStore&& store) {
    if (!pending_ || asked_ != view) return false;
    pending_ = false;
    progress_.reset();
    detailView_ = view;
    detail_.emplace(std::move(store));
    return true;
}

void ZoomDetail::SetProgress(double fraction) {
    if (pending_) progress_ = fraction;
}

void ZoomDetail::Cancel() {
    pending_ = false;
    progress_.reset();
}

void ZoomDetail::ForgetRequest() {
    if (!pending_) return;
    pending_ = false;
    progress_.reset();
    // Unlike Cancel, which keeps the view noted and so blocks a repeat.
    asked_.reset();
}

void ZoomDetail::Reset() {
    asked_.reset();
    pending_ = false;
    progress_.reset();
    detail_.reset();
}

}  // namespace zevlon
