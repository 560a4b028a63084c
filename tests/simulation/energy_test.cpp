// The mechanical energy along replayed passes: conserved without drag up to
// the method's error, falling with drag; Euler's drift is the larger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "simulation/energy.h"
#include "simulation/run.h"

namespace zevlon {
namespace {

class EnergyRecorder : public TrajectorySink {
public:
    EnergyRecorder(const ModelParams& params) : params_(params) {}
    void OnPoints(std::span<const TrajectoryPoint> points) override {
        for (const TrajectoryPoint& p : points) energies.push_back(MechanicalEnergy(params_, p.Z, p.V));
    }
    std::vector<double> energies;

private:
    const ModelParams& params_;
};

// The largest distance of E from its value at the start over the accepted pass.
double EnergyDrift(const ModelParams& params, const RunSettings& settings, std::vector<double>* energies = nullptr) {
    const RefinementResult accepted = RefineStepCount(params, settings);
    EnergyRecorder recorder(params);
    ReplayRun(params, settings, accepted.StepCount, recorder);
    const double start = MechanicalEnergy(params, settings.InitialZ, settings.InitialV);
    double drift = 0;
    for (double e : recorder.energies) drift = std::max(drift, std::fabs(e - start));
    if (energies) *energies = std::move(recorder.energies);
    return drift;
}

TEST(EnergyTest, AtRestOnTheGroundItIsTheBuoyancysPotential) {
    const ModelParams params{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};
    EXPECT_NEAR(MechanicalEnergy(params, 0, 0), 1.3 * 9.81 * 2, 1e-12);
    EXPECT_NEAR(MechanicalEnergy(params, 1, 2), 2 + 9.81 + 1.3 * 9.81 * 2 * std::exp(-0.5), 1e-12);
}

TEST(EnergyTest, WithoutDragRungeKuttaKeepsItWithinThePassError) {
    const ModelParams params{.Drag = 0, .RelDensity = 1.3, .ScaleHeight = 2};
    RunSettings settings{.Duration = 10, .Tolerance = 1e-6, .Method = IntegrationMethod::RungeKutta4};
    // Position errors below the tolerance move E by at most |dE/dz| ~ 2g and
    // |v| ~ 2 times them.
    const double rungeKutta = EnergyDrift(params, settings);
    EXPECT_LE(rungeKutta, 30 * settings.Tolerance);
    settings.Method = IntegrationMethod::Euler;
    settings.Tolerance = 0.1;
    std::vector<double> euler;
    EnergyDrift(params, settings, &euler);
    // Euler's step feeds energy in: the oscillation grows.
    EXPECT_GT(euler.back() - MechanicalEnergy(params, 0, 0), 1000 * rungeKutta);
}

TEST(EnergyTest, DragOnlyTakesEnergyAway) {
    const ModelParams params{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};
    const RunSettings settings{.Duration = 10, .Tolerance = 1e-8, .Method = IntegrationMethod::RungeKutta4};
    std::vector<double> energies;
    EnergyDrift(params, settings, &energies);
    for (std::size_t i = 1; i < energies.size(); ++i) ASSERT_LE(energies[i], energies[i - 1] + 1e-12) << i;
    EXPECT_LT(energies.back(), energies.front() - 0.1);
}

}  // namespace
}  // namespace zevlon
