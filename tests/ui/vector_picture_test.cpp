// The SVG picture of a chart: its curve drawn from the points themselves,
// mapped in floating point, not from the screen's whole pixels.
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>
#include <cmath>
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

}  // namespace

class VectorPictureTest : public QObject {
    Q_OBJECT

private slots:
    void vectorCurveLiesOnThePoints();
    void vectorTimeCurveRunsForward();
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

}  // namespace zevlon

QTEST_MAIN(zevlon::VectorPictureTest)
#include "vector_picture_test.moc"
