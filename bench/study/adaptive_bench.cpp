// Time to a true error: for each of the three inputs and each target error,
// the loosest tolerance (on a grid of quarter decades) at which a method's
// end meets the target and keeps meeting it down to a tenth of that
// tolerance, and the time of one call there, in process; zevlon's two
// adaptive methods beside Boost.Odeint's runge_kutta_dopri5 controlled
// stepper in double. Then the rate evaluations of the two Dormand–Prince
// implementations at the same rtol = atol. Prints Markdown tables.
//
//   build/bench/study/adaptive_bench
#include <algorithm>
#include <array>
#include <boost/numeric/odeint.hpp>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "simulation/adaptive_run.h"
#include "study/reference_solution.h"

namespace zevlon::bench {
namespace {

struct Inputs {
    const char* Name;
    ModelParams Params;
    RunSettings Settings;
};

const Inputs kInputs[] = {
    {"defaults (T = 10)", {0.1, 1.3, 2}, {0, 0, 10, 0.1, IntegrationMethod::Euler}},
    {"k = 1, ρ = 5, T = 30", {1, 5, 2}, {0, 0, 30, 0.1, IntegrationMethod::Euler}},
    {"T = 100", {0.1, 1.3, 2}, {0, 0, 100, 0.1, IntegrationMethod::Euler}},
};

using OdeState = std::array<double, 2>;  // {z, v}

// The same equations in plain double, as a user of the library writes them.
struct BallSystem {
    double Drag, RelDensity, ScaleHeight;
    std::int64_t* Evaluations;
    void operator()(const OdeState& x, OdeState& dxdt, double /*t*/) const {
        constexpr double g = 9.81;
        ++*Evaluations;
        dxdt[0] = x[1];
        dxdt[1] = RelDensity * g * std::exp(-x[0] / ScaleHeight) - Drag * x[1] - g;
    }
};

struct Outcome {
    double EndZ = 0;
    std::int64_t Evaluations = 0;
};

Outcome RunOdeint(const Inputs& inputs, double tolerance) {
    namespace odeint = boost::numeric::odeint;
    Outcome outcome;
    const BallSystem system{inputs.Params.Drag, inputs.Params.RelDensity, inputs.Params.ScaleHeight,
                            &outcome.Evaluations};
    OdeState x{inputs.Settings.InitialZ, inputs.Settings.InitialV};
    auto stepper = odeint::make_controlled(tolerance, tolerance, odeint::runge_kutta_dopri5<OdeState>());
    // Odeint has no first-step guess of its own: 1E-3 of the duration.
    odeint::integrate_adaptive(stepper, system, x, 0.0, inputs.Settings.Duration, inputs.Settings.Duration * 1e-3);
    outcome.EndZ = x[0];
    return outcome;
}

Outcome RunZevlon(const Inputs& inputs, AdaptiveMethod method, double tolerance) {
    const AdaptiveResult result = RunAdaptive(inputs.Params, inputs.Settings, method, {tolerance, tolerance});
    return {result.End.Z, result.Evaluations};
}

struct Method {
    const char* Name;
    std::function<Outcome(const Inputs&, double)> Run;
};

const Method kMethods[] = {
    {"zevlon dopri5", [](const Inputs& i, double t) { return RunZevlon(i, AdaptiveMethod::DormandPrince5, t); }},
    {"zevlon taylor", [](const Inputs& i, double t) { return RunZevlon(i, AdaptiveMethod::Taylor, t); }},
    {"odeint dopri5", RunOdeint},
};

// Tolerances 1E-2 to 1E-14 a quarter decade apart, loosest first.
std::vector<double> Grid() {
    std::vector<double> grid;
    for (int quarter = 8; quarter <= 56; ++quarter) grid.push_back(std::pow(10.0, -quarter / 4.0));
    return grid;
}

// The loosest tolerance whose run and the runs down to a tenth of it all end
// within `target` of the reference.
std::optional<double> LoosestMeeting(const std::vector<double>& grid, const std::vector<double>& errors,
                                     double target) {
    for (std::size_t i = 0; i < grid.size(); ++i) {
        bool meets = true;
        for (std::size_t j = i; j < grid.size() && grid[j] >= grid[i] / 10 * (1 - 1e-9); ++j) {
            meets = meets && errors[j] <= target;
        }
        if (meets) return grid[i];
    }
    return std::nullopt;
}

// Seconds a call: the least mean of five rounds of at least 0.1 s each.
double SecondsPerCall(const std::function<void()>& call) {
    double best = INFINITY;
    for (int round = 0; round < 5; ++round) {
        std::int64_t calls = 0;
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0;
        do {
            call();
            ++calls;
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } while (elapsed < 0.1);
        best = std::min(best, elapsed / calls);
    }
    return best;
}

}  // namespace
}  // namespace zevlon::bench

int main() {
    using namespace zevlon;
    using namespace zevlon::bench;
    const std::vector<double> grid = Grid();
    const double targets[] = {1e-6, 1e-8, 1e-10, 1e-12};
    std::printf("| inputs | true error | method | tolerance | evaluations | µs a call | × odeint |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Inputs& inputs : kInputs) {
        const double referenceZ = study::ComputeReference(inputs.Params, inputs.Settings).Z;
        std::vector<std::vector<double>> errors;
        for (const Method& method : kMethods) {
            std::vector<double> row;
            for (double tolerance : grid) row.push_back(std::fabs(method.Run(inputs, tolerance).EndZ - referenceZ));
            errors.push_back(row);
        }
        for (double target : targets) {
            double seconds[std::size(kMethods)] = {};
            std::optional<double> chosen[std::size(kMethods)];
            for (std::size_t m = 0; m < std::size(kMethods); ++m) {
                chosen[m] = LoosestMeeting(grid, errors[m], target);
                if (!chosen[m]) continue;
                const double tolerance = *chosen[m];
                seconds[m] = SecondsPerCall([&] {
                    volatile double end = kMethods[m].Run(inputs, tolerance).EndZ;
                    (void)end;
                });
            }
            const double odeint = seconds[std::size(kMethods) - 1];
            for (std::size_t m = 0; m < std::size(kMethods); ++m) {
                if (!chosen[m]) {
                    std::printf("| %s | %.0e | %s | not met | | | |\n", inputs.Name, target, kMethods[m].Name);
                    continue;
                }
                std::printf("| %s | %.0e | %s | %.2g | %lld | %.1f | %.2f |\n", inputs.Name, target, kMethods[m].Name,
                            *chosen[m], static_cast<long long>(kMethods[m].Run(inputs, *chosen[m]).Evaluations),
                            seconds[m] * 1e6, odeint > 0 ? seconds[m] / odeint : NAN);
            }
        }
    }
    std::printf("\n| inputs | rtol = atol | zevlon dopri5 evaluations | odeint dopri5 evaluations | ratio |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const Inputs& inputs : kInputs) {
        for (double tolerance : {1e-6, 1e-8, 1e-10, 1e-12}) {
            const std::int64_t ours = RunZevlon(inputs, AdaptiveMethod::DormandPrince5, tolerance).Evaluations;
            const std::int64_t theirs = RunOdeint(inputs, tolerance).Evaluations;
            std::printf("| %s | %.0e | %lld | %lld | %.2f |\n", inputs.Name, tolerance, static_cast<long long>(ours),
                        static_cast<long long>(theirs), double(ours) / double(theirs));
        }
    }
    return 0;
}
