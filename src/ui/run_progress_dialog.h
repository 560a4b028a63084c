// The progress display of a long START: a dialog over the window that shows
// the pass under way, its step count and how far it has got, with a button
// that cancels the run. It appears only when a run lasts long enough to be
// noticed, so short runs show nothing.
#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <functional>

#include "ui/background_run.h"

namespace zevlon {

class RunProgressDialog : public QObject {
    Q_OBJECT
public:
    static constexpr int kShowAfterMs = 500;
    static constexpr int kRefreshMs = 100;

    RunProgressDialog(QWidget& window, const BackgroundRun& run, std::function<void()> cancel);
    ~RunProgressDialog() override;

    void Begin();   // the run has started
    void End();     // the run has ended
    // The dialog, while it is shown (for tests); null otherwise.
    QProgressDialog* Dialog() const { return dialog_; }

private:
    void Show();
    void Refresh();

    QWidget& window_;
    const BackgroundRun& run_;
    std::function<void()> cancel_;
    QTimer showTimer_;
    QTimer refreshTimer_;
    QPointer<QProgressDialog> dialog_;
};

// The label of the dialog for a moment of the run.
QString ProgressText(const RunProgressSnapshot& progress);

}  // namespace zevlon
