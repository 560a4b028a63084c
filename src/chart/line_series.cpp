#include "chart/line_series.h"

#include "chart/chart_widget.h"

namespace zevlon {

LineSeries::LineSeries(ChartWidget& owner, Thinning thinning) : owner_(owner), store_(thinning) {}

void LineSeries::Clear() {
  store_.Clear();
  owner_.MarkForRepaint();
}

void LineSeries::AddXY(double x, double y, const QString& /*label*/, QColor color) {
  store_.Add({x, y, color.rgb() & 0xFFFFFFu}, order_);
  owner_.MarkForRepaint();
}

void LineSeries::AdoptStore(PointStore&& store) {
  store_ = std::move(store);
  owner_.MarkForRepaint();
}

}  // namespace zevlon
