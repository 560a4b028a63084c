/*
 * Shows the help text built from the registry and rebuilds all of it on each CommandAdded signal,
 * so the window can be made before the last commands are registered. The first ShowAndRaise
 * chooses a place beside the parent; later calls only show the window and bring it to the front.
 */
#include "ui/form/help_window.h"

#include <QAction>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/form/command_registry.h"
#include "ui/form/help_text.h"
#include "ui/run/dialog_placement.h"

namespace zevlon {

HelpWindow::HelpWindow(const CommandRegistry& registry, QWidget* parent)
    : QWidget(parent, Qt::Window), registry_(registry), browser_(new QTextBrowser(this)) {
    setWindowTitle(QStringLiteral("Справка"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(620, 560);
    auto* closeAction = new QAction(this);
    closeAction->setShortcut(Qt::Key_Escape);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);
    connect(&registry, &CommandRegistry::CommandAdded, this, &HelpWindow::Refresh);
    Refresh();
}

void HelpWindow::Refresh() { browser_->setHtml(HelpText(registry_)); }

QString HelpWindow::Text() const { return browser_->toPlainText(); }

void HelpWindow::ShowAndRaise(const QRect& keepClear) {
    if (!placed_) {
        placed_ = true;
        // The parent is dereferenced here, so the window must have been given one.
        MoveBeside(*this, size(), *parentWidget(), keepClear);
    }
    show();
    raise();
    activateWindow();
}

}  // namespace zevlon
