// How the window's menus run the item chosen and when a menu goes. An item
// that opens a modal dialog runs the dialog's event loop where it is called;
// called inside the menu's own mouse or key handler, that loop would also
// carry out the hidden menu's deferred deletion, and the handler would go on
// in freed memory. So every item runs once the menu's handling is over, and a
// menu made for one popup lives until the next popup.
#pragma once

#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace zevlon {

// Choosing `item` runs `run` after the menu's event handling has returned;
// once `context` is gone, not at all.
void RunWhenChosen(QAction& item, const QObject& context, std::function<void()> run);

// A menu built afresh for each popup, so that its items' states are those of
// the moment.
class PopupMenu {
public:
    // An empty menu of `parent` for the next popup; the one before is deleted now.
    QMenu& Renew(QWidget& parent);
    // The menu while it is shown; null otherwise.
    QMenu* Shown() const;

private:
    QPointer<QMenu> menu_;
};

}  // namespace zevlon
