/*
 * Shows an error in a modal box and returns once the user dismisses it.
 */
#include "ui/error_presenter.h"

#include <QMessageBox>

namespace zevlon {

void MessageBoxPresenter::ShowError(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent_);
    box.exec();
}

}  // namespace zevlon
