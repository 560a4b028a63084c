/*
 * Spreads one input over a range and runs the model once per value, in order. RunFamily takes the
 * values as given, so a caller may build them with FamilyValues or supply its own; an empty list
 * gives an empty result.
 */
#include "simulation/curve_family.h"

namespace zevlon {

std::vector<double> FamilyValues(double from, double to, int count) {
    // At least two values keep the divisor below at 1 or more.
    std::vector<double> values(static_cast<std::size_t>(count < 2 ? 2 : count));
    const double last = static_cast<double>(values.size() - 1);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = from + (to - from) * (static_cast<double>(i) / last);
    // Rounding can miss the end: from 1e16 to 1 the formula gives 0.
    values.back() = to;
    return values;
}

void SetFamilyParameter(FamilyParameter parameter, double value, ModelParams& params, RunSettings& settings) {
    // An enumerator without a case here would change nothing, making all curves of its family
    // equal.
    switch (parameter) {
        case FamilyParameter::Drag:
            params.Drag = value;
            break;
        case FamilyParameter::RelDensity:
            params.RelDensity = value;
            break;
        case FamilyParameter::InitialZ:
            settings.InitialZ = value;
            break;
        case FamilyParameter::InitialV:
            settings.InitialV = value;
            break;
        case FamilyParameter::ScaleHeight:
            params.ScaleHeight = value;
            break;
    }
}

std::vector<RefinementResult> RunFamily(const ModelParams& params, const RunSettings& settings,
                                        FamilyParameter parameter, std::span<const double> values,
                                        const FamilySinkFor& sinkFor, RunObserver* observer) {
    std::vector<RefinementResult> results;
    results.reserve(values.size());
    for (std::size_t member = 0; member < values.size(); ++member) {
        ModelParams memberParams = params;
        RunSettings memberSettings = settings;
        SetFamilyParameter(parameter, values[member], memberParams, memberSettings);
        const RefinementResult result = RefineStepCount(memberParams, memberSettings, observer);
        // The sink is requested only now because it needs the accepted step count; if a later
        // member throws, the results are lost but earlier sinks stay filled.
        ReplayRun(memberParams, memberSettings, result.StepCount, sinkFor(member, result.StepCount), observer);
        results.push_back(result);
    }
    return results;
}

}  // namespace zevlon
