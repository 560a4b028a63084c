// The window's results out of it, reached by shortcuts and context menus only:
// the pass table (Ctrl+T), a picture of the window (Ctrl+S), every point of
// the accepted pass as CSV (Ctrl+E), and on each chart a menu that copies or
// saves its picture, saves the points and opens the pass table.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "simulation/model.h"
#include "simulation/run.h"
#include "ui/save_prompts.h"

class QMenu;

namespace zevlon {

class ChartWidget;
class PassTableWindow;
class PointsCsvFile;
class MainWindow;
struct RunOutcome;

class ResultCommands : public QObject {
    Q_OBJECT
public:
    explicit ResultCommands(MainWindow& form);
    ~ResultCommands() override;

    // The START's side of it: the table follows each run from the moment its
    // fields have been read.
    void RunStarted(const RunSettings& settings, char separator);
    void RunEnded(const std::optional<RefinementResult>& accepted, const std::exception_ptr& failure);
    // NEW: the charts are empty, so there are no points to save.
    void Cleared();

    void ShowPassTable();
    void SaveWindowPicture();
    void ExportPoints();
    void CopyChartPicture(ChartWidget& chart);
    void SaveChartPicture(ChartWidget& chart);

    PassTableWindow& PassTable() const { return *passTable_; }
    // The chart's menu as it pops up on a right click.
    QMenu& ChartMenu(ChartWidget& chart);
    void SetPrompts(std::unique_ptr<SavePrompts> prompts) { prompts_ = std::move(prompts); }
    // Whether a points export is being written.
    bool Exporting() const { return pointsFile_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AcceptedRun {
        ModelParams Params;
        RunSettings Settings;
        std::int32_t StepCount = 0;
    };

    void CreateShortcuts();
    void CreateChartMenu(ChartWidget& chart, QMenu*& menu);
    QString DefaultBaseName() const;
    QString ChartBaseName(const ChartWidget& chart) const;
    QString AskFileName(const QString& caption, const QString& defaultName, const QString& filter);
    void ShowFailure(const std::exception& failure);
    void FinishExport(RunOutcome outcome);

    MainWindow& form_;
    PassTableWindow* passTable_;
    std::unique_ptr<SavePrompts> prompts_;
    std::optional<AcceptedRun> accepted_;
    std::unique_ptr<PointsCsvFile> pointsFile_;
    QMenu* chart1Menu_ = nullptr;
    QMenu* chart2Menu_ = nullptr;
};

}  // namespace zevlon
