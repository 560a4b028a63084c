/*
 * An event filter that turns Up, Down and wheel notches over the watched fields into steps of
 * their values. Both kinds of event end in Nudge, which computes the next text, writes it with
 * TypeIntoField and then calls changed_. Wheel turns smaller than a notch add up in pendingDelta_,
 * which belongs to the field in wheelField_.
 */
#include "ui/explore/field_wheel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <cstdlib>

namespace zevlon {

namespace {

// One notch of a common wheel; finer wheels send parts of it.
constexpr int kNotchDelta = 120;

// Ctrl is tested first, so Ctrl and Shift together give the fine step.
NudgeSize SizeFor(Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) return NudgeSize::Fine;
    if (modifiers & Qt::ShiftModifier) return NudgeSize::Coarse;
    return NudgeSize::Unit;
}

}  // namespace

// insert replaces the selection as an edit by the user. setText would clear the undo history and
// emit no textEdited.
void TypeIntoField(QLineEdit& field, const QString& text) {
    field.selectAll();
    field.insert(text);
}

FieldWheel::FieldWheel(QObject* parent, std::function<std::string()> separator, std::function<void(QLineEdit&)> changed)
    : QObject(parent), separator_(std::move(separator)), changed_(std::move(changed)) {}

void FieldWheel::Watch(QLineEdit& field) { field.installEventFilter(this); }

bool FieldWheel::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field == nullptr || field->isReadOnly()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other keys go on to the field, so ordinary typing works as before.
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return false;
        Nudge(*field, key->key() == Qt::Key_Up ? NudgeDirection::Up : NudgeDirection::Down, key->modifiers());
        return true;  // taken even when the text does not step, as a spin box takes it
    }
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Some systems turn a wheel with Shift held into a horizontal one.
        const QPoint angle = wheel->angleDelta();
        const int delta = angle.y() != 0 ? angle.y() : angle.x();
        // A part turn left over another field is not spent here: 90 there and then 30 here make no
        // notch.
        if (wheelField_ != field) pendingDelta_ = 0;
        wheelField_ = field;
        // An inverted delta is turned back, so a step follows the way the wheel itself turns.
        pendingDelta_ += wheel->inverted() ? -delta : delta;
        // One event may hold several notches: 300 gives two steps and leaves 60 for the next
        // event.
        while (std::abs(pendingDelta_) >= kNotchDelta) {
            const bool up = pendingDelta_ > 0;
            pendingDelta_ += up ? -kNotchDelta : kNotchDelta;
            // When the text does not step, the rest of the turn is dropped and not saved up for
            // later.
            if (!Nudge(*field, up ? NudgeDirection::Up : NudgeDirection::Down, wheel->modifiers())) pendingDelta_ = 0;
        }
        return true;  // the window behind does not scroll
    }
    return false;
}

// Returns false, with the field untouched and no run asked for, when the text has no next value.
// changed_ comes last because its receiver reads the new text from the field.
bool FieldWheel::Nudge(QLineEdit& field, NudgeDirection direction, Qt::KeyboardModifiers modifiers) {
    const std::optional<std::string> next =
        NudgedFieldText(field.text().toStdString(), separator_(), direction, SizeFor(modifiers));
    if (!next) return false;
    TypeIntoField(field, QString::fromStdString(*next));
    changed_(field);
    return true;
}

}  // namespace zevlon
