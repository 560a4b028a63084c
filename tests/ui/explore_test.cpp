// Parameters under the hand: the wheel and Up/Down over the fields change the
// text as typing would and re-run at once, the newest value winning, with
// START, NEW and the error box as they are.
#include <QAccessible>
#include <QHeaderView>
#include <QScreen>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include "chart/line_series.h"
#include "study/pass_table_text.h"
#include "ui/explore/exploration.h"
#include "ui/explore/explore_window.h"
#include "ui/files/result_commands.h"
#include "ui/form/command_registry.h"
#include "ui/form/form_fields.h"
#include "ui/study/pass_table_window.h"
#include "ui/study/study_commands.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

void Wheel(QWidget& widget, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

class ExploringWindow : public ShownWindow {
public:
    void WaitForExploration() {
        (void)QTest::qWaitFor([this] { return !form || (!form->Explorer().Busy() && !form->RunInProgress()); }, 60000);
    }
    // «Исследование» chosen from the menu: its window, shown.
    ExploreWindow* OpenSliders() {
        for (const FormCommand& command : form->Registry().Commands())
            if (command.Text == QStringLiteral("Исследование")) command.Run();
        return form->findChild<ExploreWindow*>(QStringLiteral("ExploreWindow"));
    }
    // What START shows for the fields as they are.
    QString StepAfterStart() {
        Start();
        return form->Edit9->text();
    }
};

}  // namespace

class ExploreTest : public QObject {
    Q_OBJECT

private slots:
    void wheelOverAFieldRunsWithoutStart() {
        ExploringWindow w;
        MainWindow& f = *w.form;
        f.Results().ShowPassTable();
        Wheel(*f.Edit1, 1);
        QCOMPARE(f.Edit1->text(), QStringLiteral("0,2"));
        w.WaitForExploration();
        QCOMPARE(f.Params().Drag, 0.2);
        QVERIFY(f.Series1->Count() > 0 && f.Series2->Count() > 0);
        const QString step = f.Edit9->text();
        const int passes = f.Results().PassTable().Table().rowCount();
        QVERIFY(!step.isEmpty());
        QVERIFY(passes > 0);
        // The same as START for the same text: step, pass table, curves.
        const std::int64_t points = f.Series1->Count();
        QCOMPARE(w.StepAfterStart(), step);
        QCOMPARE(f.Results().PassTable().Table().rowCount(), passes);
        QCOMPARE(f.Series1->Count(), points);
        QVERIFY(w.errors.empty());
    }

