// A family of curves: one input run over a range of values, every other
// input as given, each value refined as a single run refines and its
// accepted pass handed to a sink of the caller's, so that each curve of the
// family is the curve a START with that value draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "simulation/model.h"
#include "simulation/run.h"
#include "simulation/run_observer.h"

namespace zevlon {

enum class FamilyParameter { Drag, RelDensity, InitialZ, InitialV, ScaleHeight };

inline constexpr int kMinFamilySize = 5;
inline constexpr int kMaxFamilySize = 20;

// `count` values evenly from `from` to `to`, both ends exact; `count` at least 2.
std::vector<double> FamilyValues(double from, double to, int count);

// The inputs with the parameter set to `value`.
void SetFamilyParameter(FamilyParameter parameter, double value, ModelParams& params, RunSettings& settings);

// The sink for member `member`'s accepted pass of `stepCount` steps; it
// must live until RunFamily returns.
using FamilySinkFor = std::function<TrajectorySink&(std::size_t member, std::int32_t stepCount)>;

// Refines each value in turn (RefineStepCount) and replays its accepted pass
// into its sink; the results in the order of `values`. Throws the first
// member's failure (a refinement not accepted, a floating-point fault) or
// RunCancelled, as a START of that member would.
std::vector<RefinementResult> RunFamily(const ModelParams& params, const RunSettings& settings,
                                        FamilyParameter parameter, std::span<const double> values,
                                        const FamilySinkFor& sinkFor, RunObserver* observer = nullptr);

}  // namespace zevlon
