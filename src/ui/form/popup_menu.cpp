/*
 * Replaces a context menu with a fresh one on each Renew, which invalidates earlier references to
 * it, and runs chosen items later.
 */
#include "ui/form/popup_menu.h"

#include <QAction>
#include <QMenu>
#include <utility>

namespace zevlon {

void RunWhenChosen(QAction& item, const QObject& context, std::function<void()> run) {
    // Queued, so run starts from the event loop, and not at all once context is destroyed.
    QObject::connect(
        &item, &QAction::triggered, &context, [run = std::move(run)] { run(); }, Qt::QueuedConnection);
}

QMenu& PopupMenu::Renew(QWidget& parent) {
    delete menu_;
    menu_ = new QMenu(&parent);
    return *menu_;
}

QMenu* PopupMenu::Shown() const { return menu_ && menu_->isVisible() ? menu_.data() : nullptr; }

}  // namespace zevlon
