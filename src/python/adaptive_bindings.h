// refine(method="dopri5" or "taylor", rtol=..., atol=...): the adaptive
// methods from Python, their result with the accepted steps as NumPy arrays.
#pragma once

#include <pybind11/pybind11.h>

namespace zevlon::python {

// Adds the class AdaptiveResult and puts a refine() in front of the one
// `module` has: an adaptive method goes to RunAdaptive, every other call to
// the refinement as before (rtol and atol then being a ValueError).
void AddAdaptiveMethods(pybind11::module_& module);

}  // namespace zevlon::python
