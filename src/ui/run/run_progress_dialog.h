// The progress display of a long START: a dialog beside the charts that shows
// the pass under way of the passes the forecast expects, its step count, how
// far it has got and the time the whole START has left, with a button that
// cancels the run. It appears only when a run lasts long enough to be
// noticed, so short runs show nothing.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QRect>
#include <QTimer>
#include <functional>
#include <vector>

#include "ui/run/background_run.h"

namespace zevlon {

class RunProgressDialog : public QObject {
    Q_OBJECT
public:
    static constexpr int kShowAfterMs = 500;
    static constexpr int kRefreshMs = 100;

    // `keepClear` gives the parts of the window, in screen coordinates,
    // that the dialog should leave in sight.
    using ClearAreas = std::function<std::vector<QRect>()>;
    RunProgressDialog(QWidget& window, const BackgroundRun& run, std::function<void()> cancel,
                      ClearAreas keepClear = {});
    ~RunProgressDialog() override;

    void Begin(const RunSettings& settings);  // the run has started
    void End();                               // the run has ended
    // The dialog, while it is shown (for tests); null otherwise.
    QProgressDialog* Dialog() const { return dialog_; }
    // The latest forecast of the run, read every kRefreshMs from the start,
    // whether the dialog shows yet or not.
    const RunEstimate& LastEstimate() const { return estimate_; }

private:
    void Show();
    void Refresh();
    void PlaceClearOfCharts(QProgressDialog& dialog) const;

    QWidget& window_;
    const BackgroundRun& run_;
    std::function<void()> cancel_;
    ClearAreas keepClear_;
    RunForecast forecast_;
    RunEstimate estimate_;
    QElapsedTimer sinceStart_;
    QTimer showTimer_;
    QTimer refreshTimer_;
    QPointer<QProgressDialog> dialog_;
};

}  // namespace zevlon
