// The keyword arguments the module's functions share, named like zevlon-run's
// options, turned into the model's records.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "numeric/math_errors.h"
#include "simulation/model.h"

namespace zevlon::python {

// A number as a float, or as text read by the window's rule with "." (the
// bits zevlon-run gets from the same text, which a float parsed by Python
// may miss by the last bit).
using NumberArgument = std::variant<double, std::string>;

struct ModelArguments {
    NumberArgument Drag;
    NumberArgument Density;
    NumberArgument Z0;
    NumberArgument V0;
    NumberArgument Tolerance;
    NumberArgument Duration;
    NumberArgument ScaleHeight;
    std::string Method;
};

struct ModelInputs {
    ModelParams Params;
    RunSettings Settings;
};

// A bad argument: the module raises ValueError with the message.
class ArgumentError : public Error {
public:
    using Error::Error;
};

// Throws ArgumentError for an unknown method or a number that is not finite,
// NumberTextError for a text that is not a number.
ModelInputs ReadModelArguments(const ModelArguments& arguments);

// The values the counts take, as their messages say them.
inline constexpr const char* kStepCountRange = "a whole number from 1 to 2147483647";
inline constexpr const char* kMaxStepCountRange = "one of 20, 40, 80, ..., 1342177280";
// One number as ReadModelArguments reads it; `name` for the message.
double ReadNumber(const NumberArgument& argument, const char* name);

// A pass's step count, 1 to 2147483647.
std::int32_t ReadStepCount(std::int64_t steps);
// The last pass refinement may try: 20, 40, 80, ...
std::int32_t ReadMaxStepCount(std::int64_t steps);
// Every k-th point, k at least 1.
std::int32_t ReadPointInterval(std::int64_t every);

}  // namespace zevlon::python
