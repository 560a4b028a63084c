/*
 * Lays out a report's text, pass table and charts as an A4 PDF built in memory. The text, the
 * table and the charts share one cursor, which measures down the current page in points: a block
 * is drawn at the cursor, then moves it down by the room it took. Page breaks follow from that
 * cursor, so code that paints without moving it would be painted over by the next block. The
 * charts come last and begin on a fresh page.
 */
#include "ui/files/report_pdf.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <vector>

#include "chart/chart_picture.h"
#include "chart/chart_widget.h"

namespace zevlon {
namespace {

// A point a device unit: the charts' cosmetic pens, one device unit wide with
// dashes measured in device units, then draw as on a screen, where at a
// finer resolution their dashes would shrink into solid hairlines.
constexpr int kDotsPerInch = 72;
// Comes to 1 at 72 dots an inch; at 144 it would be 2, and the layout would still be in points.
constexpr double kDotsPerPoint = kDotsPerInch / 72.0;
constexpr double kMarginMillimetres = 15;
// Sizes in points: the painter is scaled so that a unit is a point.
constexpr int kTitleSize = 16, kHeadingSize = 12, kTextSize = 10, kTableSize = 7;
// Added on both sides, so a column is 5 points wider than its text before the table is scaled.
constexpr double kCellPadding = 2.5;
const QColor kWarningColour(176, 0, 0);

// The size is set in pixels because a pixel here is a painter unit, which is a point. A size in
// points would be converted by the device's resolution and then scaled again.
QFont ReportFont(int points, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(points);
    font.setBold(bold);
    return font;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Lays the report out top to bottom in points, page after page.
class ReportPages {
public:
    // Takes the size inside the margins, so the page size, margins and resolution must be set on
    // the writer before. A4 less 15 mm a side leaves 180 by 267 mm, about 510 by 757 points.
    ReportPages(QPdfWriter& writer, QPainter& painter)
        : writer_(writer),
          painter_(painter),
          width_(writer.width() / kDotsPerPoint),
          height_(writer.height() / kDotsPerPoint) {
        painter_.scale(kDotsPerPoint, kDotsPerPoint);
    }

    double Width() const { return width_; }
    double Height() const { return height_; }

    void NewPage() {
        writer_.newPage();
        y_ = 0;
    }
    // A block at the top of a page stays there even if it is taller than the page: a new page
    // would give it no more room and leave a blank one behind.
    void MakeRoom(double height) {
        if (y_ > 0 && y_ + height > height_) NewPage();
    }
    // May take the cursor past the bottom edge; the next MakeRoom then starts a page.
    void Skip(double height) { y_ += height; }
    double Y() const { return y_; }

    // Wrapped at the page's width.
    void Paragraph(const QString& text, const QFont& font, const QColor& colour = Qt::black) {
        // The font goes first, since boundingRect measures with the painter's current one.
        painter_.setFont(font);
        painter_.setPen(colour);
        const QRectF box = painter_.boundingRect(QRectF(0, 0, width_, height_), Qt::TextWordWrap, text);
        MakeRoom(box.height());
        painter_.drawText(QRectF(0, y_, width_, box.height()), Qt::TextWordWrap, text);
        // The gap below grows with the text: 3 points after a 10-point line.
        y_ += box.height() + font.pixelSize() * 0.3;
    }

private:
    QPdfWriter& writer_;
    QPainter& painter_;
    double width_, height_;
    double y_ = 0;
};

// The pass table: every column as wide as its widest cell, the headers
// wrapped at their spaces, the whole scaled down to the page's width if it
// is wider; the accepted row bold; a new page repeats the header.
void PaintTable(ReportPages& pages, QPainter& painter, const study::ReportTable& table) {
    const QFont plain = ReportFont(kTableSize), bold = ReportFont(kTableSize, true);
    // Widths are measured in bold, the font of the header and the accepted row, so that those
    // cells fit their columns too.
    const QFontMetricsF metrics(bold);
    const std::size_t columns = table.Header.size();
    std::vector<double> widths(columns, 0);
    for (std::size_t c = 0; c < columns; ++c) {
        // A header counts by its longest word, as it may wrap, while a row's cell must fit on one
        // line.
        for (const QString& word : Text(table.Header[c]).split(' '))
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(word));
        // A row may be shorter than the header: its missing cells are skipped here and painted
        // blank below.
        for (const auto& row : table.Rows)
            if (c < row.size()) widths[c] = std::max(widths[c], metrics.horizontalAdvance(Text(row[c])));
        widths[c] += 2 * kCellPadding;
    }
    double total = 0;
    for (double w : widths) total += w;
    // A table 680 points wide on a 510-point page is drawn at 0.75; a narrower one keeps its size.
    const double scale = std::min(1.0, pages.Width() / total);
    const double rowHeight = metrics.height() + 2 * kCellPadding;
    double headerHeight = rowHeight;
    for (std::size_t c = 0; c < columns; ++c) {
        // The 1000 is just ample height to wrap in; the tallest wrapped header sets the height of
        // the header row.
        const QRectF box = metrics.boundingRect(QRectF(0, 0, widths[c] - 2 * kCellPadding, 1000), Qt::TextWordWrap,
                                                Text(table.Header[c]));
        headerHeight = std::max(headerHeight, box.height() + 2 * kCellPadding);
    }

    // Takes an unscaled height and moves the cursor by the scaled one. The translation precedes
    // the scaling because the cursor is in page points, which the table's scale must not shrink.
    const auto paintRow = [&](const std::vector<std::string>& cells, double height, bool header, bool strong) {
        pages.MakeRoom(height * scale);
        painter.save();
        painter.translate(0, pages.Y());
        painter.scale(scale, scale);
        painter.setFont(strong || header ? bold : plain);
        double x = 0;
        for (std::size_t c = 0; c < columns; ++c) {
            const QRectF cell(x, 0, widths[c], height);
            if (header) painter.fillRect(cell, QColor(230, 236, 245));
            painter.setPen(QPen(QColor(150, 150, 150), 0.3));
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            const QString text = c < cells.size() ? Text(cells[c]) : QString();
            const int align =
                header ? Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap : Qt::AlignRight | Qt::AlignVCenter;
            painter.drawText(cell.adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding), align, text);
            x += widths[c];
        }
        painter.restore();
        pages.Skip(height * scale);
    };
    paintRow(table.Header, headerHeight, true, false);
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        // Breaks the page before paintRow would do it through MakeRoom, which knows nothing of the
        // header and would leave the rows of the new page without one.
        if (pages.Y() > 0 && pages.Y() + rowHeight * scale > pages.Height()) {
            pages.NewPage();
            paintRow(table.Header, headerHeight, true, false);
        }
        paintRow(table.Rows[r], rowHeight, false, table.AcceptedRow == r);
    }
    pages.Skip(kTextSize);
}

