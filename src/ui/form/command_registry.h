// The form's commands in one list: each with its menu text, its shortcut, what
// it does and when it can be used. The list is the command menu (a right
// click anywhere on the form, or the menu key), the shortcuts and the help
// window alike, so a command added here is found in all three at once.
#pragma once

#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

#include "ui/form/popup_menu.h"

class QWidget;

namespace zevlon {

struct FormCommand {
    QString Text;                // as the menu shows it, "…" when a dialog follows
    QKeySequence Shortcut = {};  // none: the menu alone reaches it
    std::function<void()> Run;
    // Asked each time the menu opens; none: always usable.
    std::function<bool()> Enabled = {};
    // A checkable item's state, asked each time the menu opens; none: not checkable.
    std::function<bool()> Checked = {};
    // A widget (a chart) whose own menu alone lists the command, with its
    // shortcut working while that widget has the focus; none: the whole form.
    QWidget* Owner = nullptr;
    // One line for the help window; none: the menu text says it all.
    QString Help = {};
    // Checkable items of one group exclude each other and show as radio
    // items; none: a check box of its own.
    QString ExclusiveGroup = {};
    // A submenu under Text, its items made afresh each time the menu opens
    // (greyed when there are none); none: a plain item that runs Run.
    std::function<std::vector<FormCommand>()> Submenu = {};
};

class CommandRegistry : public QObject {
    Q_OBJECT
public:
    // `form` receives the shortcuts; every command runs through `runner`, so
    // that a failure escaping a command is shown, never thrown through Qt.
    using Runner = std::function<void(const std::function<void()>&)>;
    CommandRegistry(QWidget& form, Runner runner);

    // Appends a command to the menus, the shortcuts and the help.
    void Add(FormCommand command);
    const std::vector<FormCommand>& Commands() const { return commands_; }

    // Whether `keys` is the shortcut of a command of the whole form (one a
    // field must not take for itself).
    bool IsFormShortcut(const QKeySequence& keys) const;
    // A field would take some of the form's shortcuts for itself (Ctrl+E as
    // the end of its line); in this window the commands win wherever the
    // focus is.
    void TakeShortcutsFrom(QWidget& widget);

    // The menu for a right click on `owner` (null: the form's background): the
    // owner's own items, then every command of the form; built afresh, so the
    // enabled and checked states are those of the moment.
    void FillMenu(QMenu& menu, const QWidget* owner) const;
    void Popup(QPoint globalPosition, const QWidget* owner = nullptr);
    // The menu last popped up, while it is open (for tests); null otherwise.
    QMenu* OpenMenu() const { return menu_.Shown(); }

signals:
    void CommandAdded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddItem(QMenu& menu, const FormCommand& command) const;
    void RunIfEnabled(const FormCommand& command) const;

    QWidget& form_;
    Runner runner_;
    std::vector<FormCommand> commands_;
    PopupMenu menu_;
};

}  // namespace zevlon
