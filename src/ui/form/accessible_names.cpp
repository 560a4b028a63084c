#include "ui/form/accessible_names.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "chart/chart_widget.h"
#include "ui/form/main_window.h"

namespace zevlon {
namespace {

// A chart no one has named is known by its title, as a sighted user knows it.
class ChartAccessible : public QAccessibleWidget {
public:
    explicit ChartAccessible(ChartWidget* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

    QString text(QAccessible::Text t) const override {
        const QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) return static_cast<const ChartWidget*>(widget())->Title();
        return text;
    }
};

// Qt's own interface for a plain widget reports it as a client area, which
// assistive technologies show as an unnamed filler.
QAccessibleInterface* RoleFor(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (className == QLatin1String("zevlon::ChartWidget"))
        return new ChartAccessible(static_cast<ChartWidget*>(widget));
    // The playback's ball on its axis is a picture, its description the
    // ball's z.
    if (className == QLatin1String("zevlon::BallAxis")) return new QAccessibleWidget(widget, QAccessible::Graphic);
    // The main window and every window of the program's own beside it (a
    // tool window too: the sliders, playback, the events); Qt's dialogs keep
    // their own interfaces.
    if (className.startsWith(QLatin1String("zevlon::")) && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

QString Number(double value, const QString& separator) {
    QString text = QString::number(value, 'g', 6).replace(QLatin1Char('e'), QLatin1Char('E'));
    return text.replace(QLatin1Char('.'), separator);
}

QString RangeText(const ChartWidget& chart, ChartWidget::Axis axis, const QString& name, const QString& separator) {
    const AxisRange range = chart.Range(axis);
    return QStringLiteral("%1 от %2 до %3").arg(name, Number(range.lo, separator), Number(range.hi, separator));
}

void Describe(ChartWidget& chart, const QString& what, const QString& xName, const QString& yName,
              const QString& separator) {
    if (chart.Series().Count() < 2) {
        chart.setAccessibleDescription(what + QStringLiteral("; пусто"));
        return;
    }
    chart.setAccessibleDescription(what + QStringLiteral("; ") +
                                   RangeText(chart, ChartWidget::Axis::Bottom, xName, separator) +
                                   QStringLiteral(", ") + RangeText(chart, ChartWidget::Axis::Left, yName, separator));
}

}  // namespace

void InstallAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(RoleFor);
        return true;
    }();
    (void)installed;
}

void DescribeCharts(MainWindow& form) {
    form.Chart1->setAccessibleName(QStringLiteral("X(t)"));
    form.Chart2->setAccessibleName(QStringLiteral("Фазовый портрет"));
    const QString separator = QString::fromStdString(form.DecimalSeparator());
    Describe(*form.Chart1, QStringLiteral("Положение z в зависимости от времени t"), QStringLiteral("t"),
             QStringLiteral("z"), separator);
    Describe(*form.Chart2, QStringLiteral("Скорость v в зависимости от положения z"), QStringLiteral("z"),
             QStringLiteral("v"), separator);
}

}  // namespace zevlon
