// ui/explore/: parameters under the hand. The wheel and Up/Down over the
// input fields, the «Исследование» window's sliders, and the runs they ask
// for, re-run in the background as the values change with the newest input
// winning (simulation/latest_run_policy.h). What a value becomes is the
// inputs layer's (inputs/field_nudge.h); this room only wires it to the form.
//
// The wheel and Up/Down over a number field: each notch writes the field's
// next text as if typed (Shift ten units, Ctrl a tenth) and tells the
// caller, which re-runs.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "inputs/field_nudge.h"

class QLineEdit;

namespace zevlon {

class FieldWheel : public QObject {
    Q_OBJECT
public:
    // `separator` gives the decimal separator the fields are read with;
    // `changed` is called after a field's text has changed by a notch.
    FieldWheel(QObject* parent, std::function<std::string()> separator, std::function<void(QLineEdit&)> changed);
    void Watch(QLineEdit& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Nudge(QLineEdit& field, NudgeDirection direction, Qt::KeyboardModifiers modifiers);

    std::function<std::string()> separator_;
    std::function<void(QLineEdit&)> changed_;
    QPointer<QLineEdit> wheelField_;  // whose partial wheel turn is kept
    int pendingDelta_ = 0;            // of a high-resolution wheel, below one notch
};

// Writes `text` into the field as typing it over the whole text would: the
// field's undo history keeps the value before, and textEdited is emitted.
void TypeIntoField(QLineEdit& field, const QString& text);

}  // namespace zevlon
