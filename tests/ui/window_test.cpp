// The window under a locale whose decimal separator is a comma, the one its
// default texts are written for.
#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <array>

#include "chart/chart_widget.h"
#include "chart/line_series.h"
#include "ui/app/app_title.h"
#include "ui/form/form_fields.h"
#include "ui/form/method_selector.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

// Below the store's capacity every point added is kept as it was.
std::vector<ChartPoint> StoredPoints(const LineSeries& series) { return series.Store().StoredPoints(); }

// The fields in the order START reads them, with their defaults.
constexpr int kFieldCount = static_cast<int>(kInputFieldCount);
// The index is a place in the reading order, not the number in a field's name: index 4 is Edit6,
// because no input field sits in Edit5's place. `kDefaultValues` and the test rows use the same
// index, so a change to the reading order has to reach them too.
QLineEdit* FieldInReadingOrder(const MainWindow& form, int field) { return &FieldIn(form, *InputFields().at(field)); }
constexpr std::array<double, kFieldCount> kDefaultValues = {0.1, 1.3, 0, 0, 0.1, 10, 2};

// Reads what START stored in the parameters and settings, not the text on the screen, so a test
// can tell a field that was read from one that merely shows a value. The qualified call names the
// three-argument function of the outer namespace, which this helper hides.
double StoredValue(const MainWindow& form, int field) {
    return zevlon::StoredValue(*InputFields().at(field), form.Params(), form.Settings());
}

// A match adds 1 and a miss 0. The matcher is a plain function pointer, so a lambda passed here
// cannot capture.
int PixelsLike(const QImage& image, bool (*matches)(QColor)) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += matches(image.pixelColor(x, y));
    return count;
}

// The limits leave room for slight blending at a line's edge: (230, 60, 60) still counts, while a
// half-faded (255, 128, 128) does not.
bool IsRed(QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
bool IsBlue(QColor c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }

}  // namespace

