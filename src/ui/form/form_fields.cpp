/*
 * Holds the table that ties each number of the form to its widget, caption, texts and place of
 * storage, together with the lookups that walk it. A caller takes a row from here and reaches the
 * widget or the record through the row's member pointers, so neither is named again elsewhere. Row
 * order carries meaning: inputs are picked by index, and the output is whatever comes last.
 */
#include "ui/form/form_fields.h"

#include "ui/form/main_window.h"

namespace zevlon {

namespace {

// Rows stand in reading order, not in screen order: Edit6 sits lowest of the inputs (y = 336) but
// is read before Edit7 (y = 232) and Edit8 (y = 272). The first four must stay first, because the
// method selector is read right after them. Moving a row therefore changes which bad field is
// reported first when several are wrong. The texts are views of string literals, so they stay
// valid for the whole run.
constexpr std::array<FormField, kInputFieldCount + 1> kFormFields = {{
    {.FieldName = u"Edit1",
     .CaptionName = u"Label1",
     .CaptionText = u"СОПРОТИВЛЕНИЕ",
     .FieldGeometry = {24, 32, 52, 21},
     .CaptionGeometry = {24, 16, 98, 13},
     .DefaultText = u"0,1",
     .Meaning = "linear drag coefficient k",
     .OptionKey = "drag",
     .Tooltip = u"Коэффициент сопротивления k: сопротивление среды даёт ускорение −k·v",
     .Param = &ModelParams::Drag,
     .Setting = nullptr,
     .Field = &MainWindow::Edit1,
     .Caption = &MainWindow::Label1},
    {.FieldName = u"Edit2",
     .CaptionName = u"Label2",
     .CaptionText = u"ОТН. ПЛОТНОСТЬ",
     .FieldGeometry = {24, 80, 51, 21},
     .CaptionGeometry = {24, 64, 97, 13},
     .DefaultText = u"1,3",
     .Meaning = "density of the medium at height 0 relative to the ball's",
     .OptionKey = "density",
     .Tooltip = u"Относительная плотность ρ: плотность среды на высоте 0, делённая\n"
                u"на плотность шарика; выталкивающее ускорение ρ·g·exp(−z/h), g = 9,81",
     .Param = &ModelParams::RelDensity,
     .Setting = nullptr,
     .Field = &MainWindow::Edit2,
     .Caption = &MainWindow::Label2},
    {.FieldName = u"Edit3",
     .CaptionName = u"Label3",
     .CaptionText = u"z(0)",
     .FieldGeometry = {24, 128, 50, 21},
     .CaptionGeometry = {24, 112, 17, 13},
     .DefaultText = u"0",
     .Meaning = "initial position z(0)",
     .OptionKey = "z0",
     .Tooltip = u"Начальное положение z(0): высота шарика в момент 0",
     .Param = nullptr,
     .Setting = &RunSettings::InitialZ,
     .Field = &MainWindow::Edit3,
     .Caption = &MainWindow::Label3},
    {.FieldName = u"Edit4",
     .CaptionName = u"Label4",
     .CaptionText = u"v(0)",
     .FieldGeometry = {25, 176, 49, 21},
     .CaptionGeometry = {24, 160, 18, 13},
     .DefaultText = u"0",
     .Meaning = "initial velocity v(0), positive upwards",
     .OptionKey = "v0",
     .Tooltip = u"Начальная скорость v(0) в момент 0; положительная — вверх",
     .Param = nullptr,
     .Setting = &RunSettings::InitialV,
     .Field = &MainWindow::Edit4,
     .Caption = &MainWindow::Label4},
    {.FieldName = u"Edit6",
     .CaptionName = u"Label5",
     .CaptionText = u"ТОЧНОСТЬ",
     .FieldGeometry = {24, 336, 67, 21},
     .CaptionGeometry = {24, 320, 60, 13},
     .DefaultText = u"0,1",
     .Meaning = "tolerance of the step doubling",
     .OptionKey = "tolerance",
     .Tooltip = u"Точность ε: число шагов удваивается (20, 40, 80, …), пока положения\n"
                u"в конце двух проходов подряд не совпадут с точностью ε\n"
                u"(для метода Рунге–Кутта разность делится на 15)",
     .Param = nullptr,
     .Setting = &RunSettings::Tolerance,
     .Field = &MainWindow::Edit6,
     .Caption = &MainWindow::Label5},
    {.FieldName = u"Edit7",
     .CaptionName = u"Label6",
     .CaptionText = u"ВРЕМЯ",
     .FieldGeometry = {24, 232, 56, 21},
     .CaptionGeometry = {24, 208, 38, 13},
     .DefaultText = u"10",
     .Meaning = "duration T: the run goes from time 0 to T",
     .OptionKey = "duration",
     .Tooltip = u"Время моделирования T: движение рассчитывается от 0 до T",
     .Param = nullptr,
     .Setting = &RunSettings::Duration,
     .Field = &MainWindow::Edit7,
     .Caption = &MainWindow::Label6},
    {.FieldName = u"Edit8",
     .CaptionName = u"Label7",
     .CaptionText = u"h",
     .FieldGeometry = {24, 272, 60, 21},
     .CaptionGeometry = {24, 256, 6, 13},
     .DefaultText = u"2",
     .Meaning = "scale height h: the density falls by the factor e over h",
     .OptionKey = "scale-height",
     .Tooltip = u"Масштаб высоты h: на высоте h плотность среды в e раз меньше, чем на высоте 0",
     .Param = &ModelParams::ScaleHeight,
     .Setting = nullptr,
     .Field = &MainWindow::Edit8,
     .Caption = &MainWindow::Label7},
    {.FieldName = u"Edit9",
     .CaptionName = u"Label10",
     .CaptionText = u"СТЕДНИЙ ШАГ",  // sic: the layout's caption
     .FieldGeometry = {24, 384, 80, 21},
     .CaptionGeometry = {24, 368, 79, 13},
     .DefaultText = u"",
     .Meaning = "output: the accepted step T/N",
     .OptionKey = "",
     .Tooltip = u"",
     .Param = nullptr,
     .Setting = nullptr,
     .Field = &MainWindow::Edit9,
     .Caption = &MainWindow::Label10},
}};

// Checks the table while compiling: rows 0 to 6 need exactly one storage member and a non-empty
// option key, row 7 needs neither. A forgotten row is caught too, because the output would move up
// to index 6, where a target is demanded.
constexpr bool EveryInputStoresOnce() {
    for (std::size_t i = 0; i < kFormFields.size(); ++i) {
        const FormField& row = kFormFields[i];
        // Each comparison counts as 0 or 1, so a row with both members set gives 2 and fails just
        // as one with none does.
        const int targets = (row.Param != nullptr) + (row.Setting != nullptr);
        if (targets != (i < kInputFieldCount ? 1 : 0) || row.IsInput() != (i < kInputFieldCount)) return false;
    }
    return true;
}
static_assert(EveryInputStoresOnce(), "the inputs come first, each stored in one member; the output last");

}  // namespace

const std::array<FormField, kInputFieldCount + 1>& FormFields() { return kFormFields; }

// The array is a copy, but its pointers lead into the static table, so they may be kept after the
// array is gone.
std::array<const FormField*, kInputFieldCount> InputFields() {
    std::array<const FormField*, kInputFieldCount> inputs{};
    for (std::size_t i = 0; i < kInputFieldCount; ++i) inputs[i] = &kFormFields[i];
    return inputs;
}

// Relies on the output being the last row, which the assertion above guarantees.
const FormField& OutputField() { return kFormFields.back(); }

// Compares keys exactly, case included. Searching the inputs alone means an empty key gives
// nullptr instead of matching the output row, whose key is empty.
const FormField* FindInputField(std::string_view optionKey) {
    for (const FormField* input : InputFields())
        if (input->OptionKey == optionKey) return input;
    return nullptr;
}

// Only for input rows: the output has neither member set, and applying a null member pointer is
// undefined. The key "drag" leads to params.Drag, "tolerance" to settings.Tolerance. The result
// refers into the caller's record, so it lives no longer than that record does.
double& StoredValue(const FormField& input, ModelParams& params, RunSettings& settings) {
    return input.Param != nullptr ? params.*input.Param : settings.*input.Setting;
}

// The same choice for records that are only read; it returns a copy, so nothing ties the result to
// them.
double StoredValue(const FormField& input, const ModelParams& params, const RunSettings& settings) {
    return input.Param != nullptr ? params.*input.Param : settings.*input.Setting;
}

// A const window still yields a field that can be changed, because const covers the window's
// pointer and not the widget behind it. The pointer is dereferenced unchecked, so the window must
// have created its widgets first.
QLineEdit& FieldIn(const MainWindow& form, const FormField& row) { return *(form.*row.Field); }

QLabel& CaptionIn(const MainWindow& form, const FormField& row) { return *(form.*row.Caption); }

}  // namespace zevlon
