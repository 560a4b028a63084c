// The true events of a run: the reference solution's series searched for
// the sign changes of v and of z - z*, each root found to quadruple
// precision and rounded once to double.
#pragma once

#include <vector>

#include "simulation/model.h"
#include "simulation/run_event.h"
#include "study/reference_solution.h"

namespace zevlon::study {

// In time order. Throws ReferenceUnavailable as ComputeReference does, or RunCancelled.
std::vector<RunEvent> ComputeReferenceEvents(const ModelParams& params, const RunSettings& settings,
                                             const EventRequest& request, const ReferenceOptions& options = {});

}  // namespace zevlon::study
