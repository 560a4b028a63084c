#include "simulation/point_times.h"

#include <cfloat>
#include <cmath>

#include "numeric/extended.h"

namespace zevlon {

void CheckPointTimes(const RunSettings& settings, std::int32_t stepCount) {
    // Each sum rounds by at most half an ulp, so after at most 2^31 of them
    // the running time stays within a factor 1 + 2^-21 of the duration.
    if (!(std::fabs(settings.Duration) > DBL_MAX / 2)) return;
    double step = StoreDouble(static_cast<Extended>(settings.Duration) / stepCount);
    double time = 0;
    for (std::int32_t i = 0; i < stepCount; ++i) {
        ReadAgainFromMemory(step);
        time = StoreDouble(static_cast<Extended>(time) + step);
    }
}

}  // namespace zevlon
