// A line series of a chart panel: points with their own colours, kept in a
// bounded store (see PointStore), drawn by the panel that owns the series.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>

#include "chart/point_store.h"

namespace zevlon {

class LineSeries {
public:
    using ValueOrder = zevlon::ValueOrder;
    // Told of every change of the points, so the panel that draws them can
    // lay itself out again and ask for a repaint.
    using ChangeHandler = std::function<void()>;

    explicit LineSeries(Thinning thinning, ChangeHandler changed = {});

    // Removes every point; the panel repaints later, never at once.
    void Clear();
    // Adds a point by the current X order; the label is not shown anywhere.
    void AddXY(double x, double y, const QString& label, QColor color);

    // Applies to later additions only; nothing already stored moves.
    void SetXOrder(ValueOrder order) { order_ = order; }
    ValueOrder XOrder() const { return order_; }

    std::int64_t Count() const { return store_.Count(); }
    const PointStore& Store() const { return store_; }
    // Takes the points a worker filled with the same order rules.
    void AdoptStore(PointStore&& store);

private:
    void Changed() {
        if (changed_) changed_();
    }

    ChangeHandler changed_;
    PointStore store_;
    ValueOrder order_ = ValueOrder::Ascending;
};

}  // namespace zevlon
