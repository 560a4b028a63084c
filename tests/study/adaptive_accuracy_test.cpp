// The adaptive methods' end against the reference solution: the global
// error follows the requested tolerance on the study's usual inputs.
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/adaptive_run.h"
#include "study/reference_solution.h"

namespace zevlon {
namespace {

struct Inputs {
    const char* Name;
    ModelParams Params;
    double Duration;
};

const Inputs kInputs[] = {
    {"defaults", {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2}, 10},
    {"k = 1, rho = 5, T = 30", {.Drag = 1, .RelDensity = 5, .ScaleHeight = 2}, 30},
    {"T = 100", {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2}, 100},
};

TEST(AdaptiveAccuracy, EndWithinTheToleranceOfTheReference) {
    for (const Inputs& inputs : kInputs) {
        const RunSettings settings{.InitialZ = 0, .InitialV = 0, .Duration = inputs.Duration, .Tolerance = 0.1};
        const study::ReferenceEnd reference = study::ComputeReference(inputs.Params, settings);
        const struct {
            AdaptiveMethod Method;
            double Tolerance;
        } runs[] = {{AdaptiveMethod::DormandPrince5, 1e-6},
                    {AdaptiveMethod::DormandPrince5, 1e-8},
                    {AdaptiveMethod::DormandPrince5, 1e-10},
                    {AdaptiveMethod::Taylor, 1e-8},
                    {AdaptiveMethod::Taylor, 1e-12}};
        for (const auto& run : runs) {
            const double tolerance = run.Tolerance;
            const AdaptiveResult result = RunAdaptive(inputs.Params, settings, run.Method, {tolerance, tolerance});
            // A local tolerance bounds the global error only up to how the
            // problem gathers local errors: about 5 times it over 10 s, 20
            // times over the 100 s of oscillation about the equilibrium.
            const double bound = 30 * tolerance * std::fmax(1, std::fabs(reference.Z));
            EXPECT_NEAR(result.End.Z, reference.Z, bound)
                << inputs.Name << ", method " << int(run.Method) << ", tolerance " << tolerance;
            EXPECT_NEAR(result.End.V, reference.V, bound)
                << inputs.Name << ", method " << int(run.Method) << ", tolerance " << tolerance;
        }
    }
}

}  // namespace
}  // namespace zevlon
