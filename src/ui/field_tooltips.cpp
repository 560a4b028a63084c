#include "ui/field_tooltips.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include "ui/form_fields.h"
#include "ui/main_window.h"
#include "ui/method_selector.h"

namespace zevlon {

namespace {

void Explain(QLabel& caption, QLineEdit& field, const QString& text) {
    caption.setToolTip(text);
    field.setToolTip(text);
}

}  // namespace

QString StepTooltip(std::optional<std::int32_t> stepCount) {
    QString text = QStringLiteral(
        "Принятый шаг T/N: время моделирования T, делённое на число\n"
        "шагов N первого прохода, совпавшего с предыдущим с точностью ε");
    if (stepCount) text += QStringLiteral(" (N = %1)").arg(QLocale::system().toString(*stepCount));
    return text;
}

void SetFieldTooltips(MainWindow& form) {
    for (const FormField* input : InputFields())
        Explain(CaptionIn(form, *input), FieldIn(form, *input), input->Tooltip.toString());
    Explain(CaptionIn(form, OutputField()), FieldIn(form, OutputField()), StepTooltip(std::nullopt));
    form.RadioGroup1->setToolTip(QStringLiteral("Метод интегрирования с постоянным шагом"));
}

}  // namespace zevlon
