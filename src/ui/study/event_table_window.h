// The window "События": the turning points of the last START and the
// crossings of the levels its field names, each followed through the
// passes, its time converging pass by pass toward the reference's (found on
// the reference's series once the START has ended, on a thread of its own).
// The rows are the batch tool's --events --study table, its numbers with
// the window's separator; the table copies as tab-separated text and saves
// as CSV. Below it a chart of the first apex's true time error against N on
// decade axes, with the slopes -1 and -4. The levels are read when a START
// begins: its passes find their crossings.
#pragma once

#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "simulation/model.h"
#include "simulation/run_event.h"
#include "simulation/run_observer.h"
#include "study/event_convergence.h"
#include "ui/files/save_prompts.h"
#include "ui/study/convergence_overlay.h"

class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;

namespace zevlon {

class ChartWidget;

class EventTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit EventTableWindow(QWidget* parent = nullptr);
    ~EventTableWindow() override;  // stops the reference's thread

    // A START has read its fields: the table starts again, empty, for the
    // levels in the field now (none when the field does not read; it says why).
    void Begin(const ModelParams& params, const RunSettings& settings, const std::string& separator);
    // Each pass as it is decided; the table follows the events of the newest.
    void AddPass(const PassReport& report);
    // The START has ended: the reference's events are computed beside the window.
    void RunEnded();

    // The levels of the last START, in the order written.
    const std::vector<double>& Levels() const { return levels_; }
    QLineEdit& LevelsField() const { return *levelsField_; }
    QString LevelsProblem() const;
    std::vector<study::EventConvergence> Convergence() const;
    // The events of the newest pass: once the START has ended, the accepted one's.
    std::vector<RunEvent> AcceptedEvents() const {
        return passes_.empty() ? std::vector<RunEvent>{} : passes_.back().Events;
    }
    QString TabSeparatedText() const;
    QString CsvText() const;
    void SaveCsv();
    QTableWidget& Table() const { return *table_; }
    QMenu& Menu() const { return *menu_; }  // for tests
    QString Caption() const;
    // The first apex's |t error| against N (log10 both), as the chart draws it.
    const ConvergencePicture& ApexPicture() const { return apexPicture_; }
    void SetPrompts(std::unique_ptr<SavePrompts> prompts) { prompts_ = std::move(prompts); }

signals:
    // The reference's events have arrived (or were found unavailable).
    void ReferenceShown();
    // The charts mark the events while this window is open.
    void VisibilityChanged(bool shown);
    // ApexPicture() has been drawn again.
    void ApexPictureChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ReadLevels();
    void Refill();
    void RedrawApexChart(const std::vector<study::EventConvergence>& convergence);
    void StopReference();
    void ShowReference(std::uint64_t generation, std::optional<std::vector<RunEvent>> events, const QString& reason);

    QLineEdit* levelsField_;
    QLabel* levelsProblem_;
    QLabel* caption_;
    QTableWidget* table_;
    QMenu* menu_;
    ChartWidget* apexChart_;
    ConvergencePicture apexPicture_;
    std::unique_ptr<SavePrompts> prompts_;
    ModelParams params_;
    RunSettings settings_;
    std::string separator_ = ".";
    std::vector<double> levels_;
    std::vector<PassReport> passes_;
    std::optional<std::vector<RunEvent>> reference_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::thread referenceThread_;
};

}  // namespace zevlon
