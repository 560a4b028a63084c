/*
 * Passes points on to the store and calls the change handler once the store already holds the new
 * state.
 */
#include "chart/line_series.h"

#include <utility>

namespace zevlon {

LineSeries::LineSeries(Thinning thinning, ChangeHandler changed) : changed_(std::move(changed)), store_(thinning) {}

void LineSeries::Clear() {
    store_.Clear();
    Changed();
}

void LineSeries::AddXY(double x, double y, const QString& /*label*/, QColor color) {
    // The mask drops the alpha byte, leaving 0xRRGGBB.
    store_.Add({x, y, color.rgb() & 0xFFFFFFu}, order_);
    Changed();
}

void LineSeries::AdoptStore(PointStore&& store) {
    store_ = std::move(store);
    Changed();
}

}  // namespace zevlon
