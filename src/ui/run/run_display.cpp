// The window while a run goes on in the background.
#include <QPushButton>

#include "ui/form/main_window.h"
#include "ui/run/run_progress_dialog.h"

namespace zevlon {

// A disabled button cannot keep the focus: Qt would hand it on along the tab
// chain to Edit6 with its text selected, where the next key press would
// replace the tolerance. The window itself holds the focus for the run, and
// START takes it back at the end unless the user has moved it meanwhile.
// The window's own focus child is asked, not hasFocus(): a click reaches a
// window that is not active too (no window manager, or focus elsewhere), and
// the focus it hands on shows as soon as the window is activated.
void MainWindow::BeginRunDisplay(const RunSettings& settings) {
    startHadFocus_ = focusWidget() == Button2;
    if (startHadFocus_) setFocus(Qt::OtherFocusReason);
    Button2->setEnabled(false);
    progress_->Begin(settings);
}

void MainWindow::EndRunDisplay() {
    progress_->End();
    Button2->setEnabled(true);
    const QWidget* focus = focusWidget();
    if (startHadFocus_ && (focus == nullptr || focus == this)) Button2->setFocus(Qt::OtherFocusReason);
    startHadFocus_ = false;
}

}  // namespace zevlon
