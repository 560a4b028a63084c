/*
 * Ties each input key to its name and to its field in RunInputs, and turns values into text and
 * back. NumberInput alone knows which field a number key has; SetInput and InputText reach the
 * numbers through it and handle the method by name. Names are matched exactly, case included.
 */
#include "inputs/run_inputs.h"

#include "inputs/input_file_error.h"
#include "numeric/number_text.h"
#include "numeric/quoted_value.h"

namespace zevlon {
namespace {

constexpr char kFileSeparator = '.';

struct KeyName {
    InputKey Key;
    std::string_view Name;
};

// Searched in both directions, by key and by name, so a new key needs its one entry here; without
// it InputKeyName returns an empty name and files cannot set the key.
constexpr KeyName kKeyNames[] = {
    {InputKey::Drag, "drag"},
    {InputKey::Density, "density"},
    {InputKey::Z0, "z0"},
    {InputKey::V0, "v0"},
    {InputKey::Method, "method"},
    {InputKey::Tolerance, "tolerance"},
    {InputKey::Duration, "duration"},
    {InputKey::ScaleHeight, "scale-height"},
};

}  // namespace

std::string_view InputKeyName(InputKey key) {
    for (const KeyName& entry : kKeyNames) {
        if (entry.Key == key) return entry.Name;
    }
    return {};
}

std::optional<InputKey> InputKeyNamed(std::string_view name) {
    for (const KeyName& entry : kKeyNames) {
        if (entry.Name == name) return entry.Key;
    }
    return std::nullopt;
}

// Whatever is not RungeKutta4 is called "euler", so a further method needs its own name here and
// in MethodNamed.
std::string_view MethodName(IntegrationMethod method) {
    return method == IntegrationMethod::RungeKutta4 ? "rk4" : "euler";
}

std::optional<IntegrationMethod> MethodNamed(std::string_view name) {
    if (name == "euler") return IntegrationMethod::Euler;
    if (name == "rk4") return IntegrationMethod::RungeKutta4;
    return std::nullopt;
}

RunInputs DefaultInputs() {
    RunInputs inputs;
    // Read from text like a file's values, so a default is the same double that "drag = 0.1"
    // gives.
    inputs.Params.Drag = TextToFloat("0.1", kFileSeparator);
    inputs.Params.RelDensity = TextToFloat("1.3", kFileSeparator);
    inputs.Params.ScaleHeight = TextToFloat("2", kFileSeparator);
    inputs.Settings.InitialZ = 0;
    inputs.Settings.InitialV = 0;
    inputs.Settings.Tolerance = TextToFloat("0.1", kFileSeparator);
    inputs.Settings.Duration = TextToFloat("10", kFileSeparator);
    inputs.Settings.Method = IntegrationMethod::Euler;
    return inputs;
}

const double* NumberInput(const RunInputs& inputs, InputKey key) {
    // There is no default case, so a compiler that warns about unhandled enumerators points to a
    // key added without a field.
    switch (key) {
        case InputKey::Drag:
            return &inputs.Params.Drag;
        case InputKey::Density:
            return &inputs.Params.RelDensity;
        case InputKey::Z0:
            return &inputs.Settings.InitialZ;
        case InputKey::V0:
            return &inputs.Settings.InitialV;
        case InputKey::Tolerance:
            return &inputs.Settings.Tolerance;
        case InputKey::Duration:
            return &inputs.Settings.Duration;
        case InputKey::ScaleHeight:
            return &inputs.Params.ScaleHeight;
        case InputKey::Method:
            return nullptr;
    }
    return nullptr;
}

double* NumberInput(RunInputs& inputs, InputKey key) {
    // The cast only takes off the const added in this same line, as the inputs came in writable.
    return const_cast<double*>(NumberInput(static_cast<const RunInputs&>(inputs), key));
}

void SetInput(RunInputs& inputs, InputKey key, std::string_view text) { SetInput(inputs, key, text, kFileSeparator); }

void SetInput(RunInputs& inputs, InputKey key, std::string_view text, char separator) {
    // TextToFloat throws before the assignment, so an unreadable number leaves the old value in
    // place. The same holds for an unknown method name below.
    if (double* target = NumberInput(inputs, key)) {
        *target = TextToFloat(text, separator);
        return;
    }
    const std::optional<IntegrationMethod> method = MethodNamed(text);
    if (!method) throw InputValueError("method takes euler or rk4, not " + QuotedValue(text));
    inputs.Settings.Method = *method;
}

std::string InputText(const RunInputs& inputs, InputKey key) {
    // Must come first: NumberInput returns null for the method, and the line below dereferences
    // what it returns.
    if (key == InputKey::Method) return std::string(MethodName(inputs.Settings.Method));
    return ShortestText(*NumberInput(inputs, key));
}

}  // namespace zevlon
