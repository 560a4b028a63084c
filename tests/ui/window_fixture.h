// The window as the program creates it, shown on the offscreen platform, with
// the error box replaced by a recorder so that a test reads the failures
// without a modal loop.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "chart/chart_widget.h"
#include "ui/form/error_presenter.h"
#include "ui/form/main_window.h"

namespace zevlon::test {

struct ShownError {
    QString Caption;
    QString Text;
    QString Detail = {};  // what the box says under the message
};

class RecordingPresenter : public ErrorPresenter {
public:
    explicit RecordingPresenter(std::vector<ShownError>& shown) : shown_(shown) {}
    void ShowError(const QString& caption, const QString& text) override { shown_.push_back({caption, text}); }
    void ShowError(const QString& caption, const QString& text, const QString& detail) override {
        shown_.push_back({caption, text, detail});
    }

private:
    std::vector<ShownError>& shown_;
};

// Whether the chart's labels on `axis` use `separator` somewhere.
inline bool AnyLabelHas(const ChartWidget& chart, ChartWidget::Axis axis, QChar separator) {
    for (const AxisTick& tick : chart.AxisTicks(axis))
        if (tick.label.contains(separator)) return true;
    return false;
}

// A right click as the window system reports it: a context menu event to the
// widget under the pointer, which hands it on to its parent if it has no menu.
// The menu key comes the same way, to the focused widget.
inline void RightClick(QWidget& widget, QPoint at, QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse) {
    QContextMenuEvent event(reason, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &event);
}

// The window keeps settings between sessions; a test's windows keep theirs
// in a folder of the test's own, and each window starts from none.
inline void StartWithoutSettings() {
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings(QStringLiteral("zevlon"), QStringLiteral("zevlon")).clear();
}

class ShownWindow {
public:
    ShownWindow() : form((StartWithoutSettings(), new MainWindow)) {
        form->Commands().SetPresenter(std::make_unique<RecordingPresenter>(errors));
        form->show();
        (void)QTest::qWaitForWindowExposed(form);
    }
    ~ShownWindow() { delete form.data(); }
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // START, then wait for the run, which goes on off the GUI thread.
    void Start() {
        Click(form->Button2);
        WaitForRun();
    }
    void WaitForRun() {
        (void)QTest::qWaitFor([this] { return !form || !form->RunInProgress(); }, 60000);
    }

    std::vector<ShownError> errors;
    QPointer<MainWindow> form;
};

}  // namespace zevlon::test
