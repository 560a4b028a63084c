// The steps of the window's commands, each a function of its own so that a
// START run elsewhere than in the click can reuse them: read the fields into
// the records, refine, hand the points to the series, show the step. What a
// pass's points become on the charts is ChartStoreSink's one rule.
#pragma once

#include <string_view>

#include "simulation/model.h"

class QLineEdit;

namespace zevlon {

struct FormField;
class LineSeries;
class MainWindow;

// Reads the input fields in the form table's order, the method selector after
// the first kFieldsReadBeforeMethod of them, storing each value as soon as it
// is converted; the first text that fails to convert throws and leaves the
// later fields unread. `failed`, when given, is then that field's row, and
// nullptr once every field has read.
void ReadRunInputs(const MainWindow& form, std::string_view separator, ModelParams& params, RunSettings& settings,
                   const FormField** failed = nullptr);

// Removes all points from the time series, then from the phase portrait.
void ClearSeries(LineSeries& timeSeries, LineSeries& phaseSeries);

// The step as the output field shows it.
void ShowStep(QLineEdit& output, double step, std::string_view separator);

}  // namespace zevlon
