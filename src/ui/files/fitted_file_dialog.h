// Qt's own file dialog, kept within the screen's free area: at a large scale
// factor its default size is taller than a small screen, with its buttons
// out of reach. Its list's column headers are shown whole.
#pragma once

#include <QString>

class QFileDialog;

namespace zevlon {

// Sizes the dialog to the free area of its parent's screen and Qt's own
// dialog's columns to their headers, which in Russian ("Дата изменения") are
// wider than the sizes the dialog keeps for them.
void FitFileDialog(QFileDialog& dialog);

// Shows the dialog, fitted; the file chosen, or an empty text when the
// dialog was cancelled.
QString AskWithFittedDialog(QFileDialog& dialog);

}  // namespace zevlon
