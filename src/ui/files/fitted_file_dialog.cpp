#include "ui/files/fitted_file_dialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace zevlon {

void FitFileDialog(QFileDialog& dialog) {
    if (const QScreen* screen = dialog.parentWidget() ? dialog.parentWidget()->screen() : nullptr) {
        const QRect free = screen->availableGeometry();
        // The frame the window manager adds is not known before showing: leave it a tenth.
        dialog.resize(dialog.sizeHint().expandedTo(dialog.size()).boundedTo(free.size() * 9 / 10));
    }
    // The detail view of Qt's own dialog (none for a platform's dialog).
    for (QTreeView* list : dialog.findChildren<QTreeView*>()) {
        QHeaderView& header = *list->header();
        for (int section = 0; section < header.count(); ++section)
            header.resizeSection(section, std::max(header.sectionSize(section), header.sectionSizeHint(section)));
    }
}

QString AskWithFittedDialog(QFileDialog& dialog) {
    FitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace zevlon
