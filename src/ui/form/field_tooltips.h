// What each number of the window is, shown when the pointer rests on a field
// or its caption.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zevlon {

class MainWindow;

// Gives every input field, its caption, the method selector and the step
// field their explanations.
void SetFieldTooltips(MainWindow& form);

// The step field's explanation: the accepted step T/N, with the accepted
// pass's N once a START has given one.
QString StepTooltip(std::optional<std::int32_t> stepCount);

}  // namespace zevlon
