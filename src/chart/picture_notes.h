// What a chart's picture says around its panel: the axes' titles with their
// units and the legend of what the chart draws. Whoever sets up a chart
// knows what its curves and aids mean; the chart only draws the words.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "chart/chart_overlay.h"

namespace zevlon {

// One line of a legend: a sample of the line (its pen style; NoPen for
// none) with the marker (if any) at its middle, or a filled square for dots,
// then the text.
struct LegendEntry {
    QString Text;
    QColor Colour;
    Qt::PenStyle Line = Qt::SolidLine;
    std::optional<MarkerShape> Marker;
    bool Dots = false;
};

struct PictureNotes {
    QString XTitle, YTitle;  // "t, с"
    std::vector<LegendEntry> Legend;
};

inline LegendEntry LegendLine(QString text, QColor colour, Qt::PenStyle line = Qt::SolidLine) {
    return {.Text = std::move(text), .Colour = colour, .Line = line, .Marker = std::nullopt, .Dots = false};
}
inline LegendEntry LegendMarks(QString text, QColor colour, MarkerShape marker, Qt::PenStyle line = Qt::NoPen) {
    return {.Text = std::move(text), .Colour = colour, .Line = line, .Marker = marker, .Dots = false};
}
inline LegendEntry LegendDots(QString text, QColor colour) {
    return {.Text = std::move(text), .Colour = colour, .Line = Qt::NoPen, .Marker = std::nullopt, .Dots = true};
}

using PictureNotesProvider = std::function<PictureNotes()>;

}  // namespace zevlon
