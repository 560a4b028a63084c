// ui/files/: what leaves the window and what comes into it from a file. The
// pass table, the points and pictures out of it, scenario files in and out,
// file dialogs fitted to the screen, and saves that write a file whole or not
// at all.
//
// The window's results out of it, commands of the form's command menu with
// their shortcuts: the pass table (Ctrl+T), every point of the accepted pass
// as CSV (Ctrl+E), a picture of the window (Ctrl+S), the report as PDF
// (Ctrl+R, report_command.h), and on each chart its
// own items that copy (Ctrl+C) or save (Ctrl+Alt+S) its picture.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "simulation/model.h"
#include "simulation/run.h"
#include "ui/files/save_prompts.h"

namespace zevlon {

class ChartWidget;
class PassTableWindow;
class PointsCsvFile;
class StudyCommands;
class MainWindow;
struct RunOutcome;

class ResultCommands : public QObject {
    Q_OBJECT
public:
    explicit ResultCommands(MainWindow& form);
    ~ResultCommands() override;

    // The START's side of it: the table follows each run from the moment its
    // fields have been read.
    void RunStarted(const RunSettings& settings, std::string_view separator);
    void RunEnded(const std::optional<RefinementResult>& accepted, const std::exception_ptr& failure);
    // NEW: the charts are empty, so there are no points to save.
    void Cleared();

    void ShowPassTable();
    void SaveWindowPicture();
    void SaveReport();
    void ExportPoints();
    void CopyChartPicture(ChartWidget& chart);
    void SaveChartPicture(ChartWidget& chart);
    // Asks for a file and saves what `encode` gives as an animated PNG.
    void SaveAnimation(const std::function<QByteArray()>& encode);

    PassTableWindow& PassTable() const { return *passTable_; }
    StudyCommands& Study() const { return *study_; }
    void SetPrompts(std::unique_ptr<SavePrompts> prompts) { prompts_ = std::move(prompts); }
    // Whether a points export is being written.
    bool Exporting() const { return pointsFile_ != nullptr; }

private:
    struct AcceptedRun {
        ModelParams Params;
        RunSettings Settings;
        std::int32_t StepCount = 0;
    };

    void AddCommands();
    void AddChartCommands(ChartWidget& chart);
    QString DefaultBaseName() const;
    QString ChartBaseName(const ChartWidget& chart) const;
    QString AskFileName(const QString& caption, const QString& defaultName, const QString& filter);
    void ShowFailure(const std::exception& failure);
    void FinishExport(RunOutcome outcome);

    MainWindow& form_;
    PassTableWindow* passTable_;
    StudyCommands* study_ = nullptr;
    std::unique_ptr<SavePrompts> prompts_;
    std::optional<AcceptedRun> accepted_;
    std::unique_ptr<PointsCsvFile> pointsFile_;
};

}  // namespace zevlon
