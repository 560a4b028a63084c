// Pictures out of the window: a chart as drawn (to the clipboard, to PNG, or
// to SVG painted by the chart's own painting code) and the whole window's
// client area as PNG.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace zevlon {

class ChartWidget;

// The chart as a vector drawing the size of the widget.
QByteArray ChartSvg(const ChartWidget& chart, const QString& title);
// PNG, or SVG when the name ends in ".svg"; throws ESaveFailed.
void SaveChartPicture(ChartWidget& chart, const QString& fileName);
void CopyChartPicture(ChartWidget& chart);
// The window's client area with every control in it, as PNG; throws ESaveFailed.
void SaveWindowPicture(QWidget& window, const QString& fileName);

}  // namespace zevlon
