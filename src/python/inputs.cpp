/*
 * Checks the values behind the Python arguments and builds the model's records from them. Numbers
 * go through ReadNumber and counts through one of three range checks, which take 64 bits so that a
 * count too large for the model can still be quoted in the message. Whatever does not fit leaves
 * as an exception, so a caller never sees a half-read record.
 */
#include "python/inputs.h"

#include <cmath>
#include <limits>

#include "numeric/number_text.h"
#include "numeric/quoted_value.h"
#include "simulation/run.h"

namespace zevlon::python {
namespace {

IntegrationMethod ReadMethod(const std::string& method) {
    if (method == "euler") return IntegrationMethod::Euler;
    if (method == "rk4") return IntegrationMethod::RungeKutta4;
    throw ArgumentError("method must be 'euler' or 'rk4', not " + QuotedValue(method));
}

}  // namespace

double ReadNumber(const NumberArgument& argument, const char* name) {
    if (const std::string* text = std::get_if<std::string>(&argument)) return TextToFloat(*text, '.');
    const double value = std::get<double>(argument);
    // The window and zevlon-run read only finite numbers; an infinity or a
    // NaN would make every result meaningless.
    if (!std::isfinite(value)) throw ArgumentError(std::string(name) + " must be a finite number");
    return value;
}

ModelInputs ReadModelArguments(const ModelArguments& arguments) {
    ModelInputs inputs;
    // Braced initialisers run in order, so the first bad argument in this order is the one
    // reported: with scale_height and z0 both infinite, the message names scale_height.
    inputs.Params = {
        .Drag = ReadNumber(arguments.Drag, "drag"),
        .RelDensity = ReadNumber(arguments.Density, "density"),
        .ScaleHeight = ReadNumber(arguments.ScaleHeight, "scale_height"),
    };
    inputs.Settings = {
        .InitialZ = ReadNumber(arguments.Z0, "z0"),
        .InitialV = ReadNumber(arguments.V0, "v0"),
        .Duration = ReadNumber(arguments.Duration, "duration"),
        .Tolerance = ReadNumber(arguments.Tolerance, "tolerance"),
        .Method = ReadMethod(arguments.Method),
    };
    return inputs;
}

std::int32_t ReadStepCount(std::int64_t steps) {
    // Compared in 64 bits before the cast, as 2147483648 would no longer fit the 32-bit result.
    if (steps < 1 || steps > std::numeric_limits<std::int32_t>::max()) {
        throw ArgumentError(std::string("steps must be ") + kStepCountRange + ", not " + std::to_string(steps));
    }
    return static_cast<std::int32_t>(steps);
}

std::int32_t ReadMaxStepCount(std::int64_t steps) {
    // The largest count listed, 1342177280, is 20 doubled 26 times; another doubling gives
    // 2684354560, beyond 32 bits.
    if (!IsComparedStepCount(steps)) {
        throw ArgumentError(std::string("max_steps must be ") + kMaxStepCountRange + ", not " + std::to_string(steps));
    }
    return static_cast<std::int32_t>(steps);
}

std::int32_t ReadPointInterval(std::int64_t every) {
    // An interval longer than the pass is accepted here, as it is not compared with the step
    // count.
    if (every < 1 || every > std::numeric_limits<std::int32_t>::max()) {
        throw ArgumentError(std::string("every must be ") + kStepCountRange + ", not " + std::to_string(every));
    }
    return static_cast<std::int32_t>(every);
}

}  // namespace zevlon::python
