/*
 * Puts titles and a legend around a chart's panel and paints the whole into one picture. LayOut
 * measures the notes and fixes where everything goes; both the size query and the painting call
 * it, so the two agree as long as the chart and the notes stay the same between the calls. A
 * caller makes a surface of the queried size first and then paints on it.
 */
#include "chart/chart_picture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "chart/overlay_painter.h"
#include "chart/vector_drawing.h"

namespace zevlon {
namespace {

constexpr int kFontPixels = 12;
constexpr int kGap = 6;
constexpr int kSampleWidth = 28;
constexpr int kEntrySpacing = 16;

// Measuring and painting both take their font from here, so a box computed in LayOut fits the text
// later drawn in it.
QFont NotesFont(const ChartWidget& chart) {
    QFont font = chart.font();
    font.setPixelSize(kFontPixels);
    font.setBold(false);
    return font;
}

struct NotesLayout {
    int left = 0;                // the y title's band
    int xTitleHeight = 0;        // the x title's band under the panel
    std::vector<QRect> entries;  // each entry's box, below the x title
    int legendHeight = 0;
};

int EntryWidth(const QFontMetrics& metrics, const LegendEntry& entry) {
    return kSampleWidth + kGap + metrics.horizontalAdvance(entry.Text);
}

// The entries flow left to right and wrap at the picture's width.
NotesLayout LayOut(const ChartWidget& chart, const PictureNotes& notes) {
    const QFontMetrics metrics(NotesFont(chart));
    NotesLayout layout;
    layout.left = notes.YTitle.isEmpty() ? 0 : metrics.height() + kGap;
    layout.xTitleHeight = notes.XTitle.isEmpty() ? 0 : metrics.height() + kGap;
    const int width = layout.left + chart.width();
    const int top = chart.height() + layout.xTitleHeight + kGap;
    int x = kGap, y = top;
    for (const LegendEntry& entry : notes.Legend) {
        const int entryWidth = EntryWidth(metrics, entry);
        // The first entry of a row is not wrapped, so one wider than the picture stays on that row
        // instead of leaving an empty row above it.
        if (x > kGap && x + entryWidth > width - kGap) {
            x = kGap;
            y += metrics.height() + kGap / 2;
        }
        layout.entries.emplace_back(x, y, entryWidth, metrics.height());
        x += entryWidth + kEntrySpacing;
    }
    // Here y is the top of the last row. With metrics 15 high, one row gives 6 + 15 + 6 = 27 and
    // two rows give 45.
    if (!notes.Legend.empty()) layout.legendHeight = y + metrics.height() + kGap - chart.height() - layout.xTitleHeight;
    return layout;
}

void PaintSample(QPainter& painter, const LegendEntry& entry, const QRect& box, ChartWidget::Curves curves) {
    const QRectF sample(box.left(), box.top(), kSampleWidth, box.height());
    const double middle = sample.center().y();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (entry.Line != Qt::NoPen) {
        QPen pen(entry.Colour, 1.5, entry.Line);
        painter.setPen(curves == ChartWidget::Curves::Vector ? WithScreenDashes(pen) : pen);
        painter.drawLine(QPointF(sample.left(), middle), QPointF(sample.right(), middle));
    }
    if (entry.Dots) {
        // The dots' centres lie 4, 14 and 24 pixels into the 28 pixel sample.
        for (double x : {sample.left() + 4, sample.center().x(), sample.right() - 4})
            painter.fillRect(QRectF(x - 1.5, middle - 1.5, 3, 3), entry.Colour);
    }
    if (entry.Marker) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(entry.Colour);
        painter.drawPath(MarkerOutline(*entry.Marker, sample.center(), MarkerRadius()));
    }
    painter.restore();
}

}  // namespace

QSize ChartPictureSize(const ChartWidget& chart, const PictureNotes& notes) {
    const NotesLayout layout = LayOut(chart, notes);
    return {layout.left + chart.width(), chart.height() + layout.xTitleHeight + layout.legendHeight};
}

void PaintChartPicture(QPainter& painter, const ChartWidget& chart, const PictureNotes& notes,
                       ChartWidget::Curves curves) {
    const NotesLayout layout = LayOut(chart, notes);
    painter.fillRect(QRect(QPoint(0, 0), ChartPictureSize(chart, notes)), Qt::white);
    // The restore takes back the shift as well as the pens and fonts the panel leaves set.
    painter.save();
    painter.translate(layout.left, 0);
    chart.PaintPanel(painter, curves);
    painter.restore();

    const QFont font = NotesFont(chart);
    const QFontMetrics metrics(font);
    // The titles are centred on the plot, not on the panel, whose left part holds the tick labels.
    const QRect plot = chart.PlotRect().translated(layout.left, 0);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    if (!notes.XTitle.isEmpty())
        painter.drawText(QRect(plot.left(), chart.height() + kGap / 2, plot.width(), metrics.height()),
                         Qt::AlignHCenter | Qt::TextSingleLine, notes.XTitle);
    if (!notes.YTitle.isEmpty()) {
        painter.save();
        // After the turn, local x runs up the page and local y to the right, so the text fills the
        // band from 3 pixels in.
        painter.translate(kGap / 2, plot.center().y());
        painter.rotate(-90);
        // A title longer than the plot gets its full width, still centred on the plot's middle.
        const int length = std::max(plot.height(), metrics.horizontalAdvance(notes.YTitle));
        painter.drawText(QRect(-length / 2, 0, length, metrics.height()), Qt::AlignHCenter | Qt::TextSingleLine,
                         notes.YTitle);
        painter.restore();
    }
    for (std::size_t i = 0; i < notes.Legend.size(); ++i) {
        // LayOut adds one box for each legend entry in the same order, so the index fits both
        // lists.
        const QRect& box = layout.entries[i];
        PaintSample(painter, notes.Legend[i], box, curves);
        painter.setPen(Qt::black);
        painter.drawText(box.adjusted(kSampleWidth + kGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         notes.Legend[i].Text);
    }
    painter.restore();
}

}  // namespace zevlon