// The slots build a ShownWindow of their own, which starts without saved settings, so none of them
// relies on what another left behind. A slot whose name ends in `_data` supplies the rows for the
// slot it is named after, and that one builds a fresh window per row.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        InstallApplicationTitle();
        // The texts typed below are written with a comma. Under another separator they would fail
        // to convert, so the locale is checked here: a failure in `initTestCase` makes Qt Test
        // skip the test slots.
        QCOMPARE(ShownWindow().form->DecimalSeparator(), ",");
    }

    void defaultsAtStart() {
        ShownWindow w;
        MainWindow& f = *w.form;
        QCOMPARE(f.windowTitle(), QStringLiteral("ЗЕВЛОН"));
        const std::array<QString, kFieldCount> texts = {"0,1", "1,3", "0", "0", "0,1", "10", "2"};
        // The texts match `kDefaultValues` index by index: "0,1" here is the 0.1 expected after a
        // START.
        for (int i = 0; i < kFieldCount; ++i) QCOMPARE(FieldInReadingOrder(f, i)->text(), texts[i]);
        QVERIFY(f.Edit9->text().isEmpty());
        QCOMPARE(f.Label10->text(), QStringLiteral("СТЕДНИЙ ШАГ"));
        QCOMPARE(f.RadioGroup1->title(), QStringLiteral("Выберите метод"));
        QCOMPARE(f.RadioGroup1->ItemIndex(), 0);
        QCOMPARE(f.RadioGroup1->Item(0)->text(), QStringLiteral("Метод Эйлера"));
        QCOMPARE(f.RadioGroup1->Item(1)->text(), QStringLiteral("Метод Рунге-Кутта 4-го порядка"));
        QCOMPARE(f.Series1->Count(), std::int64_t{0});
        QCOMPARE(f.Series2->Count(), std::int64_t{0});
        QCOMPARE(f.palette().color(QPalette::Window), QColor(192, 220, 192));
        QCOMPARE(f.pos(), QPoint(235, 110));
        QCOMPARE(f.Edit4->geometry(), QRect(25, 176, 49, 21));
        QCOMPARE(f.RadioGroup1->geometry(), QRect(144, 24, 225, 121));
        QCOMPARE(f.Chart2->geometry(), QRect(376, 312, 400, 250));
        QCOMPARE(f.Button2->font().pixelSize(), 16);
        QVERIFY(f.Button2->font().bold());
    }

    // Each field and its caption go by the layout's names, which tools that
    // drive the window look them up by; each caption sits just above its field.
    void layoutNames() {
        ShownWindow w;
        MainWindow& f = *w.form;
        for (const FormField& row : FormFields()) {
            QLineEdit& field = FieldIn(f, row);
            QLabel& caption = CaptionIn(f, row);
            QCOMPARE(f.findChild<QLineEdit*>(row.FieldName.toString()), &field);
            QCOMPARE(f.findChild<QLabel*>(row.CaptionName.toString()), &caption);
            // QRect's `bottom()` is the last row inside the rectangle. For Edit4, whose top is
            // 176, the caption's bottom has to lie from 147 to 175.
            QVERIFY(caption.geometry().bottom() < field.geometry().top());
            QVERIFY(field.geometry().top() - caption.geometry().bottom() < 30);
        }
        QCOMPARE(f.Label6->text(), QStringLiteral("ВРЕМЯ"));
        QCOMPARE(&CaptionIn(f, *FindInputField("duration")), f.Label6);
        QCOMPARE(&FieldIn(f, *FindInputField("duration")), f.Edit7);
        // The method is chosen in the radio group, not typed, so the lookup finds no input field
        // and returns null. The lookups above dereference the result unchecked and work only for
        // names that exist.
        QCOMPARE(FindInputField("method"), nullptr);
    }

    // The substitute faces must leave every caption readable in the space the
    // layout gives it, and every control inside the client area.
    void everyControlFits() {
        ShownWindow w;
        // A child's geometry is relative to its parent, so only direct children can be compared
        // with the form's own rectangle.
        for (QWidget* child : w.form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow()) continue;  // the pass table is a window of its own
            QVERIFY2(w.form->rect().contains(child->geometry()), qPrintable(child->objectName()));
        }
        // This search goes through all levels and also reaches labels in the separate pass table
        // window, which the window check leaves out.
        for (const QLabel* label : w.form->findChildren<QLabel*>())
            if (label->window() == w.form)
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->text()));
        // The size hint counts the round indicator and its spacing as well as the text, so
        // measuring the text alone would not be enough.
        for (const QRadioButton* item : w.form->findChildren<QRadioButton*>())
            QVERIFY2(item->sizeHint().width() <= item->width(), qPrintable(item->text()));
    }

    void tabOrder() {
        ShownWindow w;
        MainWindow& f = *w.form;
        // Until the window is active there is no focus widget, and the first comparison would see
        // null.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        const QWidget* expected[] = {
            f.Button1, f.Edit1, f.Edit2,  f.Edit3,  f.Edit4, f.Button2, f.Edit6,
            f.Edit7,   f.Edit8, f.Chart1, f.Chart2, f.Edit9, f.Button3, f.RadioGroup1->Item(0)};
        for (const QWidget* widget : expected) {
            // Focus is compared before Tab is pressed, so the first round checks where focus
            // starts. The radio group is one stop, entered at its checked item, which is item 0 by
            // default.
            QCOMPARE(QApplication::focusWidget(), widget);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    }

    void startWithDefaults() {
        ShownWindow w;
        w.Start();
        QVERIFY(w.errors.empty());
        MainWindow& f = *w.form;
        // The accepted step is the default 2 divided by 256, and 10 / 0.0078125 gives the 1280
        // points expected in both series.
        QCOMPARE(f.Edit9->text(), QStringLiteral("0,0078125"));
        QCOMPARE(f.Series1->Count(), std::int64_t{1280});
        QCOMPARE(f.Series2->Count(), std::int64_t{1280});
        const std::vector<ChartPoint> time = StoredPoints(*f.Series1);
        const std::vector<ChartPoint> phase = StoredPoints(*f.Series2);
        // The starting point is not stored: the first point is already one step on. Euler moves
        // the coordinate by the old velocity, which is 0, so it is still exactly 0, while the
        // velocity has become 0.0078125 × 2.943 = 0.0229921875.
        QVERIFY(time.front().x == 0.0078125 && time.front().y == 0);
        QVERIFY(phase.front().x == 0 && qAbs(phase.front().y - 0.0229921875) < 1e-16);
        // The comparisons are exact on purpose: the step is a power of two, so the time reaches 10
        // without rounding, and a reordering of the arithmetic that changes even the last bit of
        // the results fails here.
        QVERIFY(time.back().x == 10 && time.back().y == 0.94060627331208935);
        QVERIFY(phase.back().x == 0.94060627331208935 && phase.back().y == -0.094667925648960191);
        QCOMPARE(time.front().rgb, 0xFF0000u);
        QCOMPARE(phase.back().rgb, 0x0000FFu);
        for (int i = 0; i < kFieldCount; ++i) QCOMPARE(StoredValue(f, i), kDefaultValues[i]);
        QCOMPARE(f.Settings().Method, IntegrationMethod::Euler);
        QVERIFY(AnyLabelHas(*f.Chart1, ChartWidget::Axis::Left, u','));
    }

    void startWithRungeKutta() {
        ShownWindow w;
        w.form->RadioGroup1->SetItemIndex(1);
        w.Start();
        QVERIFY(w.errors.empty());
        QCOMPARE(w.form->Settings().Method, IntegrationMethod::RungeKutta4);
        // With the same tolerance this method accepts a much coarser step than Euler: 2 / 4 = 0.5,
        // hence 10 / 0.5 = 20 points.
        QCOMPARE(w.form->Edit9->text(), QStringLiteral("0,5"));
        QCOMPARE(w.form->Series1->Count(), std::int64_t{20});
        QCOMPARE(w.form->Series2->Count(), std::int64_t{20});
    }

    // A text that converts is stored; one that fails ends START at once: the
    // fields before it are stored, the ones after it are not read, and the
    // charts and the output field are untouched.
    void fieldConversion_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("value");
        // An empty message marks a row that must convert. In the rows with a message the last
        // column is not looked at.
        QTest::newRow("spaces around") << 0 << " 0,5 " << QString() << 0.5;
        QTest::newRow("separator alone") << 2 << "," << QString() << 0.0;
        QTest::newRow("exponent without digits") << 1 << "1e" << QString() << 1.0;
        QTest::newRow("below the double range") << 3 << "1E-400" << QString() << 0.0;
        QTest::newRow("other separator") << 0 << "0.5"
                                         << "'0.5' is not a valid floating point value." << 0.0;
        QTest::newRow("not a number") << 4 << "abc"
                                      << "'abc' is not a valid floating point value." << 0.0;
        QTest::newRow("beyond the double range") << 5 << "1E400"
                                                 << "Floating point overflow." << 0.0;
        QTest::newRow("empty") << 6 << ""
                               << "'' is not a valid floating point value." << 0.0;
    }
    void fieldConversion() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(double, value);
        ShownWindow w;
        MainWindow& f = *w.form;
        FieldInReadingOrder(f, field)->setText(text);
        w.Start();
        // `QVERIFY` and `QCOMPARE` return from the slot when they fail, and this branch returns by
        // itself, so the checks below run for failing texts only.
        if (message.isEmpty()) {
            QVERIFY(w.errors.empty());
            QCOMPARE(StoredValue(f, field), value);
            QVERIFY(f.Series1->Count() > 0);
            return;
        }
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(w.errors[0].Text, message);
        QCOMPARE(w.errors[0].Caption, QCoreApplication::applicationName());
        for (int i = 0; i < field; ++i) QCOMPARE(StoredValue(f, i), kDefaultValues[i]);
        // Fields never read still hold 0 rather than their defaults. With "abc" in field 4, fields
        // 0 to 3 hold 0.1, 1.3, 0 and 0, while 5 and 6 hold 0, not 10 and 2. The failing field
        // itself is not checked.
        for (int i = field + 1; i < kFieldCount; ++i) QCOMPARE(StoredValue(f, i), 0.0);
        QCOMPARE(f.Series1->Count(), std::int64_t{0});
        QVERIFY(f.Edit9->text().isEmpty());
    }

    // A fault in refinement leaves the previous curves and step in place.
    void refinementFailure_data() {
        QTest::addColumn<QString>("z0");
        QTest::addColumn<QString>("h");
        QTest::addColumn<QString>("tolerance");
        QTest::addColumn<QString>("message");
        // Floating-point arithmetic calls 0/0 an invalid operation and a nonzero number over 0 a
        // division by zero, so with h at 0 it is z0 that decides the message.
        QTest::newRow("h = 0, z = 0") << "0"
                                      << "0"
                                      << "0,1"
                                      << "Invalid floating point operation.";
        QTest::newRow("h = 0, z = 1") << "1"
                                      << "0"
                                      << "0,1"
                                      << "Floating point division by zero.";
        // The text "0" converts without error; the value is refused only afterwards, which is why
        // this row belongs here and not among the conversion failures.
        QTest::newRow("tolerance 0") << "0"
                                     << "2"
                                     << "0"
                                     << "Tolerance must be greater than 0.";
    }
    void refinementFailure() {
        QFETCH(QString, z0);
        QFETCH(QString, h);
        QFETCH(QString, tolerance);
        QFETCH(QString, message);
        ShownWindow w;
        MainWindow& f = *w.form;
        w.Start();
        // Taken after a good run and before the fields change, so the comparison at the end covers
        // the whole chart, axes and labels included, not just the point count.
        const QImage before = f.Chart1->grab().toImage();
        f.Edit3->setText(z0);
        f.Edit8->setText(h);
        f.Edit6->setText(tolerance);
        w.Start();
        // Exactly one error also shows that the first START, which drew the curves to be kept,
        // reported none.
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(w.errors[0].Text, message);
        QCOMPARE(f.Series1->Count(), std::int64_t{1280});
        QCOMPARE(f.Series2->Count(), std::int64_t{1280});
        QCOMPARE(f.Edit9->text(), QStringLiteral("0,0078125"));
        QCOMPARE(f.Chart1->grab().toImage(), before);
    }

    void newClearsOnlyTheCharts() {
        ShownWindow w;
        MainWindow& f = *w.form;
        w.Start();
        w.Click(f.Button3);
        QCOMPARE(f.Series1->Count(), std::int64_t{0});
        QCOMPARE(f.Series2->Count(), std::int64_t{0});
        QCOMPARE(f.Edit9->text(), QStringLiteral("0,0078125"));
        QCOMPARE(f.Edit1->text(), QStringLiteral("0,1"));
        w.Start();
        QCOMPARE(f.Series1->Count(), std::int64_t{1280});
    }

    // Times decrease, so each point of the time chart goes in front of the
    // earlier ones, while the phase portrait keeps the order of time.
    void negativeDuration() {
        ShownWindow w;
        MainWindow& f = *w.form;
        f.Edit7->setText("-10");
        w.Start();
        QVERIFY(w.errors.empty());
        const std::vector<ChartPoint> time = StoredPoints(*f.Series1);
        const std::vector<ChartPoint> phase = StoredPoints(*f.Series2);
        // With a single point the loop below would check nothing, and front and back would be the
        // same point.
        QVERIFY(time.size() > 1);
        for (std::size_t i = 1; i < time.size(); ++i) QVERIFY(time[i - 1].x < time[i].x);
        QVERIFY(time.front().x == -10);
        // The first step has the time nearest 0, the largest of the negative times, so it ends up
        // last in the time chart but first in the phase portrait. The two charts share the
        // coordinate: y in one, x in the other.
        QCOMPARE(time.back().y, phase.front().x);  // the first step
        QCOMPARE(time.front().y, phase.back().x);  // the last step
    }

    void startDrawsBothCurves() {
        ShownWindow w;
        MainWindow& f = *w.form;
        // Pixels already of the curve's colour before the run are counted first, so that only the
        // increase is credited to the curve.
        const int redBefore = PixelsLike(f.Chart1->grab().toImage(), IsRed);
        const int blueBefore = PixelsLike(f.Chart2->grab().toImage(), IsBlue);
        w.Start();
        QVERIFY(PixelsLike(f.Chart1->grab().toImage(), IsRed) > redBefore + 200);
        QVERIFY(PixelsLike(f.Chart2->grab().toImage(), IsBlue) > blueBefore + 200);
    }

    // EXIT and the close box both close the window, which then deletes itself
    // (the last window closed ends the program).
    void closing_data() {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("EXIT") << true;
        QTest::newRow("close box") << false;
    }
    void closing() {
        QFETCH(bool, byExit);
        ShownWindow w;
        if (byExit)
            w.Click(w.form->Button1);
        else
            QVERIFY(w.form->close());
        // The form can still be asked here because its deletion is only posted, not yet done.
        QVERIFY(!w.form->isVisible());
        // No event loop runs in the test at this point, so the posted deletion has to be delivered
        // by hand, with its event type named. The QPointer then becomes null, and the fixture's
        // destructor deletes a null pointer, which does nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.form.isNull());
    }
};

}  // namespace zevlon::test

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// below; without it the program does not link.
QTEST_MAIN(zevlon::test::WindowTest)
#include "window_test.moc"
