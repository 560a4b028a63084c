// The pass table's window as it follows a run: its view keeps the newest row
// in sight unless the user has scrolled away, the accepted row ends in view
// with its verdict, the numbers write their exponents as the window does,
// and it opens again where it was left.
#include <QApplication>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "numeric/number_text.h"
#include "study/pass_table_text.h"
#include "ui/study/pass_table_window.h"

namespace zevlon::test {
namespace {

// Euler-like passes: the ends converge by halving differences.
PassReport Report(int pass) {
    PassReport report;
    report.Pass = pass;
    report.StepCount = 10 << pass;
    report.End.Z = 1 + 1.0 / (1 << pass);
    if (pass > 0) report.Error = -1.0 / (2 << pass);
    return report;
}

bool InView(const QTableWidget& table, int row, int column) {
    const QRect cell = table.visualItemRect(table.item(row, column));
    return !cell.isEmpty() && table.viewport()->rect().contains(cell);
}

class SmallTable {
public:
    SmallTable() {
        window.resize(window.width(), 160);  // a few rows in sight
        window.Begin(RunSettings{.Duration = 10, .Tolerance = 1e-5}, ",");
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    void Add(int from, int to) {
        for (int pass = from; pass < to; ++pass) window.AddPass(Report(pass));
        QApplication::processEvents();
    }
    QTableWidget& table() { return window.Table(); }
    PassTableWindow window;
};

}  // namespace

class PassTableViewTest : public QObject {
    Q_OBJECT

private slots:
    void viewFollowsTheNewestRowUnlessScrolledAway() {
        SmallTable t;
        t.Add(0, 16);
        QVERIFY(!InView(t.table(), 0, 0));
        QVERIFY(InView(t.table(), 15, 0));
        t.table().verticalScrollBar()->setValue(0);
        t.Add(16, 18);
        QCOMPARE(t.table().verticalScrollBar()->value(), 0);
        QVERIFY(InView(t.table(), 0, 0));
    }

    // Whatever the user scrolled to, the run ends with the accepted row and
    // its verdict in view, none of it under a scroll bar; the window is as
    // wide as its columns.
    void acceptedRowEndsInView() {
        SmallTable t;
        t.Add(0, 18);
        t.table().verticalScrollBar()->setValue(0);
        t.window.MarkAccepted(10 << 17);
        QApplication::processEvents();
        QVERIFY(InView(t.table(), 17, 0));
        const int verdict = t.table().columnCount() - 1;
        QVERIFY(InView(t.table(), 17, verdict));
        QCOMPARE(t.table().item(17, verdict)->text(), QStringLiteral("принят"));
        QCOMPARE(t.table().horizontalScrollBar()->maximum(), 0);
    }

    // One exponent style in the window, the step field's; the copy keeps
    // the shortest text that reads back.
    void exponentsAsTheWindowWritesThem() {
        PassTable passes(RunSettings{.Duration = 10, .Tolerance = 1e-5});
        passes.Add(Report(0));
        PassReport report = Report(17);
        report.End.Z = 1.25e-20;
        report.Error = -6.560265059707415e-05;
        const PassTableRow& row = passes.Add(report);
        const QStringList shown = PassRowCells(row, ",");
        QCOMPARE(shown[2], QStringLiteral("7,62939453125E-6"));
        QCOMPARE(shown[3], QStringLiteral("1,25E-20"));
        QCOMPARE(shown[4], QStringLiteral("-6,56E-5"));
        for (const QString& cell : shown) QVERIFY2(!cell.contains('e'), qPrintable(cell));
        const std::string copied = study::TabSeparatedPassTable({.Passes = passes.Rows()});
        QVERIFY2(copied.find("\t-6.560265059707415e-05\t") != std::string::npos, copied.c_str());
    }

    // Read at a glance: estimates and true errors to 3 significant digits,
    // ratios, orders and effectivities to 4; z(T) and the extrapolation,
    // compared digit by digit, in full, as the copy has every number. The
    // rows' headers, which a screen reader reads, are the passes' numbers.
    // Long column headers take two lines, so rounded columns stay narrow.
    void cellsRoundedForReadingCopyInFull() {
        SmallTable t;
        const double ends[] = {0.8760078040217541, 0.8709437614052361, 0.8684768019573137};
        for (int pass = 0; pass < 3; ++pass) {
            PassReport report = Report(pass);
            report.End.Z = ends[pass];
            if (pass > 0) report.Error = ends[pass] - ends[pass - 1];
            t.window.AddPass(report);
        }
        t.window.SetReference(0.866007804021754, 40);
        const QStringList expected[] = {
            {"0", "10", "1", "0,8760078040217542", "", "", "", "", "-0,01", "", ""},
            {"1", "20", "0,5", "0,8709437614052361", "-0,00506", "506,4", "", "0,8658797187887181", "-0,00494", "1,026",
             "1,019"},
            {"2", "40", "0,25", "0,8684768019573137", "-0,00247", "246,7", "1,038", "0,8660098425093913", "-0,00247",
             "0,9992", "0,9994"},
        };
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(t.table().verticalHeaderItem(row)->text(), QString::number(row));
            for (int column = 0; column < expected[row].size(); ++column)
                QCOMPARE(t.table().item(row, column)->text(), expected[row][column]);
        }
        const QString copied = t.window.TabSeparatedText();
        for (const double full : {ends[1] - ends[0], ends[1], ends[1] + (ends[1] - ends[0])})
            QVERIFY2(
                copied.contains(QLatin1Char('\t') + QString::fromStdString(ShortestText(full)) + QLatin1Char('\t')),
                qPrintable(copied));
        QVERIFY(!t.table().accessibleName().isEmpty());
        // Long headers on two lines in the window, on one in the copy.
        QCOMPARE(t.table().horizontalHeaderItem(4)->text(), QStringLiteral("Оценка\nпогрешности"));
        QVERIFY(copied.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("\tОценка погрешности\t")));
    }

    // Wider than the screen's free area, the table opens with its first
    // columns in view, whatever the accepted row's verdict needs.
    void opensWithItsFirstColumnsInView() {
        SmallTable t;
        t.Add(0, 18);
        t.window.resize(300, t.window.height());
        t.window.MarkAccepted(10 << 17);
        QApplication::processEvents();
        QVERIFY(t.table().horizontalScrollBar()->maximum() > 0);
        QCOMPARE(t.table().horizontalScrollBar()->value(), 0);
        QVERIFY(InView(t.table(), 17, 0));
    }

    // Closed and opened again, the table is where the user left it.
    void reopensWhereItWasLeft() {
        QWidget form;
        form.setGeometry(235, 110, 841, 572);
        form.show();
        PassTableWindow window(&form);
        window.ShowBeside(form, QRect(235, 110, 370, 406));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.move(window.pos() + QPoint(40, 30));
        const QPoint left = window.pos();
        window.close();
        window.ShowBeside(form, QRect(235, 110, 370, 406));
        QCOMPARE(window.pos(), left);
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::PassTableViewTest)
#include "pass_table_view_test.moc"
