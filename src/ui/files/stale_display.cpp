/*
 * Marks the result on show as coming from an earlier calculation, and later takes the marks off.
 * The step field itself holds the state as dynamic properties: a flag, plus the tooltip and text
 * colour it had before marking. Marking saves those two before changing them, and clearing puts
 * them back.
 */
#include "ui/files/stale_display.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>

#include "chart/chart_widget.h"
#include "chart/line_series.h"
#include "ui/form/main_window.h"

namespace zevlon {
namespace {

const QString kStaleNote = QStringLiteral("прежний расчёт — нажмите START");
constexpr const char* kStaleProperty = "staleDisplay";
// The step field's tooltip of the shown result, kept while it is marked.
constexpr const char* kResultTooltip = "resultToolTip";
constexpr const char* kResultColour = "resultTextColour";

}  // namespace

void MarkDisplayStale(MainWindow& form) {
    QLineEdit& step = *form.Edit9;
    const bool shows = !step.text().isEmpty() || form.Series1->Count() > 0 || form.Series2->Count() > 0;
    // A second marking would save the grey and the prefixed tooltip as the result's own, and
    // clearing would then restore those.
    if (!shows || DisplayMarkedStale(form)) return;
    step.setProperty(kStaleProperty, true);
    step.setProperty(kResultTooltip, step.toolTip());
    step.setProperty(kResultColour, step.palette().color(QPalette::Text));
    step.setToolTip(kStaleNote.left(1).toUpper() + kStaleNote.mid(1) + QStringLiteral(":\n") + step.toolTip());
    QPalette grey = step.palette();
    grey.setColor(QPalette::Text, grey.color(QPalette::Disabled, QPalette::Text));
    step.setPalette(grey);
    form.Chart1->SetNote(kStaleNote);
    form.Chart2->SetNote(kStaleNote);
}

// Must run before a new result sets its tooltip, as the saved one is written back here.
void ClearStaleMarks(MainWindow& form) {
    if (!DisplayMarkedStale(form)) return;
    QLineEdit& step = *form.Edit9;
    step.setProperty(kStaleProperty, false);
    step.setToolTip(step.property(kResultTooltip).toString());
    QPalette normal = step.palette();
    normal.setColor(QPalette::Text, step.property(kResultColour).value<QColor>());
    step.setPalette(normal);
    ChartsCleared(form);
}

void ChartsCleared(MainWindow& form) {
    form.Chart1->SetNote(QString());
    form.Chart2->SetNote(QString());
}

// A field never marked has no such property; the invalid QVariant reads as false.
bool DisplayMarkedStale(const MainWindow& form) { return form.Edit9->property(kStaleProperty).toBool(); }

}  // namespace zevlon