// Two a page, each as large as half the page allows, as vector drawings.
void PaintCharts(ReportPages& pages, QPainter& painter, std::span<const ChartWidget* const> charts) {
    const double gap = kTextSize * 1.5;
    // On a page 757 points high, with a gap of 15, a slot is 371.
    const double slot = (pages.Height() - gap) / 2;
    for (std::size_t i = 0; i < charts.size(); ++i) {
        // Charts with an even index open a page, the first one too, so no chart shares a page with
        // the text.
        if (i % 2 == 0) pages.NewPage();
        const ChartWidget& chart = *charts[i];
        const PictureNotes notes = chart.Notes();
        const QSize size = ChartPictureSize(chart, notes);
        // An empty picture takes no slot: the next chart on that page moves up into its place.
        if (size.isEmpty()) continue;
        // The smaller ratio keeps the whole picture in its slot: 1000 by 500 gives min(0.51,
        // 0.742), so it is drawn 510 by 255. A small picture is enlarged.
        const double scale = std::min(pages.Width() / size.width(), slot / size.height());
        painter.save();
        painter.translate((pages.Width() - size.width() * scale) / 2, pages.Y());
        painter.scale(scale, scale);
        painter.setClipRect(QRect(QPoint(0, 0), size));
        PaintChartPicture(painter, chart, notes, ChartWidget::Curves::Vector);
        painter.restore();
        // Moves by the whole slot, not by the picture's height, so the second chart starts at the
        // same place whatever the shape of the first.
        pages.Skip(slot + gap);
    }
}

}  // namespace

QByteArray ReportPdf(const study::ReportContent& content, std::span<const ChartWidget* const> charts) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and the painter live in this inner scope so that both are destroyed, the
        // painter first, before the bytes are returned; the PDF is complete only after that.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
                              QPageLayout::Millimeter);
        writer.setResolution(kDotsPerInch);
        writer.setTitle(Text(content.Title));
        // front() of an empty vector is undefined, hence the test.
        writer.setCreator(Text(content.Heading.empty() ? std::string() : content.Heading.front()));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing, true);
        ReportPages pages(writer, painter);
        pages.Paragraph(Text(content.Title), ReportFont(kTitleSize, true));
        for (const std::string& line : content.Heading) pages.Paragraph(Text(line), ReportFont(kTextSize));
        pages.Skip(kTextSize);
        pages.Paragraph(QStringLiteral("Исходные данные"), ReportFont(kHeadingSize, true));
        for (const auto& [caption, value] : content.Inputs)
            pages.Paragraph(Text(caption) + QStringLiteral(": ") + Text(value), ReportFont(kTextSize));
        pages.Skip(kTextSize);
        pages.Paragraph(QStringLiteral("Результат"), ReportFont(kHeadingSize, true));
        for (const std::string& line : content.Result) pages.Paragraph(Text(line), ReportFont(kTextSize));
        pages.Skip(kTextSize);
        pages.Paragraph(QStringLiteral("Проходы"), ReportFont(kHeadingSize, true));
        PaintTable(pages, painter, content.Passes);
        if (!content.Warnings.empty()) {
            pages.Paragraph(QStringLiteral("Предупреждения"), ReportFont(kHeadingSize, true));
            for (const std::string& line : content.Warnings)
                pages.Paragraph(Text(line), ReportFont(kTextSize, true), kWarningColour);
        }
        PaintCharts(pages, painter, charts);
    }
    return data;
}

}  // namespace zevlon
