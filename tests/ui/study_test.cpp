// The study of the method in the real window, under a comma locale: the
// convergence window (Ctrl+G) fills with each START, and "Сравнить методы"
// runs the other method as the batch tool does.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "chart/chart_widget.h"
#include "svg_text.h"
#include "ui/charts/event_markers.h"
#include "ui/files/pictures.h"
#include "ui/files/result_commands.h"
#include "ui/form/command_registry.h"
#include "ui/form/method_selector.h"
#include "ui/study/convergence_window.h"
#include "ui/study/event_table_window.h"
#include "ui/study/study_commands.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

QByteArray RunTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(ZEVLON_RUN_PATH), arguments);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
    return tool.readAllStandardOutput();
}

// The CSV's lines of one method, split into cells.
QList<QStringList> RowsOf(const QString& csv, const QString& method) {
    QList<QStringList> rows;
    for (const QString& line : csv.split('\n', Qt::SkipEmptyParts))
        if (line.startsWith(method + ',')) rows << line.split(',');
    return rows;
}

// Answers every save dialog with one name.
class NamedPrompt : public SavePrompts {
public:
    explicit NamedPrompt(QString name) : name_(std::move(name)) {}
    QString AskSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return name_; }
    void ShowMessage(QWidget*, QMessageBox::Icon, const QString&) override {}

private:
    QString name_;
};

class StudyWindow : public ShownWindow {
public:
    StudyCommands& Study() { return form->Results().Study(); }
    ConvergenceWindow& Convergence() { return Study().Convergence(); }
    bool WaitForReference() {
        return QTest::qWaitFor([this] { return !Study().ReferencePending(); }, 60000);
    }
};

}  // namespace

class StudyTest : public QObject {
    Q_OBJECT

private slots:
    // Ctrl+G opens the chart; its points are the passes of the START, with
    // the true errors once the reference is there, on decade axes that take
    // in every step and the tolerance.
    void convergenceChartFollowsTheStart() {
        StudyWindow w;
        w.Start();
        QVERIFY(w.WaitForReference());
        QTest::keyClick(w.form, Qt::Key_G, Qt::ControlModifier);
        ConvergenceWindow& window = w.Convergence();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Сходимость"));
        const QList<QStringList> rows = RowsOf(window.PointsCsv(), "euler");
        QCOMPARE(rows.size(), 8);  // the opening pass and 20 ... 1280 steps
        QCOMPARE(rows.last()[2], QStringLiteral("1280"));
        QCOMPARE(rows.last()[5].toDouble(), 0.866007804021754 - 0.9406062733120893);
        QCOMPARE(rows.last()[6], QStringLiteral("-0.0918336983505258"));
        const AxisRange x = window.Chart().Range(ChartWidget::Axis::Bottom);
        QVERIFY(x.lo < std::log10(0.0078125) && x.hi > 0);  // h from 1/128 to 1
        const AxisRange y = window.Chart().Range(ChartWidget::Axis::Left);
        QVERIFY(y.lo < -1.1 && y.hi > 6.7);  // |e| from 0.0746 to 6e6
        QVERIFY(window.Chart().AxisTicks(ChartWidget::Axis::Bottom).front().label.startsWith("1E-"));
        // Its picture explains itself: the axes and every line and mark named.
        const QString words = SvgText(ChartSvg(window.Chart(), window.Chart().Title()));
        for (const char* text :
             {"h, с", "|e|, м", "|e| Эйлер", "|оценка Рунге|", "наклоны 1 и 4", "точность", "принятый проход"})
            QVERIFY2(words.contains(QString::fromUtf8(text)), text);
        // Pointed at, a mark names its pass.
        window.resize(720, 480);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect wall = window.Chart().PlotRect();
        const auto pixel = [&](double log10h, double log10e) {
            const AxisRange xr = window.Chart().Range(ChartWidget::Axis::Bottom);
            const AxisRange yr = window.Chart().Range(ChartWidget::Axis::Left);
            return QPoint(int(std::lround(wall.left() + (log10h - xr.lo) / (xr.hi - xr.lo) * (wall.width() - 1))),
                          int(std::lround(wall.bottom() - (log10e - yr.lo) / (yr.hi - yr.lo) * (wall.height() - 1))));
        };
        QTest::mouseMove(&window.Chart(),
                         pixel(std::log10(0.0078125), std::log10(0.9406062733120893 - 0.866007804021754)));
        QVERIFY2(window.Chart().PointerReadout().startsWith(QStringLiteral("проход 7 (Эйлер): N = 1280")),
                 qPrintable(window.Chart().PointerReadout()));

        // The next START starts the chart again.
        w.form->Edit7->setText(QStringLiteral("5"));
        w.Start();
        QVERIFY(w.WaitForReference());
        QVERIFY(RowsOf(window.PointsCsv(), "euler").last()[3] != QStringLiteral("0.0078125"));
    }

