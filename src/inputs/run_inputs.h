// The eight inputs of one run under the names the batch tool's options and
// the files use, with the window's defaults.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "simulation/model.h"

namespace zevlon {

struct RunInputs {
    ModelParams Params;
    RunSettings Settings;
};

// The model's numbers, the run's numbers, then the method: the order files are written in.
enum class InputKey { Drag, Density, Z0, V0, Tolerance, Duration, ScaleHeight, Method };

inline constexpr std::array<InputKey, 8> kInputKeys = {InputKey::Drag,        InputKey::Density,   InputKey::Z0,
                                                       InputKey::V0,          InputKey::Tolerance, InputKey::Duration,
                                                       InputKey::ScaleHeight, InputKey::Method};

// "drag", "density", "z0", "v0", "method", "tolerance", "duration", "scale-height".
std::string_view InputKeyName(InputKey key);
std::optional<InputKey> InputKeyNamed(std::string_view name);

// "euler" and "rk4".
std::string_view MethodName(IntegrationMethod method);
std::optional<IntegrationMethod> MethodNamed(std::string_view name);

// The window's defaults (its fields' texts read by its own rule).
RunInputs DefaultInputs();

// The record a number key stores into; null for the method.
const double* NumberInput(const RunInputs& inputs, InputKey key);
double* NumberInput(RunInputs& inputs, InputKey key);

// Reads `text` as the key's value into `inputs`: a number by the window's rule
// with "." (NumberTextError, OverflowError), the method by its name
// (InputValueError "method takes euler or rk4, not '<text>'").
void SetInput(RunInputs& inputs, InputKey key, std::string_view text);
// The same with `separator` as a number's decimal separator.
void SetInput(RunInputs& inputs, InputKey key, std::string_view text, char separator);

// The value as files write it: the shortest text that reads back to the same
// double, or the method's name.
std::string InputText(const RunInputs& inputs, InputKey key);

}  // namespace zevlon