    void keysAndModifiersStepAsTyped() {
        ExploringWindow w;
        MainWindow& f = *w.form;
        QTest::keyClick(f.Edit1, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(f.Edit1->text(), QStringLiteral("0,11"));
        QTest::keyClick(f.Edit7, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(f.Edit7->text(), QStringLiteral("0"));
        Wheel(*f.Edit3, -1);
        QCOMPARE(f.Edit3->text(), QStringLiteral("-1"));
        // Typed, so undone as typing is.
        QTest::keyClick(f.Edit3, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Edit3->text(), QStringLiteral("0"));
        // The output field is not an input.
        f.Edit9->setText(QStringLiteral("5"));
        Wheel(*f.Edit9, 1);
        QCOMPARE(f.Edit9->text(), QStringLiteral("5"));
        w.WaitForExploration();
    }

    void aBurstOfNotchesShowsTheNewestValue() {
        ExploringWindow w;
        MainWindow& f = *w.form;
        for (int notch = 0; notch < 20; ++notch) Wheel(*f.Edit1, 1);
        QCOMPARE(f.Edit1->text(), QStringLiteral("2,1"));
        w.WaitForExploration();
        QCOMPARE(f.Params().Drag, 2.1);
        const QString step = f.Edit9->text();
        QCOMPARE(w.StepAfterStart(), step);
    }

    // The reference waits while the wheel turns; once the values rest its
    // columns fill for the newest of them, as START's would, also in a
    // table opened only afterwards.
    void theReferenceFollowsOnceExploringStops() {
        ExploringWindow w;
        MainWindow& f = *w.form;
        PassTableWindow& window = f.Results().PassTable();
        for (int notch = 0; notch < 3; ++notch) {
            Wheel(*f.Edit1, 1);
            w.WaitForExploration();
        }
        QCOMPARE(f.Edit1->text(), QStringLiteral("0,4"));
        QVERIFY(QTest::qWaitFor([&] { return !f.Results().Study().ReferencePending(); }, 60000));
        f.Results().ShowPassTable();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QTableWidget& table = window.Table();
        const int last = table.rowCount() - 1;
        QVERIFY(last > 0);
        QVERIFY(!table.item(last, study::kFirstStudyColumn)->text().isEmpty());
        QVERIFY(table.viewport()->rect().intersects(table.visualItemRect(table.item(last, 0))));
        // Sized to its cells once shown, though they came while it was hidden.
        for (int row = 0; row <= last; ++row)
            for (int column = 0; column < table.columnCount(); ++column) {
                const QTableWidgetItem* item = table.item(row, column);
                if (!item) continue;
                QVERIFY2(QFontMetrics(item->font()).horizontalAdvance(item->text()) <=
                             table.horizontalHeader()->sectionSize(column),
                         qPrintable(item->text()));
            }
        const QString explored = window.TabSeparatedText();
        const QString warning = window.FooledWarning();

        w.Start();
        QVERIFY(QTest::qWaitFor([&] { return !f.Results().Study().ReferencePending(); }, 60000));
        QCOMPARE(explored, window.TabSeparatedText());
        QCOMPARE(warning, window.FooledWarning());
    }

    void aFailureWhileExploringShowsNoBox() {
        ExploringWindow w;
        MainWindow& f = *w.form;
        w.Start();
        const std::int64_t points = f.Series1->Count();
        const QString step = f.Edit9->text();
        f.Edit2->setText(QStringLiteral("abc"));
        Wheel(*f.Edit1, 1);
        w.WaitForExploration();
        QVERIFY(w.errors.empty());
        QCOMPARE(f.Explorer().Message(), QStringLiteral("'abc' is not a valid floating point value."));
        QCOMPARE(f.Series1->Count(), points);  // the last curves stay
        QCOMPARE(f.Edit9->text(), step);
        // START still says it in its box.
        w.Start();
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(w.errors[0].Text, QStringLiteral("'abc' is not a valid floating point value."));
        // A run that fails once begun says so the same way.
        f.Edit2->setText(QStringLiteral("1,3"));
        f.Edit6->setText(QStringLiteral("0"));
        Wheel(*f.Edit1, 1);
        w.WaitForExploration();
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(f.Explorer().Message(), QStringLiteral("Tolerance must be greater than 0."));
        QCOMPARE(f.Series1->Count(), points);
        // A run shown clears the message.
        f.Edit6->setText(QStringLiteral("0,1"));
        Wheel(*f.Edit1, 1);
        w.WaitForExploration();
        QVERIFY(f.Explorer().Message().isEmpty());
    }

    void newAndStartWinOverAnExploredRun() {
        ExploringWindow w;
        MainWindow& f = *w.form;
        Wheel(*f.Edit1, 1);
        w.Click(f.Button3);  // NEW before the run could be shown
        w.WaitForExploration();
        QCOMPARE(f.Series1->Count(), std::int64_t{0});
        QVERIFY(f.Edit9->text().isEmpty());

        Wheel(*f.Edit1, 1);
        w.Start();  // START while the explored run may be under way
        QVERIFY(w.errors.empty());
        QCOMPARE(f.Params().Drag, 0.3);
        QVERIFY(f.Series1->Count() > 0);
        w.WaitForExploration();
        QVERIFY(f.Series1->Count() > 0);
    }

    void slidersWriteTheirFieldsAsTypedAndRun() {
        ExploringWindow w;
        MainWindow& f = *w.form;
        ExploreWindow* sliders = w.OpenSliders();
        QVERIFY(sliders && sliders->isVisible());
        QCOMPARE(sliders->accessibleName(), QStringLiteral("Исследование"));
        QCOMPARE(QAccessible::queryAccessibleInterface(sliders)->role(), QAccessible::Window);
        QVERIFY(f.screen()->availableGeometry().contains(sliders->geometry()));
        const auto& rows = sliders->Rows();
        QCOMPARE(rows.size(), std::size_t{6});
        QCOMPARE(&FieldIn(f, *rows[0].Field), f.Edit1);
        QCOMPARE(rows[0].Slider->value(), 100);  // k = 0,1 of 0 to 1

        rows[0].Slider->setValue(300);
        QCOMPARE(f.Edit1->text(), QStringLiteral("0,3"));
        w.WaitForExploration();
        QCOMPARE(f.Params().Drag, 0.3);
        QVERIFY(f.Series1->Count() > 0);
        QVERIFY(w.errors.empty());

        // The slider follows the field, typed or wheeled, and its own range.
        QTest::keyClicks(f.Edit2, QStringLiteral("\b\b\b2,5"));
        QCOMPARE(f.Edit2->text(), QStringLiteral("2,5"));
        QCOMPARE(rows[1].Slider->value(), 500);
        rows[1].High->setText(QStringLiteral("10"));
        QCOMPARE(rows[1].Slider->value(), 250);
        rows[1].High->setText(QStringLiteral("0"));
        QVERIFY(!rows[1].Slider->isEnabled());
        rows[1].High->setText(QStringLiteral("abc"));
        QVERIFY(!rows[1].Slider->isEnabled());
        QCOMPARE(rows[1].High->toolTip(), QStringLiteral("'abc' is not a valid floating point value."));
        rows[1].High->setText(QStringLiteral("5"));
        QVERIFY(rows[1].Slider->isEnabled());
        w.WaitForExploration();
    }

    // Escape closes the window as it closes the other tool windows, whether
    // a slider or a range's field has the focus.
    void escapeClosesTheWindow() {
        ExploringWindow w;
        ExploreWindow* sliders = w.OpenSliders();
        QVERIFY(sliders);
        const ExploreWindow::Row& row = sliders->Rows().front();
        for (QWidget* focus : std::initializer_list<QWidget*>{row.Slider, row.Low}) {
            sliders->show();
            sliders->activateWindow();
            QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == sliders; }, 60000));
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Escape);
            QVERIFY(!sliders->isVisible());
        }
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::ExploreTest)
#include "explore_test.moc"
