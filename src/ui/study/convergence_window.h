// The window "Сходимость": the true error and Runge's estimate of every pass
// of the last START against the step, on log-log axes, with the reference
// slopes 1 and 4 through the last point, the tolerance and the accepted pass;
// it fills live during a START. "Сравнить методы" runs the other method for
// the same inputs and plots both methods' true errors against the rate
// evaluations they cost and against their wall time (the work-precision
// diagrams), the adaptive methods' runs at tolerances a decade apart beside
// them, and Dormand–Prince's accepted steps at the START's tolerance as dots
// on z(t). Beside the first chart, the first apex's true time error against
// the number of steps, as the window «События» draws it. Not modal; it outlives
// the STARTs. Its charts have the main charts' readout, zoom and pictures,
// and their points go out as CSV.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulation/pass_table.h"
#include "study/adaptive_work_precision.h"
#include "study/convergence.h"
#include "study/work_precision.h"
#include "ui/files/save_prompts.h"
#include "ui/form/popup_menu.h"
#include "ui/study/convergence_overlay.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;

namespace zevlon {

class ChartWidget;
class MethodComparison;

class ConvergenceWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConvergenceWindow(QWidget* parent = nullptr);
    ~ConvergenceWindow() override;

    // A START has read its fields: both charts start again, and a
    // comparison still under way stops.
    void Begin(const ModelParams& params, const RunSettings& settings, const std::string& separator, QChar group);
    void AddPass(const PassReport& report);
    void SetReference(double referenceZ);
    void SetReferenceUnavailable(const QString& reason);
    void MarkAccepted(std::int32_t stepCount);
    // The first apex's |t error| against N, drawn again whenever it changes.
    void SetApexPicture(const ConvergencePicture& picture);

    // "Сравнить методы" and its cancel.
    void CompareMethods();
    void CancelComparison();
    bool Comparing() const;

    ChartWidget& Chart() const { return *chart_; }
    ChartWidget& CostChart() const { return *costChart_; }
    ChartWidget& TimeChart() const { return *timeChart_; }
    ChartWidget& StepsChart() const { return *stepsChart_; }
    ChartWidget& ApexChart() const { return *apexChart_; }
    // What the charts draw (for the tests).
    const ConvergencePicture& CostPicture() const { return costPicture_; }
    const ConvergencePicture& TimePicture() const { return timePicture_; }
    const ConvergencePicture& StepsPicture() const { return stepsPicture_; }
    const ConvergencePicture& ApexPicture() const { return apexPicture_; }
    QPushButton& CompareButton() const { return *compare_; }
    QPushButton& CancelButton() const { return *cancel_; }
    QString Status() const;
    // Both methods' points, as "Сохранить точки…" writes them.
    QString PointsCsv() const;
    void SetPrompts(std::unique_ptr<SavePrompts> prompts) { prompts_ = std::move(prompts); }

private:
    void CreateChart(ChartWidget*& chart, const QString& title);
    void ShowChartMenu(ChartWidget& chart, QPoint at);
    void SaveChartPicture(ChartWidget& chart);
    void SavePoints();
    void AddComparedPass(const study::TimedPass& pass);
    void TimeCurrentPass(const study::TimedPass& pass);
    void AddAdaptiveRun(const study::TimedAdaptiveRun& run);
    MarkedLine TimeLine(const study::MethodPasses& passes) const;
    MarkedLine AdaptiveLine(AdaptiveMethod method, bool againstTime) const;
    MarkedLine StepDots() const;
    void ComparisonFinished(std::optional<std::int32_t> accepted, const QString& message);
    void ShowProgress();
    void Redraw();
    QString PointReadout(const study::ConvergencePoint& point, IntegrationMethod method) const;
    MarkedLine ErrorLine(const study::MethodPasses& passes, bool againstEvaluations) const;
    MarkedLine EstimateLine(const study::MethodPasses& passes) const;
    std::optional<double> AcceptedX(const study::MethodPasses& passes, bool againstEvaluations) const;
    QString Number(double value) const;

    ChartWidget* chart_;
    ChartWidget* costChart_;
    ChartWidget* timeChart_;
    ChartWidget* stepsChart_;
    ChartWidget* apexChart_;
    QLabel* caption_;
    QLabel* legend_;
    QLabel* costLegend_;
    QLabel* adaptiveLegend_;
    QPushButton* compare_;
    QPushButton* cancel_;
    QProgressBar* progress_;
    QScrollArea* area_ = nullptr;
    QLabel* status_;
    QTimer* progressTimer_;
    MethodComparison* comparison_;
    std::unique_ptr<SavePrompts> prompts_;
    PopupMenu chartMenu_;

    ModelParams params_;
    RunSettings settings_;
    std::string separator_ = ".";
    PassTable currentTable_, otherTable_;
    study::MethodPasses current_, other_;
    std::optional<double> referenceZ_;
    std::vector<study::TimedAdaptiveRun> adaptive_;
    study::TimedAdaptiveRun steps_;
    ConvergencePicture picture_, costPicture_, timePicture_, stepsPicture_, apexPicture_;
};

}  // namespace zevlon
