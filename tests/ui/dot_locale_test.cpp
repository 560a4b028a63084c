// The window under a locale whose decimal separator is ".": the comma in the
// default texts makes START fail at once, on the first field.
#include <QCoreApplication>
#include <QPainter>
#include <QTest>

#include "chart/line_series.h"
#include "ui/app/app_title.h"
#include "window_fixture.h"

namespace zevlon::test {

class DotLocaleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallApplicationTitle(); }

    void startFailsOnTheFirstField() {
        ShownWindow w;
        MainWindow& f = *w.form;
        QCOMPARE(f.DecimalSeparator(), ".");
        // The click gives START the focus; nothing but the failed field,
        // which takes it from START and has a frame, may change.
        f.Button2->setFocus(Qt::MouseFocusReason);
        const auto withoutFirstField = [&f] {
            QImage image = f.grab().toImage();
            QPainter painter(&image);
            painter.fillRect(f.Edit1->geometry(), Qt::black);
            painter.fillRect(f.Button2->geometry(), Qt::black);
            return image;
        };
        const QImage before = withoutFirstField();
        w.Start();
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(w.errors[0].Text, QStringLiteral("'0,1' is not a valid floating point value."));
        QCOMPARE(w.errors[0].Detail,
                 QStringLiteral("Поле «СОПРОТИВЛЕНИЕ». Дробная часть отделяется знаком «.»: 0.5, а не 0,5."));
        QCOMPARE(f.focusWidget(), f.Edit1);
        QCOMPARE(w.errors[0].Caption, ApplicationTitle(QCoreApplication::applicationFilePath()));
        QCOMPARE(f.Params().Drag, 0.0);
        QCOMPARE(f.Series1->Count(), std::int64_t{0});
        QCOMPARE(withoutFirstField(), before);
    }

    void startWithDotTexts() {
        ShownWindow w;
        MainWindow& f = *w.form;
        f.Edit1->setText("0.1");
        f.Edit2->setText("1.3");
        f.Edit6->setText("0.1");
        w.Start();
        QVERIFY(w.errors.empty());
        QCOMPARE(f.Edit9->text(), QStringLiteral("0.0078125"));
        QCOMPARE(f.Series1->Count(), std::int64_t{1280});
        QVERIFY(AnyLabelHas(*f.Chart1, ChartWidget::Axis::Left, u'.'));
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::DotLocaleTest)
#include "dot_locale_test.moc"
