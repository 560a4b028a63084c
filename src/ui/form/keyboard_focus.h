// The keyboard user's side of the window: Enter and keypad Enter press the
// focused button as Space does, and the focus is always drawn, from the
// start (where EXIT has it) and after a click too, so that it is plain
// where a key press goes.
#pragma once

#include <QObject>

class QWidget;

namespace zevlon {

class KeyboardFocus : public QObject {
    Q_OBJECT
public:
    // Watches `window` and every push button in it.
    explicit KeyboardFocus(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepFocusVisible();

    QWidget& window_;
};

}  // namespace zevlon
