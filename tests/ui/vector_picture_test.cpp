// The SVG picture of a chart: its curve drawn from the points themselves,
// mapped in floating point, not from the screen's whole pixels; its aids cut
// at the plot as the PNG's clip cuts them, its grid dotted as on the screen.
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "chart/chart_widget.h"
#include "ui/files/pictures.h"

namespace zevlon {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;

// The vertices of the polylines drawn in `colour`, in the file's order.
std::vector<QPointF> CurveVertices(const QByteArray& svg, const QString& colour) {
    std::vector<QPointF> vertices;
    const QString text = QString::fromUtf8(svg);
    const QRegularExpression group(QStringLiteral("<g [^>]*stroke=\"%1\"[^>]*>(.*?)</g>").arg(colour),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression polyline(QStringLiteral("<polyline[^>]*points=\"([^\"]*)\""));
    for (auto groups = group.globalMatch(text); groups.hasNext();) {
        const QString body = groups.next().captured(1);
        for (auto lines = polyline.globalMatch(body); lines.hasNext();) {
            for (const QString& pair : lines.next().captured(1).split(u' ', Qt::SkipEmptyParts)) {
                const QStringList xy = pair.split(u',');
                vertices.emplace_back(xy[0].toDouble(), xy[1].toDouble());
            }
        }
    }
    return vertices;
}

// Every shape of the drawing with the pen and fill it is drawn with (its
// own or its group's) and its points (every number pair).
struct SvgShape {
    QString element, stroke, fill, linecap, dasharray;
    std::vector<QPointF> points;
};

std::vector<QPointF> NumberPairs(const QString& text) {
    std::vector<QPointF> points;
    static const QRegularExpression pair(QStringLiteral("(-?[0-9.]+(?:e[-+]?[0-9]+)?),(-?[0-9.]+(?:e[-+]?[0-9]+)?)"));
    for (auto pairs = pair.globalMatch(text); pairs.hasNext();) {
        const auto match = pairs.next();
        points.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return points;
}

std::vector<SvgShape> Shapes(const QByteArray& svg) {
    std::vector<SvgShape> shapes;
    std::vector<QXmlStreamAttributes> groups;
    const auto inherited = [&groups](const QXmlStreamAttributes& own, const QString& name) {
        if (own.hasAttribute(name)) return own.value(name).toString();
        for (auto group = groups.rbegin(); group != groups.rend(); ++group)
            if (group->hasAttribute(name)) return group->value(name).toString();
        return QString();
    };
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"g") groups.pop_back();
        if (!reader.isStartElement()) continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString name = reader.name().toString();
        if (name == u"g") {
            groups.push_back(attributes);
            continue;
        }
        SvgShape shape{name,
                       inherited(attributes, QStringLiteral("stroke")),
                       inherited(attributes, QStringLiteral("fill")),
                       inherited(attributes, QStringLiteral("stroke-linecap")),
                       inherited(attributes, QStringLiteral("stroke-dasharray")),
                       {}};
        const auto number = [&attributes](const char* key) { return attributes.value(key).toDouble(); };
        if (name == u"path") {
            shape.points = NumberPairs(attributes.value("d").toString());
        } else if (name == u"polyline" || name == u"polygon") {
            shape.points = NumberPairs(attributes.value("points").toString());
        } else if (name == u"rect") {
            shape.points = {{number("x"), number("y")},
                            {number("x") + number("width"), number("y") + number("height")}};
        } else if (name == u"ellipse" || name == u"circle") {
            const double rx = attributes.hasAttribute("r") ? number("r") : number("rx");
            const double ry = attributes.hasAttribute("r") ? number("r") : number("ry");
            shape.points = {{number("cx") - rx, number("cy") - ry}, {number("cx") + rx, number("cy") + ry}};
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

}  // namespace

class VectorPictureTest : public QObject {
    Q_OBJECT

private slots:
    void vectorCurveLiesOnThePoints();
    void vectorTimeCurveRunsForward();
    void aidsAreCutAtThePlot();
};

void VectorPictureTest::vectorCurveLiesOnThePoints() {
    ChartWidget chart(Thinning::Path);
    chart.Series().SetXOrder(ValueOrder::Insertion);
    const std::vector<QPointF> points = {{0.3, 1.7}, {1.1, -0.4}, {2.35, 2.9}, {1.6, 0.15}, {3.05, 2.2}};
    for (const QPointF& p : points) chart.Series().AddXY(p.x(), p.y(), QString(), Qt::blue);
    chart.resize(400, 250);
    const std::vector<QPointF> drawn = CurveVertices(ChartSvg(chart, chart.Title()), QStringLiteral("#0000ff"));
    QCOMPARE(drawn.size(), points.size());
    const QRect wall = chart.PlotRect();
    const AxisRange x = chart.Range(ChartWidget::Axis::Bottom), y = chart.Range(ChartWidget::Axis::Left);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double px = wall.left() + (points[i].x() - x.lo) / (x.hi - x.lo) * (wall.right() - wall.left());
        const double py = wall.bottom() - (points[i].y() - y.lo) / (y.hi - y.lo) * (wall.bottom() - wall.top());
        // The file keeps six significant digits.
        QVERIFY2(std::fabs(drawn[i].x() - px) < 1e-3 && std::fabs(drawn[i].y() - py) < 1e-3,
                 qPrintable(QString("vertex %1: (%2, %3), not (%4, %5)")
                                .arg(i)
                                .arg(drawn[i].x())
                                .arg(drawn[i].y())
                                .arg(px)
                                .arg(py)));
    }
    // Not the whole pixels of the screen.
    QVERIFY(std::any_of(drawn.begin(), drawn.end(), [](QPointF p) { return p.x() != std::round(p.x()); }));
}

// A thinned store's oscillation drawn into a vector drawing: at most four
// vertices a column of an eighth of a pixel, in the order of time.
void VectorPictureTest::vectorTimeCurveRunsForward() {
    ChartWidget chart(Thinning::TimeSeries);
    PointStore store(Thinning::TimeSeries);
    for (int i = 1; i <= 300'000; ++i) {
        const double t = i * 1e-4;
        store.Add({t, std::sin(40 * t) + 0.3 * std::sin(900 * t), kRed}, ValueOrder::Ascending);
    }
    chart.Series().AdoptStore(std::move(store));
    chart.resize(400, 250);
    const std::vector<QPointF> drawn = CurveVertices(ChartSvg(chart, chart.Title()), QStringLiteral("#ff0000"));
    QVERIFY(drawn.size() > 1000);
    const QRect wall = chart.PlotRect();
    QVERIFY(drawn.size() <= 4u * ChartWidget::kVectorColumnsPerPixel * (wall.width() + 1));
    for (std::size_t i = 1; i < drawn.size(); ++i)
        QVERIFY2(drawn[i].x() >= drawn[i - 1].x(), qPrintable(QString("vertex %1 goes back").arg(i)));
}

// Qt's SVG writer drops the painter's clip: a line that runs far beyond the
// view (as a nullcline does), arrows across the plot's edges, a marked point
// on an edge and one outside, and step dots at the range's ends are cut at
// the plot by their geometry. The dotted grid keeps dots of the pen's width:
// a square cap would lengthen each to twice that, leaving one pixel of gap.
void VectorPictureTest::aidsAreCutAtThePlot() {
    ChartWidget chart(Thinning::Path);
    chart.Series().SetXOrder(ValueOrder::Insertion);
    for (int i = 0; i <= 20; ++i) chart.Series().AddXY(i * 0.1, std::sin(i * 0.3), QString(), Qt::blue);
    chart.SetStepDots(true);
    chart.SetOverlayProvider([](const OverlayView& view) {
        const double x0 = view.x.lo, x1 = view.x.hi, y0 = view.y.lo, y1 = view.y.hi;
        const double dx = x1 - x0, dy = y1 - y0, xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
        ChartOverlay overlay;
        overlay.polylines.push_back({{{x0 - dx, y0 - 2 * dy}, {xm, ym}, {x1 + dx, y1 + 2 * dy}, {x1 + dx, y0 - dy}},
                                     QColor(0, 170, 0),
                                     Qt::DashLine});
        overlay.arrowColour = QColor(170, 0, 170);
        for (const OverlayPoint head : {OverlayPoint{x0, ym}, {x1, ym}, {xm, y0}, {xm, y1}})
            overlay.arrows.push_back({{(head.x + xm) / 2, (head.y + ym) / 2}, head});
        overlay.markers = {{{x1, y1}, QColor(255, 170, 0), {}}, {{x0 - dx, ym}, QColor(255, 170, 0), {}}};
        return overlay;
    });
    chart.resize(400, 250);
    const std::vector<SvgShape> shapes = Shapes(ChartSvg(chart, chart.Title()));
    const QRect wall = chart.PlotRect();
    // The file keeps six significant digits.
    const QRectF box = QRectF(QPointF(wall.left(), wall.top()), QPointF(wall.right(), wall.bottom()))
                           .adjusted(-1e-3, -1e-3, 1e-3, 1e-3);
    std::map<QString, int> drawn;
    for (const SvgShape& shape : shapes) {
        const QString colour = shape.element == u"polyline" || shape.stroke != u"none" ? shape.stroke : shape.fill;
        const bool aid = shape.fill == u"#ffaa00" ||
                         (QStringList{"#00aa00", "#aa00aa", "#0000ff"}.contains(colour) && !shape.points.empty());
        if (!aid) continue;
        ++drawn[shape.fill == u"#ffaa00" ? shape.fill : colour];
        for (const QPointF p : shape.points)
            QVERIFY2(
                box.contains(p),
                qPrintable(QStringLiteral("%1 in %2 at (%3, %4)").arg(shape.element, colour).arg(p.x()).arg(p.y())));
    }
    for (const char* colour : {"#00aa00", "#aa00aa", "#0000ff", "#ffaa00"}) QVERIFY2(drawn[colour] > 0, colour);

    int gridLines = 0;
    for (const SvgShape& shape : shapes) {
        if (shape.stroke != u"#a0a0a4") continue;
        ++gridLines;
        QCOMPARE(shape.linecap, QStringLiteral("butt"));
        QCOMPARE(shape.dasharray, QStringLiteral("1,2"));
    }
    QVERIFY(gridLines > 0);
}

}  // namespace zevlon

QTEST_MAIN(zevlon::VectorPictureTest)
#include "vector_picture_test.moc"
