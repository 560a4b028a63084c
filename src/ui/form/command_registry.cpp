/*
 * Keeps the command list and serves shortcuts and menus from it. Add stores a command and creates
 * its QShortcut, while FillMenu builds menu items from the list each time it is called. Both
 * routes end in runner_, and the event filter keeps watched fields from claiming the form's keys
 * first.
 */
#include "ui/form/command_registry.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include "ui/form/popup_menu.h"

namespace zevlon {

CommandRegistry::CommandRegistry(QWidget& form, Runner runner)
    : QObject(&form), form_(form), runner_(std::move(runner)) {}

void CommandRegistry::Add(FormCommand command) {
    const std::size_t index = commands_.size();
    commands_.push_back(std::move(command));
    const FormCommand& added = commands_.back();
    if (!added.Shortcut.isEmpty()) {
        QWidget& target = added.Owner ? *added.Owner : form_;
        auto* shortcut = new QShortcut(added.Shortcut, &target);
        shortcut->setContext(added.Owner ? Qt::WidgetShortcut : Qt::WindowShortcut);
        // By index: the list may grow and move its elements.
        connect(shortcut, &QShortcut::activated, this, [this, index] { RunIfEnabled(commands_[index]); });
    }
    emit CommandAdded();
}

void CommandRegistry::TakeShortcutsFrom(QWidget& widget) { widget.installEventFilter(this); }

bool CommandRegistry::eventFilter(QObject* watched, QEvent* event) {
    // Qt offers a key to the focused widget as ShortcutOverride before trying shortcuts. Stopping
    // the event here leaves it unaccepted, so the shortcut still fires.
    if (event->type() == QEvent::ShortcutOverride &&
        IsFormShortcut(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination())))
        return true;
    return QObject::eventFilter(watched, event);
}

bool CommandRegistry::IsFormShortcut(const QKeySequence& keys) const {
    for (const FormCommand& command : commands_)
        if (!command.Owner && !command.Shortcut.isEmpty() && command.Shortcut == keys) return true;
    return false;
}

void CommandRegistry::RunIfEnabled(const FormCommand& command) const {
    // Keys can be pressed at any moment, so the state is asked now and not taken from the last
    // menu.
    if (command.Enabled && !command.Enabled()) return;
    runner_(command.Run);
}

void CommandRegistry::AddItem(QMenu& menu, const FormCommand& command) const {
    if (command.Submenu) {
        QMenu* submenu = menu.addMenu(command.Text);
        const std::vector<FormCommand> items = command.Submenu();
        for (const FormCommand& item : items) AddItem(*submenu, item);
        submenu->setEnabled(!items.empty());
        return;
    }
    QAction* item = menu.addAction(command.Text);
    // Shown whatever the platform's habit for context menus: the menu is
    // where the shortcuts are learnt.
    item->setShortcut(command.Shortcut);
    item->setShortcutVisibleInContextMenu(true);
    // The QShortcut made in Add does the work. A window-wide context here would make the same keys
    // ambiguous, and activated would not fire.
    item->setShortcutContext(Qt::WidgetShortcut);
    item->setEnabled(!command.Enabled || command.Enabled());
    if (command.Checked) {
        item->setCheckable(true);
        item->setChecked(command.Checked());
    }
    if (!command.ExclusiveGroup.isEmpty()) {
        // The first item of a group creates it under this menu and later ones find it by name; a
        // submenu keeps its own groups.
        auto* group = menu.findChild<QActionGroup*>(command.ExclusiveGroup, Qt::FindDirectChildrenOnly);
        if (!group) {
            group = new QActionGroup(&menu);
            group->setObjectName(command.ExclusiveGroup);
        }
        group->addAction(item);
    }
    // Copied because a submenu's commands live in a local vector that is gone before the user
    // chooses.
    const auto run = command.Run;
    RunWhenChosen(*item, *this, [this, run] { runner_(run); });
}

void CommandRegistry::FillMenu(QMenu& menu, const QWidget* owner) const {
    bool ownItems = false;
    for (const FormCommand& command : commands_) {
        // Form commands have a null Owner too, so without the first test a null owner would list
        // them twice. With two commands of its own and three of the form, a chart gets two items,
        // a separator, then three.
        if (!owner || command.Owner != owner) continue;
        AddItem(menu, command);
        ownItems = true;
    }
    if (ownItems) menu.addSeparator();
    for (const FormCommand& command : commands_)
        if (!command.Owner) AddItem(menu, command);
}

void CommandRegistry::Popup(QPoint globalPosition, const QWidget* owner) {
    QMenu& menu = menu_.Renew(form_);
    FillMenu(menu, owner);
    menu.popup(globalPosition);
}

}  // namespace zevlon