    // The other method's passes are those the batch tool prints for it, the
    // adaptive methods' runs too; a long comparison cancels like a START.
    void comparedMethodMatchesTheBatchTool() {
        StudyWindow w;
        w.Start();
        QVERIFY(w.WaitForReference());
        ConvergenceWindow& window = w.Convergence();
        window.show();
        const QList<QStringList> untimed = RowsOf(window.PointsCsv(), "euler");
        QTest::mouseClick(&window.CompareButton(), Qt::LeftButton);
        QVERIFY(window.Comparing());
        // Three more charts at their least sizes need more than this screen:
        // the window stays on it and its charts scroll.
        QVERIFY(window.screen()->availableGeometry().contains(window.frameGeometry()));
        QVERIFY(QTest::qWaitFor([&] { return !window.Comparing(); }, 60000));
        QCOMPARE(window.Status(), QStringLiteral("Метод Рунге-Кутта 4-го порядка: принят N = 20"));
        const QList<QStringList> rows = RowsOf(window.PointsCsv(), "rk4");
        QStringList passes;
        for (const QString& line : QString::fromUtf8(RunTool({"--method", "rk4", "--passes"})).split('\n'))
            if (line.startsWith("pass ")) passes << line;
        QCOMPARE(rows.size(), passes.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList printed = passes[i].split(' ');
            QCOMPARE(rows[i][2], printed[1]);
            QCOMPARE(rows[i][4], QString::number(4 * printed[1].toInt()));  // four evaluations a step
            QCOMPARE(rows[i][6], printed[3] == "-" ? QString() : printed[3]);
            QVERIFY(!rows[i][7].isEmpty());  // each pass timed
        }
        // The START's own passes timed as well, the rest of their cells as they were.
        const QList<QStringList> started = RowsOf(window.PointsCsv(), "euler");
        QCOMPARE(started.size(), untimed.size());
        for (int i = 0; i < started.size(); ++i) {
            QVERIFY2(started[i][7].toDouble() > 0, qPrintable(started[i].join(',')));
            QCOMPARE(started[i].mid(0, 7), untimed[i].mid(0, 7));
        }
        QVERIFY(window.CostChart().isVisible());

        // Every method is drawn: both refinements and the two adaptive
        // methods at their tolerances on the cost and time charts, and
        // Dormand–Prince's steps at the START's tolerance as dots on z(t),
        // each run the batch tool's.
        const auto valueOf = [](const QByteArray& output, const QString& key) {
            for (const QString& line : QString::fromUtf8(output).split('\n'))
                if (line.startsWith(key + ' ')) return line.mid(key.size() + 1);
            return QString();
        };
        const std::vector<MarkedLine>& cost = window.CostPicture().Lines;
        QCOMPARE(cost.size(), std::size_t{4});
        QCOMPARE(cost[2].Points.size(), std::size_t{10});  // dopri5 at 1E-2 ... 1E-11
        QCOMPARE(cost[3].Points.size(), std::size_t{12});  // taylor at 1E-2 ... 1E-13
        const QString evaluations =
            valueOf(RunTool({"--method", "dopri5", "--rtol", "1e-6", "--atol", "1e-6"}), "evaluations");
        QCOMPARE(cost[2].Points[4].x(), std::log10(evaluations.toDouble()));
        const std::vector<MarkedLine>& time = window.TimePicture().Lines;
        QCOMPARE(time.size(), std::size_t{4});
        for (const MarkedLine& line : time) QVERIFY(!line.Points.empty());
        QVERIFY(window.TimeChart().isVisible());

        const std::vector<MarkedLine>& dots = window.StepsPicture().Lines;
        QCOMPARE(dots.size(), std::size_t{1});
        const QByteArray atTolerance = RunTool({"--method", "dopri5", "--rtol", "0.1", "--atol", "0.1"});
        QCOMPARE(dots[0].Points.size(), std::size_t(valueOf(atTolerance, "steps").toInt() + 1));
        QCOMPARE(dots[0].Points.back(), QPointF(10, valueOf(atTolerance, "end_z").toDouble()));
        QVERIFY(window.StepsChart().isVisible());

        w.form->RadioGroup1->SetItemIndex(1);
        w.form->Edit6->setText(QStringLiteral("1E-12"));
        w.Start();
        QTest::mouseClick(&window.CompareButton(), Qt::LeftButton);
        QVERIFY(window.Comparing());
        // Three more charts at their least sizes need more than this screen:
        // the window stays on it and its charts scroll.
        QVERIFY(window.screen()->availableGeometry().contains(window.frameGeometry()));
        QTest::mouseClick(&window.CancelButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !window.Comparing(); }, 60000));
        QCOMPARE(window.Status(), QStringLiteral("Метод Эйлера: Отменено"));
    }

    // «События» from the command menu: the first apex in every pass of the
    // defaults, its true error falling pass by pass toward the reference's
    // time, which the table shows once it is found; its CSV has the same rows.
    void eventsTableFollowsTheFirstApexToTheReference() {
        StudyWindow w;
        w.Start();
        for (const FormCommand& command : w.form->Registry().Commands())
            if (command.Text == QStringLiteral("События")) command.Run();
        EventTableWindow& window = w.Study().Events();
        QVERIFY(window.isVisible());
        QVERIFY(
            QTest::qWaitFor([&] { return window.Caption() == QStringLiteral("Эталон событий: ряд Тейлора"); }, 60000));
        const QTableWidget& table = window.Table();
        QStringList apexPasses;
        std::vector<double> errors;
        int referenceRow = -1;
        for (int row = 0; row < table.rowCount(); ++row) {
            if (table.item(row, 0)->text() != QStringLiteral("вершина 1")) continue;
            apexPasses << table.item(row, 2)->text();
            if (table.item(row, 1)->text() == QStringLiteral("эталон")) referenceRow = row;
            if (!table.item(row, 8)->text().isEmpty())
                errors.push_back(std::fabs(table.item(row, 8)->text().replace(',', '.').toDouble()));
        }
        QCOMPARE(apexPasses, (QStringList{"10", "20", "40", "80", "160", "320", "640", "1280", ""}));
        QVERIFY(referenceRow >= 0);
        QCOMPARE(table.item(referenceRow, 3)->text(), QStringLiteral("1,4182091798055132"));
        QCOMPARE(table.item(referenceRow - 1, 3)->text(), QStringLiteral("1,4183150233061628"));
        QCOMPARE(errors.size(), std::size_t{8});
        for (std::size_t i = 2; i < errors.size(); ++i)
            QVERIFY2(errors[i] < errors[i - 1] / 1.5, qPrintable(QString::number(i)));
        // The chart below: the same errors against N, a decade a unit.
        const std::vector<QPointF>& drawn = window.ApexPicture().Lines.at(0).Points;
        QCOMPARE(drawn.size(), errors.size());
        QCOMPARE(drawn.back(), QPointF(std::log10(1280), std::log10(errors.back())));
        // «Сходимость» draws the same points beside its first chart, its picture named.
        ConvergenceWindow& convergence = w.Convergence();
        QCOMPARE(convergence.ApexPicture().Lines.at(0).Points, drawn);
        const QString words = SvgText(ChartSvg(convergence.ApexChart(), convergence.ApexChart().Title()));
        for (const char* text : {"N, шагов", "|Δt|, с", "|t − t эталона| первой вершины", "наклоны -1 и -4"})
            QVERIFY2(words.contains(QString::fromUtf8(text)), text);

        const QString path = QDir::temp().filePath(QStringLiteral("zevlon-events-test.csv"));
        QFile::remove(path);
        window.SetPrompts(std::make_unique<NamedPrompt>(path));
        window.SaveCsv();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(file.readAll());
        QVERIFY(csv.startsWith(QStringLiteral("Событие,Проход,N,t,z,v,")));
        QVERIFY(csv.contains(QStringLiteral("\nвершина 1,7,1280,1.4183150233061628,")));
        QVERIFY(csv.contains(QStringLiteral("\nвершина 1,эталон,,1.4182091798055132,")));
        QCOMPARE(csv, window.TabSeparatedText().replace('\t', ','));

        // Both charts mark the accepted pass's turning points; NEW takes them away.
        const std::vector<OverlayMarker> marks = w.Study().Markers().TimeMarkers();
        QCOMPARE(marks.size(), std::size_t{7});
        QCOMPARE(marks[0].at.x, 1.4183150233061628);
        QCOMPARE(marks[0].at.y, 1.0740463972790724);
        QCOMPARE(marks[0].readout, QStringLiteral("вершина 1: t = 1,4183150233061628, z = 1,0740463972790724"));
        QCOMPARE(marks[1].readout.left(17), QStringLiteral("нижняя точка 1: t"));
        w.Click(w.form->Button3);
        QVERIFY(w.Study().Markers().TimeMarkers().empty());
    }

    // A level in the field: the next START finds its crossings in every
    // pass, as the batch tool's --events --level does, converging to the
    // reference's, and marks them. An unreadable entry is named beside the
    // field and asks for no level; the START runs without a message box.
    void levelCrossingsFollowTheStartToTheReference() {
        StudyWindow w;
        EventTableWindow& window = w.Study().Events();
        window.LevelsField().setText(QStringLiteral("1,0;"));
        w.Start();
        QVERIFY(
            QTest::qWaitFor([&] { return window.Caption() == QStringLiteral("Эталон событий: ряд Тейлора"); }, 60000));
        QCOMPARE(window.Levels(), std::vector<double>{1});
        const QStringList batch =
            QString::fromUtf8(RunTool({"--events", "--level", "1", "--study"})).split('\n', Qt::SkipEmptyParts);
        const QStringList shown = window.TabSeparatedText().split('\n', Qt::SkipEmptyParts);
        QStringList crossings;
        for (const QString& line : batch)
            if (line.startsWith(QStringLiteral("z = 1 в"))) crossings << line;
        QVERIFY(crossings.size() > 9);
        for (const QString& line : crossings) QVERIFY2(shown.contains(line), qPrintable(line));
        QVERIFY(
            crossings.contains(QStringLiteral("z = 1 вверх 1\tэталон\t\t1.1913628268096434\t1\t0.5103616008232502"
                                              "\t\t\t\t\t")));
        // A hidden table is filled once it is shown.
        window.show();
        QCoreApplication::processEvents();
        const QTableWidget& table = window.Table();
        std::vector<double> errors;
        for (int row = 0; row < table.rowCount(); ++row)
            if (table.item(row, 0)->text() == QStringLiteral("z = 1 вверх 1") && !table.item(row, 8)->text().isEmpty())
                errors.push_back(std::fabs(table.item(row, 8)->text().replace(',', '.').toDouble()));
        QCOMPARE(errors.size(), std::size_t{8});
        for (std::size_t i = 5; i < errors.size(); ++i)
            QVERIFY2(errors[i] < errors[i - 1] / 1.5, qPrintable(QString::number(i)));
        const std::vector<OverlayMarker> marks = w.Study().Markers().TimeMarkers();
        QCOMPARE(marks.size(), std::size_t{11});
        QCOMPARE(marks[0].at.x, 1.169744436079369);
        QCOMPARE(marks[0].readout, QStringLiteral("z = 1 вверх 1: t = 1,169744436079369, v = 0,5683133465772713"));
        QCOMPARE(marks[2].readout.left(13), QStringLiteral("z = 1 вниз 1:"));

        window.LevelsField().setText(QStringLiteral("1; x"));
        w.Start();
        QVERIFY(window.Levels().empty());
        QCOMPARE(window.LevelsProblem(), QStringLiteral("не учтены: 'x' is not a valid floating point value."));
        QVERIFY(w.errors.empty());
        QCOMPARE(w.Study().Markers().TimeMarkers().size(), std::size_t{7});
        QVERIFY(!window.TabSeparatedText().contains(QStringLiteral("z = 1")));
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::StudyTest)
#include "study_test.moc"
