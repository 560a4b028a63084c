/*
 * Sets the tool tips of the form's captions and fields. Explain gives a caption and its field the
 * same text and ties them as buddies, so the help appears over either. The step field is handled
 * apart, because StepTooltip builds its text with or without the number of steps.
 */
#include "ui/field_tooltips.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include "ui/main_window.h"
#include "ui/method_selector.h"

namespace zevlon {

namespace {

const QString kHelpHint = QStringLiteral("\nF1 — справка");

// The caption names its field for a screen reader too (Qt takes a field's
// accessible name from the label whose buddy it is).
void Explain(QLabel& caption, QLineEdit& field, const QString& text) {
    caption.setToolTip(text + kHelpHint);
    field.setToolTip(text + kHelpHint);
    caption.setBuddy(&field);
}

}  // namespace

// For T = 10 and an accepted pass of N = 40 the step described is 0.25. Without a step count the
// text leaves N out.
QString StepTooltip(std::optional<std::int32_t> stepCount) {
    QString text = QStringLiteral(
        "Принятый шаг T/N: время моделирования T, делённое на число\n"
        "шагов N первого прохода, совпавшего с предыдущим с точностью ε");
    // The system locale groups the digits, so 10240 steps read as 10 240 under Russian settings.
    if (stepCount) text += QStringLiteral(" (N = %1)").arg(QLocale::system().toString(*stepCount));
    return text + kHelpHint;
}

// Captions and fields do not pair by number: Label5 goes with Edit6, Label6 with Edit7, Label7
// with Edit8 and Label10 with Edit9. A wrong pair would also give a screen reader the wrong name.
void SetFieldTooltips(MainWindow& form) {
    Explain(*form.Label1, *form.Edit1,
            QStringLiteral("Коэффициент сопротивления k: сопротивление среды даёт ускорение −k·v"));
    Explain(*form.Label2, *form.Edit2,
            QStringLiteral("Относительная плотность ρ: плотность среды на высоте 0, делённая\n"
                           "на плотность шарика; выталкивающее ускорение ρ·g·exp(−z/h), g = 9,81"));
    Explain(*form.Label3, *form.Edit3, QStringLiteral("Начальное положение z(0): высота шарика в момент 0"));
    Explain(*form.Label4, *form.Edit4, QStringLiteral("Начальная скорость v(0) в момент 0; положительная — вверх"));
    Explain(*form.Label6, *form.Edit7, QStringLiteral("Время моделирования T: движение рассчитывается от 0 до T"));
    Explain(*form.Label7, *form.Edit8,
            QStringLiteral("Масштаб высоты h: на высоте h плотность среды в e раз меньше, чем на высоте 0"));
    // The 15 is 2^4 − 1: halving the step of a fourth-order method cuts its error about 16 times,
    // so two successive passes differ by about 15 times the error left in the finer one.
    Explain(*form.Label5, *form.Edit6,
            QStringLiteral("Точность ε: число шагов удваивается (20, 40, 80, …), пока положения\n"
                           "в конце двух проходов подряд не совпадут с точностью ε\n"
                           "(для метода Рунге–Кутта разность делится на 15)"));
    // Not done through Explain, since StepTooltip already ends with the F1 hint and Explain would
    // add it again.
    form.Label10->setToolTip(StepTooltip(std::nullopt));
    form.Edit9->setToolTip(StepTooltip(std::nullopt));
    form.Label10->setBuddy(form.Edit9);
    form.RadioGroup1->setToolTip(QStringLiteral("Метод интегрирования с постоянным шагом"));
}

}  // namespace zevlon
