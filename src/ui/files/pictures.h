// Pictures out of the window: a chart as drawn with its axes' titles and
// legend (to the clipboard, to PNG, or to SVG painted by the chart's own
// painting code) and the whole window's client area as PNG.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QWidget;

namespace zevlon {

class ChartWidget;

// The chart as the window shows it with its notes around (chart_picture.h),
// at the screen's device pixels.
QImage ChartPicture(const ChartWidget& chart);
// The same as a vector drawing.
QByteArray ChartSvg(const ChartWidget& chart, const QString& title);
// PNG, or SVG when the name ends in ".svg"; throws ESaveFailed.
void SaveChartPicture(ChartWidget& chart, const QString& fileName);
void CopyChartPicture(ChartWidget& chart);
// The window's client area with every control in it, as PNG; throws ESaveFailed.
void SaveWindowPicture(QWidget& window, const QString& fileName);

}  // namespace zevlon
