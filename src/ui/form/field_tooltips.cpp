/*
 * Composes the explanations shown over the form's fields and attaches them to both a field and its
 * caption. Input texts come from the form table, while the step field's text is built here and can
 * be rebuilt once a step is known.
 */
#include "ui/form/field_tooltips.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include "ui/form/form_fields.h"
#include "ui/form/main_window.h"
#include "ui/form/method_selector.h"

namespace zevlon {

namespace {

// The leading line break puts the hint on a line of its own under whatever text it follows.
const QString kHelpHint = QStringLiteral("\nF1 — справка");

void Explain(QLabel& caption, QLineEdit& field, const QString& text) {
    caption.setToolTip(text + kHelpHint);
    field.setToolTip(text + kHelpHint);
}

}  // namespace

// Without an accepted step only the definition is shown. The step arrives already formatted and
// only N is formatted here: "0,25" with 40 adds "Шаг 0,25 (N = 40)".
QString StepTooltip(const std::optional<AcceptedStep>& accepted) {
    QString text = QStringLiteral(
        "Принятый шаг T/N: время моделирования T, делённое на число\n"
        "шагов N первого прохода, совпавшего с предыдущим с точностью ε");
    if (accepted)
        text +=
            QStringLiteral("\nШаг %1 (N = %2)").arg(accepted->Text, QLocale::system().toString(accepted->StepCount));
    return text + kHelpHint;
}

// The widgets must exist already, since the table's accessors dereference the window's pointers
// unchecked.
void SetFieldTooltips(MainWindow& form) {
    for (const FormField* input : InputFields())
        Explain(CaptionIn(form, *input), FieldIn(form, *input), input->Tooltip.toString());
    // The step's explanation carries the hint already.
    CaptionIn(form, OutputField()).setToolTip(StepTooltip(std::nullopt));
    FieldIn(form, OutputField()).setToolTip(StepTooltip(std::nullopt));
    form.RadioGroup1->setToolTip(QStringLiteral("Метод интегрирования с постоянным шагом"));
}

}  // namespace zevlon
