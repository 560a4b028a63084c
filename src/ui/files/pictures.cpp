/*
 * Draws a chart into an image or an SVG document and writes it to a file or the clipboard. Both
 * forms take their size from ChartPictureSize and are painted by PaintChartPicture with the same
 * notes; they differ in the paint device and in how the curves are drawn. The picture of a whole
 * window is grabbed from the widget instead.
 */
#include "ui/files/pictures.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>

#include "chart/chart_picture.h"
#include "chart/chart_widget.h"
#include "ui/files/saved_file.h"

namespace zevlon {
namespace {

QByteArray Png(const QImage& picture) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return data;
}

}  // namespace

QImage ChartPicture(const ChartWidget& chart) {
    const PictureNotes notes = chart.Notes();
    const double ratio = chart.devicePixelRatioF();
    const QSize size = ChartPictureSize(chart, notes);
    // The size is in logical pixels: 400 by 300 at a ratio of 1.5 gives an image of 600 by 450.
    // QImage leaves its pixels uninitialised, so the painting has to cover the whole area.
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    // Set before the painter opens, so that it draws in the logical 400 by 300 and the lines and
    // text scale with the screen.
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    PaintChartPicture(painter, chart, notes, ChartWidget::Curves::AsOnScreen);
    return image;
}

QByteArray ChartSvg(const ChartWidget& chart, const QString& title) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    const PictureNotes notes = chart.Notes();
    const QSize size = ChartPictureSize(chart, notes);
    generator.setSize(size);
    // Millimetres in the file that a browser shows at the widget's pixel size.
    generator.setResolution(96);
    // Makes one unit of the drawing one logical pixel, the measure the painting code uses.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    QPainter painter(&generator);
    // The curves from the points themselves, not from the screen's pixels.
    PaintChartPicture(painter, chart, notes, ChartWidget::Curves::Vector);
    // The generator completes the document only when painting ends, so this has to come before
    // data is returned.
    painter.end();
    return data;
}

void SaveChartPicture(ChartWidget& chart, const QString& fileName) {
    // Any other name, even one without an extension, gets PNG data.
    if (fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        SaveWholeFile(fileName, ChartSvg(chart, chart.Title()));
    } else {
        SaveWholeFile(fileName, Png(ChartPicture(chart)));
    }
}

void CopyChartPicture(ChartWidget& chart) { QApplication::clipboard()->setImage(ChartPicture(chart)); }

void SaveWindowPicture(QWidget& window, const QString& fileName) {
    SaveWholeFile(fileName, Png(window.grab().toImage()));
}

}  // namespace zevlon
