// refine(method="dopri5" or "taylor", rtol=..., atol=...): the adaptive
// methods from Python, their result with the accepted steps as NumPy arrays.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "python/inputs.h"
#include "simulation/adaptive_run.h"

namespace zevlon::python {

// The adaptive method a refine() method name names, if it names one.
std::optional<AdaptiveMethod> AdaptiveMethodNamed(const std::string& name);

// refine() with an adaptive method: one run with local error control in
// place of the refinement, as an AdaptiveResult. `rtol` and `atol` are None
// (1e-6) or numbers; `progress` as for refine().
pybind11::object RefineAdaptive(AdaptiveMethod method, const std::string& methodName, const ModelInputs& inputs,
                                const pybind11::object& rtol, const pybind11::object& atol, bool withReference,
                                pybind11::object progress);

// Adds the class AdaptiveResult.
void DefineAdaptiveResult(pybind11::module_& module);

}  // namespace zevlon::python
