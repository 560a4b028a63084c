// "Справка": a short window in Russian that lists every command of the form
// with its shortcut, says what each column of the pass table means and how
// a chart zooms and pans (its text is help_text.h's, which the user's guide
// holds too). The command list is made from the form's command registry, so
// a command added there appears here by itself. Not modal: it may stay open
// beside the window.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace zevlon {

class CommandRegistry;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow(const CommandRegistry& registry, QWidget* parent);

    // The first time beside the window, clear of `keepClear` (screen
    // coordinates); afterwards where it was left.
    void ShowAndRaise(const QRect& keepClear);
    QString Text() const;

private:
    void Refresh();

    const CommandRegistry& registry_;
    QTextBrowser* browser_;
    bool placed_ = false;
};

}  // namespace zevlon
