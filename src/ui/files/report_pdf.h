// The report of a run as one PDF a student can hand in: A4, its text in
// Liberation Sans (embedded by Qt's PDF writer), the pass table, and the
// charts painted by their own painting code into the PDF's painter, so they
// are vector drawings with their axes' titles and legends
// (chart/chart_picture.h). The words and the table come as plain data
// (study/report_content.h); this only lays them out and paints them.
#pragma once

#include <QByteArray>
#include <span>

#include "study/report_content.h"

namespace zevlon {

class ChartWidget;

// The PDF's bytes: the text and table first, then the charts, two a page,
// each as large as the page allows. A chart is drawn from its bounded store,
// whatever the run's length.
QByteArray ReportPdf(const study::ReportContent& content, std::span<const ChartWidget* const> charts);

}  // namespace zevlon
