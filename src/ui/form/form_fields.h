// The form's eight number fields in one table: the seven inputs in the order
// START reads them, then the output field for the step. Each row says what
// the field is called in the layout (its object name, and the member of
// MainWindow tests and commands use), where it and its caption sit, what it
// holds and under which option key the batch tool takes the same number.
// Whatever walks the fields (reading them, explaining them, naming them for
// a screen reader, files of inputs keyed like the batch tool's options)
// walks this table instead of naming Edit1 ... Edit9 again.
#pragma once

#include <QRect>
#include <QStringView>
#include <array>
#include <cstddef>
#include <string_view>

#include "simulation/model.h"

class QLabel;
class QLineEdit;

namespace zevlon {

class MainWindow;

struct FormField {
    QStringView FieldName;    // the layout's name, also the QLineEdit's object name
    QStringView CaptionName;  // the label above it (Label6 captions Edit7: the layout's own numbering)
    QStringView CaptionText;  // also the field's accessible name: the caption is its buddy
    QRect FieldGeometry;      // in the window's client coordinates at 96 pixels per inch
    QRect CaptionGeometry;
    QStringView DefaultText;     // the layout's default, written for a comma locale
    std::string_view Meaning;    // what the number is, for whoever reads the code
    std::string_view OptionKey;  // zevlon-run's --key for the same number; empty for the output
    QStringView Tooltip;         // empty for the output field, whose text names the accepted N
    // Where START stores the field's value: a member of the model's
    // parameters or of the run's settings (exactly one is set for an input).
    double ModelParams::*Param;
    double RunSettings::*Setting;
    QLineEdit* MainWindow::*Field;
    QLabel* MainWindow::*Caption;

    constexpr bool IsInput() const { return !OptionKey.empty(); }
};

inline constexpr std::size_t kInputFieldCount = 7;
// START reads the method selector after this many fields (Edit1 ... Edit4).
inline constexpr std::size_t kFieldsReadBeforeMethod = 4;

// The seven inputs in reading order, then the output field.
const std::array<FormField, kInputFieldCount + 1>& FormFields();
// The seven inputs alone, in reading order.
std::array<const FormField*, kInputFieldCount> InputFields();
const FormField& OutputField();
// The input under zevlon-run's option key ("drag", "scale-height", ...), or
// nullptr when no field has it.
const FormField* FindInputField(std::string_view optionKey);

// The record member an input's value goes to.
double& StoredValue(const FormField& input, ModelParams& params, RunSettings& settings);
double StoredValue(const FormField& input, const ModelParams& params, const RunSettings& settings);

// The row's widgets in a window.
QLineEdit& FieldIn(const MainWindow& form, const FormField& row);
QLabel& CaptionIn(const MainWindow& form, const FormField& row);

}  // namespace zevlon
