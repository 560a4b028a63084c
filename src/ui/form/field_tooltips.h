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

// The accepted step of a START, as the step field writes it, and its N.
struct AcceptedStep {
    QString Text;
    std::int32_t StepCount;
};

// The step field's explanation: the accepted step T/N, with the step in full
// and the accepted pass's N once a START has given them.
QString StepTooltip(const std::optional<AcceptedStep>& accepted);

}  // namespace zevlon
