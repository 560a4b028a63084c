// Qt's own file dialog, kept within the screen's free area: at a large scale
// factor its default size is taller than a small screen, with its buttons
// out of reach.
#pragma once

#include <QString>

class QFileDialog;

namespace zevlon {

// Shows the dialog, sized to the free area of its parent's screen; the file
// chosen, or an empty text when the dialog was cancelled.
QString AskWithFittedDialog(QFileDialog& dialog);

}  // namespace zevlon
