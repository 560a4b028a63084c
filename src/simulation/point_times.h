// The times of a pass's points are a running sum of its step, which only a
// pass that hands out its points computes. For a duration near the largest
// double that sum can overflow where the pass without points does not: every
// destination of the points must meet the same outcome, before any result
// is shown.
#pragma once

#include <cstdint>

#include "simulation/model.h"

namespace zevlon {

// Throws the floating-point fault the time sum of a pass of `stepCount`
// steps (at least 1) meets, as the pass would; nothing for any duration up
// to half the largest double, where the sum cannot leave the double range.
void CheckPointTimes(const RunSettings& settings, std::int32_t stepCount);

}  // namespace zevlon
