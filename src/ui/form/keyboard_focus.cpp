#include "ui/form/keyboard_focus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace zevlon {

KeyboardFocus::KeyboardFocus(QWidget& window) : QObject(&window), window_(window) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) button->installEventFilter(this);
    // Qt draws a focus frame only after the focus has moved by the keyboard,
    // and forgets it again on a click; here it is drawn whatever moved it.
    connect(qApp, &QApplication::focusChanged, this, [this] { KeepFocusVisible(); });
    KeepFocusVisible();
}

void KeyboardFocus::KeepFocusVisible() {
    if (window_.testAttribute(Qt::WA_KeyboardFocusChange)) return;
    window_.setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* focus = window_.focusWidget()) focus->update();
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) KeepFocusVisible();
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!enter || !plain || !button || !button->isEnabled()) return QObject::eventFilter(watched, event);
    button->click();
    return true;
}

}  // namespace zevlon
