// The window beyond its layout: it grows with its charts and never shrinks
// below the layout's size, and every field and caption says what it holds.
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <vector>

#include "chart/chart_widget.h"
#include "ui/app/app_title.h"
#include "ui/form/form_fields.h"
#include "ui/form/method_selector.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

// Every control but the charts, which are the ones that grow.
std::vector<QWidget*> FixedControls(MainWindow& f) {
    std::vector<QWidget*> controls;
    for (QWidget* child : f.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != f.Chart1 && child != f.Chart2) controls.push_back(child);
    return controls;
}

std::vector<QRect> Geometries(const std::vector<QWidget*>& widgets) {
    std::vector<QRect> rects;
    for (const QWidget* w : widgets) rects.push_back(w->geometry());
    return rects;
}

}  // namespace

class WindowGrowthTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallApplicationTitle(); }

    void chartsShareWhatTheWindowGrowsBy() {
        ShownWindow w;
        MainWindow& f = *w.form;
        QCOMPARE(f.size(), QSize(841, 572));
        QCOMPARE(f.minimumSize(), QSize(841, 572));
        const std::vector<QWidget*> controls = FixedControls(f);
        QVERIFY(controls.size() >= 17);
        const std::vector<QRect> before = Geometries(controls);
        const QRect plotBefore = f.Chart1->PlotRect();

        f.resize(1441, 872);
        QTRY_COMPARE(f.Chart1->geometry(), QRect(368, 48, 1000, 400));
        QCOMPARE(f.Chart2->geometry(), QRect(376, 462, 1000, 400));
        QVERIFY(Geometries(controls) == before);
        QVERIFY(f.Chart1->PlotRect().width() > plotBefore.width() + 550);
        QVERIFY(f.Chart1->PlotRect().height() > plotBefore.height() + 120);

        // Never smaller than the layout, and back at its size exactly as it was.
        f.resize(600, 400);
        QTRY_COMPARE(f.size(), QSize(841, 572));
        QCOMPARE(f.Chart1->geometry(), QRect(368, 48, 400, 250));
        QCOMPARE(f.Chart2->geometry(), QRect(376, 312, 400, 250));
        QVERIFY(Geometries(controls) == before);
    }

    void everyFieldAndCaptionExplainsItsNumber() {
        ShownWindow w;
        MainWindow& f = *w.form;
        QStringList seen;
        for (const FormField& row : FormFields()) {
            const QLineEdit& field = FieldIn(f, row);
            QVERIFY(!field.toolTip().isEmpty());
            QCOMPARE(CaptionIn(f, row).toolTip(), field.toolTip());
            QVERIFY(!seen.contains(field.toolTip()));
            seen << field.toolTip();
        }
        QVERIFY(f.Edit1->toolTip().contains(QStringLiteral("−k·v")));
        QVERIFY(f.Edit9->toolTip().contains(QStringLiteral("T/N")));
        QVERIFY(!f.RadioGroup1->toolTip().isEmpty());
        // After a START the step's explanation names the accepted N.
        w.Start();
        QVERIFY(w.errors.empty());
        QVERIFY(f.Edit9->toolTip().contains(QStringLiteral("N = ") + QLocale::system().toString(1280)));
        QVERIFY(f.Edit9->toolTip().contains(QStringLiteral("Шаг ") + f.Edit9->text()));
    }

    // A step of many digits shows whole in the step field, exponent and all,
    // with its text as written and the field where the layout has it; a
    // short one gets the window's font back.
    void stepFieldShowsItsWholeText() {
        ShownWindow w;
        QLineEdit& step = *w.form->Edit9;
        const QFont full = step.font();
        const QRect place = step.geometry();
        for (const QString& text : {QStringLiteral("5,96046447753906E-8"), QStringLiteral("-6,56026505970742E-5"),
                                    QStringLiteral("7,62939453125E-6")}) {
            step.setText(text);
            QCOMPARE(step.text(), text);
            QCOMPARE(step.geometry(), place);
            QVERIFY(QFontMetrics(step.font()).horizontalAdvance(text) < step.contentsRect().width() - 4);
            QVERIFY(step.font().pixelSize() < QFontMetrics(full).height());
        }
        step.setText(QStringLiteral("0,5"));
        QCOMPARE(QFontMetrics(step.font()).height(), QFontMetrics(full).height());
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::WindowGrowthTest)
#include "window_growth_test.moc"
