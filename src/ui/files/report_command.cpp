/*
 * Gathers what the window currently holds into a PDF report and returns its bytes. The facts come
 * from the form and the pass table, the charts from the form and the convergence window;
 * AssembleReport turns the facts into content, and ReportPdf joins that with the charts.
 */
#include "ui/files/report_command.h"

#include <QDateTime>
#include <QLayout>
#include <vector>

#include "chart/chart_widget.h"
#include "study/report_content.h"
#include "ui/files/report_pdf.h"
#include "ui/files/result_commands.h"
#include "ui/form/main_window.h"
#include "ui/study/convergence_window.h"
#include "ui/study/pass_table_window.h"
#include "ui/study/study_commands.h"
#include "zevlon_version.h"

namespace zevlon {

QByteArray WindowReportPdf(MainWindow& form) {
    const PassTableWindow& table = form.Results().PassTable();
    ConvergenceWindow& convergence = form.Results().Study().Convergence();
    const study::ReportFacts facts{
        .Version = kVersion,
        .Date = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")).toStdString(),
        .Params = form.Params(),
        .Settings = form.Settings(),
        .Passes = table.Passes(),
        .Accepted = table.Accepted(),
        .ReferenceZ = table.ReferenceZ(),
        .ReferenceMissing = table.ReferenceCaption().toStdString(),
        .EndMessage = table.EndMessage().toStdString(),
        .Separator = form.DecimalSeparator(),
    };
    // A convergence window never shown has laid nothing out: its charts get
    // their sizes from its layout now.
    if (convergence.layout()) convergence.layout()->activate();
    // The pointers are borrowed: the charts still belong to their windows. The layout has to be
    // activated before ReportPdf draws them.
    std::vector<const ChartWidget*> charts = {form.Chart1, form.Chart2, &convergence.Chart()};
    // isHidden tells whether the chart itself was hidden. isVisible would also be false whenever
    // the convergence window is closed, and the chart would then drop out of the report.
    if (!convergence.CostChart().isHidden()) charts.push_back(&convergence.CostChart());
    return ReportPdf(study::AssembleReport(facts), charts);
}

}  // namespace zevlon
