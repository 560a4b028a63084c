#include "ui/files/pictures.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>

#include "chart/chart_widget.h"
#include "ui/files/saved_file.h"

namespace zevlon {
namespace {

QByteArray Png(const QPixmap& picture) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return data;
}

}  // namespace

QByteArray ChartSvg(const ChartWidget& chart, const QString& title) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(chart.size());
    // Millimetres in the file that a browser shows at the widget's pixel size.
    generator.setResolution(96);
    generator.setViewBox(QRect(QPoint(0, 0), chart.size()));
    generator.setTitle(title);
    QPainter painter(&generator);
    // The curves from the points themselves, not from the screen's pixels.
    chart.PaintPanel(painter, ChartWidget::Curves::Vector);
    painter.end();
    return data;
}

void SaveChartPicture(ChartWidget& chart, const QString& fileName) {
    if (fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        SaveWholeFile(fileName, ChartSvg(chart, chart.Title()));
    } else {
        SaveWholeFile(fileName, Png(chart.grab()));
    }
}

void CopyChartPicture(ChartWidget& chart) { QApplication::clipboard()->setImage(chart.grab().toImage()); }

void SaveWindowPicture(QWidget& window, const QString& fileName) { SaveWholeFile(fileName, Png(window.grab())); }

}  // namespace zevlon
