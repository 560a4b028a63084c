#include "ui/files/fitted_file_dialog.h"

#include <QFileDialog>
#include <QScreen>

namespace zevlon {

QString AskWithFittedDialog(QFileDialog& dialog) {
    if (const QScreen* screen = dialog.parentWidget() ? dialog.parentWidget()->screen() : nullptr) {
        const QRect free = screen->availableGeometry();
        // The frame the window manager adds is not known before showing: leave it a tenth.
        dialog.resize(dialog.sizeHint().expandedTo(dialog.size()).boundedTo(free.size() * 9 / 10));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace zevlon
