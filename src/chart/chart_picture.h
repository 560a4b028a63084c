// A chart as a picture that stands alone in a report: the panel as the
// window shows it, with its axes' titles and units and, where it draws more
// than one thing, a legend, all inside the picture. The window's chart keeps
// its look; only the picture has the room around the panel.
#pragma once

#include <QSize>

#include "chart/chart_widget.h"
#include "chart/picture_notes.h"

class QPainter;

namespace zevlon {

// The picture's size for `notes` around a panel of the chart's size.
QSize ChartPictureSize(const ChartWidget& chart, const PictureNotes& notes);
// Paints the picture at the painter's origin, ChartPictureSize large.
void PaintChartPicture(QPainter& painter, const ChartWidget& chart, const PictureNotes& notes,
                       ChartWidget::Curves curves);

}  // namespace zevlon
