// The report of what the window shows (Ctrl+R «Отчёт…»): the inputs and
// passes of the last START, its reference and warnings, the two charts and
// the convergence chart (the cost chart too once methods were compared),
// gathered into the report's facts and painted as one PDF.
#pragma once

#include <QByteArray>

namespace zevlon {

class MainWindow;

QByteArray WindowReportPdf(MainWindow& form);

}  // namespace zevlon
