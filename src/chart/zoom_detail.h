// What a zoomed chart draws: the run's own store, or finer points recorded
// for the view by a replay of the run, and when to ask for those. Plain C++:
// the chart asks, whoever knows the run replays it, and the chart is handed
// the result.
#pragma once

#include <optional>

#include "chart/detail_recorder.h"
#include "chart/point_store.h"

namespace zevlon {

class ZoomDetail {
public:
    // Whether the store's cells are no wider than a device pixel of the view,
    // `xPixels` by `yPixels` device pixels, on every axis it thins by. A view
    // that misses the points altogether shows nothing to refine.
    static bool Resolves(const PointStore& store, const ViewBox& view, double xPixels, double yPixels);

    // The finer points while they cover the view; the run's store otherwise.
    const PointStore& StoreFor(const ViewBox& view, const PointStore& run) const;

    // Whether to ask for finer points for the view now; notes the view as
    // asked for, so that a view is asked for once, whatever comes of it.
    bool ShouldAsk(const ViewBox& view, const PointStore& run, double xPixels, double yPixels);

    // The points for the view asked for last; others are too late and dropped.
    bool Deliver(const ViewBox& view, PointStore&& store);
    void SetProgress(double fraction);
    // No points will come for the view asked for; it is not asked for again.
    void Cancel();
    // The work for the view asked for was dropped: ask again when needed.
    void ForgetRequest();
    // The run's points changed: the finer points belong to the old ones.
    void Reset();

    bool Pending() const { return pending_; }
    bool AskedFor(const ViewBox& view) const { return asked_ == view; }
    // Between 0 and 1 once the work has reported; none before.
    std::optional<double> Progress() const { return progress_; }
    bool HasDetail() const { return detail_.has_value(); }
    const ViewBox& DetailView() const { return detailView_; }

private:
    std::optional<ViewBox> asked_;
    bool pending_ = false;
    std::optional<double> progress_;
    ViewBox detailView_;
    std::optional<PointStore> detail_;
};

}  // namespace zevlon
