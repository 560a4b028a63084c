// The legend of a family of curves: a short line in each curve's colour and
// its value, boxed, from the plot's top left corner down, a new column where
// the plot ends.
#include <QPainter>

#include "chart/chart_widget.h"

namespace zevlon {

namespace {

constexpr int kInset = 4;
constexpr int kPadding = 3;
constexpr int kLineLength = 16;

}  // namespace

// The new list replaces the old one whole; an empty one takes the legend away, as PaintLegend then
// returns at once.
void ChartWidget::SetLegend(std::vector<LegendEntry> entries) {
    legend_ = std::move(entries);
    update();
}

void ChartWidget::PaintLegend(QPainter& painter, const Layout& layout) const {
    if (legend_.empty()) return;
    const QFontMetrics metrics(labelFont_);
    const int rowHeight = metrics.height();
    int textWidth = 0;
    // The widest text sets the width of every column, so the entries line up.
    for (const LegendEntry& entry : legend_) textWidth = std::max(textWidth, metrics.horizontalAdvance(entry.text));
    // Padding before the line, between line and text, and after the text.
    const int columnWidth = kLineLength + kPadding + textWidth + 2 * kPadding;
    // At least one row even in a plot lower than a line of text: the column count divides by it.
    const int rows = std::max(
        1, std::min(static_cast<int>(legend_.size()), (layout.wall.height() - 2 * kInset - 2 * kPadding) / rowHeight));
    // Rounded up: 23 entries at 10 rows take 3 columns, the last with 3 entries.
    const int columns = (static_cast<int>(legend_.size()) + rows - 1) / rows;
    const QRect box(layout.wall.left() + kInset, layout.wall.top() + kInset, columns * columnWidth + 2 * kPadding,
                    rows * rowHeight + 2 * kPadding);
    painter.save();
    // Columns too many for the plot's width are cut off at its edge.
    painter.setClipRect(layout.wall);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 255, 255, 220));
    // A one-pixel outline reaches a pixel past its rectangle to the right and below; shrinking
    // keeps it within the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setFont(labelFont_);
    for (std::size_t i = 0; i < legend_.size(); ++i) {
        // Filled downwards first: with 10 rows, entry 12 stands in row 2 of column 1.
        const int row = static_cast<int>(i) % rows, column = static_cast<int>(i) / rows;
        const int x = box.left() + kPadding + column * columnWidth + kPadding;
        const int y = box.top() + kPadding + row * rowHeight;
        painter.setPen(QPen(legend_[i].colour, 3));
        painter.drawLine(x, y + rowHeight / 2, x + kLineLength, y + rowHeight / 2);
        painter.setPen(Qt::black);
        painter.drawText(QRect(x + kLineLength + kPadding, y, textWidth + kPadding, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, legend_[i].text);
    }
    painter.restore();
}

}  // namespace zevlon
