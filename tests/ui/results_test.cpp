// What leaves the window, under a comma locale: the pass table, its copy, the
// pictures and the points, compared with the batch tool for the same inputs;
// and the two mended faults of START (the focus and Edit9's view).
#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "numeric/number_text.h"
#include "simulation/pass_table.h"
#include "simulation/run.h"
#include "ui/charts/plane_aids.h"
#include "ui/files/result_commands.h"
#include "ui/form/command_registry.h"
#include "ui/form/form_fields.h"
#include "ui/form/method_selector.h"
#include "ui/study/pass_table_window.h"
#include "ui/study/study_commands.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

// The files the process holds open, as /proc names them.
QStringList OpenFiles() {
    QStringList files;
    for (const QString& descriptor :
         QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t size = readlink(qPrintable("/proc/self/fd/" + descriptor), target, sizeof target);
        if (size > 0) files << QString::fromLocal8Bit(target, size);
    }
    return files;
}

struct ShownMessage {
    QMessageBox::Icon Icon;
    QString Text;
    QStringList OpenFiles;  // while the message was shown
};

// Answers each file dialog with the next name given and keeps the messages.
class ScriptedPrompts : public SavePrompts {
public:
    ScriptedPrompts(std::deque<QString>& names, std::vector<ShownMessage>& messages, QStringList& defaults)
        : names_(names), messages_(messages), defaults_(defaults) {}
    QString AskSaveFileName(QWidget*, const QString&, const QString& defaultName, const QString&) override {
        defaults_ << defaultName;
        if (names_.empty()) return {};
        QString name = names_.front();
        names_.pop_front();
        return name;
    }
    void ShowMessage(QWidget*, QMessageBox::Icon icon, const QString& text) override {
        messages_.push_back({icon, text, OpenFiles()});
    }

private:
    std::deque<QString>& names_;
    std::vector<ShownMessage>& messages_;
    QStringList& defaults_;
};

class ResultsWindow : public ShownWindow {
public:
    ResultsWindow() {
        form->Results().SetPrompts(std::make_unique<ScriptedPrompts>(names, messages, defaultNames));
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    ResultCommands& Results() { return form->Results(); }
    PassTableWindow& Table() { return Results().PassTable(); }
    // Ctrl+key where the focus is, as a user presses it. Where no window is
    // active (the progress dialog of a slow run came and went: there is no
    // window manager to hand the activation back), the form is made active
    // first, as a window manager would, or the form's shortcuts would not
    // hear the key.
    void Key(Qt::Key key) {
        if (!QApplication::activeWindow()) {
            QApplication::setActiveWindow(form);
            (void)QTest::qWaitForWindowActive(form);
        }
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form.data(), key, Qt::ControlModifier);
    }
    // The reference of the last START, computed beside it, is in the table.
    bool WaitForReference() {
        return QTest::qWaitFor([this] { return !Results().Study().ReferencePending(); }, 60000);
    }
    void Export(const QString& name) {
        names.push_back(name);
        Key(Qt::Key_E);
        (void)QTest::qWaitFor([this] { return !Results().Exporting(); }, 60000);
    }

    std::deque<QString> names;
    std::vector<ShownMessage> messages;
    QStringList defaultNames;
};

// The inputs of a run, as the window's fields and as the batch tool's options.
struct Inputs {
    const char* Duration;
    const char* Tolerance;
    bool RungeKutta;
    QStringList ToolArguments() const {
        return {"--duration", QString(Duration).replace(',', '.'), "--tolerance", QString(Tolerance).replace(',', '.'),
                "--method",   RungeKutta ? "rk4" : "euler"};
    }
};

// Into the fields that take the batch tool's --duration and --tolerance.
void Enter(MainWindow& form, const Inputs& inputs) {
    FieldIn(form, *FindInputField("duration")).setText(inputs.Duration);
    FieldIn(form, *FindInputField("tolerance")).setText(inputs.Tolerance);
    form.RadioGroup1->SetItemIndex(inputs.RungeKutta ? 1 : 0);
}

QByteArray RunTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(ZEVLON_RUN_PATH), arguments);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
    return tool.readAllStandardOutput();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The passes RefineStepCount reports for the window's stored inputs.
std::vector<PassReport> ReportedPasses(const MainWindow& form) {
    struct Recorder : RunObserver {
        std::vector<PassReport> passes;
        void OnPassFinished(const PassReport& report) override { passes.push_back(report); }
    } recorder;
    RefineStepCount(form.Params(), form.Settings(), &recorder);
    return recorder.passes;
}

QStringList TableRow(const QTableWidget& table, int row) {
    QStringList cells;
    for (int column = 0; column < table.columnCount(); ++column)
        cells << (table.item(row, column) ? table.item(row, column)->text() : QString());
    return cells;
}

int CloseToEachOther(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            count += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) < 48;
        }
    return count;
}

int BluePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.blue() > 150 && c.red() < 120 && c.green() < 120;
        }
    return count;
}

int PixelsOtherThan(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != colour;
    return count;
}

// What a poppler tool prints to standard output; empty when it fails.
QString Poppler(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QStringLiteral("failed: ") + program;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

const Inputs kEuler{.Duration = "10", .Tolerance = "0,1", .RungeKutta = false};
const Inputs kRungeKuttaBackwards{.Duration = "-10", .Tolerance = "0,000001", .RungeKutta = true};

// How many significant digits a cell's number shows.
int SignificantDigits(const QString& cell) {
    QString mantissa = cell.section(QLatin1Char('E'), 0, 0);
    mantissa.remove(QLatin1Char('-')).remove(QLatin1Char(','));
    while (mantissa.startsWith(QLatin1Char('0'))) mantissa.remove(0, 1);
    return int(mantissa.size());
}

}  // namespace

class ResultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QFileInfo(QStringLiteral(ZEVLON_RUN_PATH)).isExecutable()); }

    // A START by keyboard leaves the focus on START and every field as it was,
    // even when Space is pressed again during the run; Edit9 shows its start.
    void startByKeyboardKeepsFocusAndFields() {
        ResultsWindow w;
        MainWindow& f = *w.form;
        f.Edit6->setText(QStringLiteral("0,0001"));  // a run long enough to press a key during it
        const QList<QLineEdit*> fields = f.findChildren<QLineEdit*>();
        QStringList texts;
        for (QLineEdit* field : fields) texts << field->text();
        f.Button2->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.Button2, Qt::Key_Space);
        QVERIFY(f.RunInProgress());
        QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        // A digit typed during the run reaches no field. (Space would press
        // the progress dialog's cancel button once the dialog shows.)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        w.WaitForRun();
        // The window's own focus: the progress dialog, if the run lasted long
        // enough to show it, may have taken the activation with it.
        QCOMPARE(f.focusWidget(), f.Button2);
        for (int i = 0; i < fields.size(); ++i) {
            QVERIFY(!fields[i]->hasSelectedText());
            if (fields[i] != f.Edit9) QCOMPARE(fields[i]->text(), texts[i]);
        }
        QVERIFY(f.Edit9->text().size() > 10);
        QCOMPARE(f.Edit9->cursorPosition(), 0);
    }

    // A click can reach the window while another one is active (or with no
    // window manager to activate it): the focus the window keeps for its
    // activation stays on START too.
    void startClickedInAnInactiveWindowKeepsItsFocus() {
        ResultsWindow w;
        MainWindow& f = *w.form;
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!f.isActiveWindow());
        QTest::mouseClick(f.Button2, Qt::LeftButton);
        QVERIFY(!qobject_cast<QLineEdit*>(f.focusWidget()));
        w.WaitForRun();
        QCOMPARE(f.focusWidget(), f.Button2);
        QVERIFY(!f.Edit6->hasSelectedText());
    }

    // Every pass RefineStepCount makes, in order, the accepted one marked;
    // Over T = 100 Runge's rule accepts N = 160 though its true error is
    // ten times the tolerance: the line under the table says so, and goes
    // with the next START, whose estimate is honest.
    void fooledEstimateIsSaidUnderTheTable() {
        ResultsWindow w;
        Enter(*w.form, {.Duration = "100", .Tolerance = "0,0001", .RungeKutta = true});
        w.Start();
        QVERIFY(w.WaitForReference());
        const QTableWidget& table = w.Table().Table();
        const QStringList accepted = TableRow(table, table.rowCount() - 1);
        QCOMPARE(accepted[1], QStringLiteral("160"));
        QCOMPARE(accepted[11], QStringLiteral("принят"));
        QCOMPARE(w.Table().FooledWarning(),
                 QStringLiteral("Принят проход N = 160, но истинная погрешность 5,7E-4 больше допуска 1E-4: "
                                "оценка Рунге обманулась"));
        Enter(*w.form, kEuler);
        w.Start();
        QVERIFY(w.WaitForReference());
        QCOMPARE(w.Table().FooledWarning(), QString());
    }

    // Ctrl+R writes one PDF: its text (as pdftotext reads it) holds the
    // inputs, the reference, every pass and the fooled estimate's warning,
    // its fonts are embedded, and its pages render to something.
    void reportHoldsTheRunAndItsPictures() {
        QTemporaryDir folder;
        ResultsWindow w;
        w.Start();
        QVERIFY(w.WaitForReference());
        const QString report = folder.filePath("report.pdf");
        w.names = {report};
        w.Key(Qt::Key_R);
        QCOMPARE(w.defaultNames.value(0), QStringLiteral("zevlon-euler-1280.pdf"));
        QVERIFY(w.messages.empty());
        const QString text = Poppler("pdftotext", {"-layout", report, "-"});
        for (const char* line : {"Сопротивление k: 0,1", "Относительная плотность ρ: 1,3", "Точность ε, м: 0,1",
                                 "Время моделирования T, с: 10", "Метод: Эйлера", "Эталон z(T) = 0,866007804021754",
                                 "Принятый шаг 0,0078125 с, N = 1280"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);
        const std::vector<PassReport> passes = ReportedPasses(*w.form);
        PassTable table(w.form->Settings());
        for (const PassReport& pass : passes) {
            const PassTableRow& row = table.Add(pass);
            const QString endZ = QString::fromStdString(ShortestText(row.EndZ)).replace('.', ',');
            const QRegularExpression line(
                QStringLiteral("^ *%1 +%2 .*%3").arg(row.Pass).arg(row.StepCount).arg(QRegularExpression::escape(endZ)),
                QRegularExpression::MultilineOption);
            QVERIFY2(line.match(text).hasMatch(), qPrintable(endZ));
        }
        QVERIFY(!text.contains(QStringLiteral("обманулась")));
        QVERIFY(
            !Poppler("pdffonts", {report}).contains(QRegularExpression(QStringLiteral(" no +(yes|no) +(yes|no) "))));
        QVERIFY(Poppler("pdftoppm", {"-r", "20", "-png", report, folder.filePath("page")}).isEmpty());
        const QStringList pages = QDir(folder.path()).entryList({"page*.png"});
        QCOMPARE(pages.size(), 3);  // the text, the two charts, the convergence chart
        for (const QString& page : pages) {
            const QImage image(folder.filePath(page));
            QVERIFY2(!image.isNull() && PixelsOtherThan(image, qRgb(255, 255, 255)) > 100, qPrintable(page));
        }

        Enter(*w.form, {.Duration = "100", .Tolerance = "0,0001", .RungeKutta = true});
        w.Start();
        QVERIFY(w.WaitForReference());
        w.names = {report};
        w.Key(Qt::Key_R);
        QVERIFY(Poppler("pdftotext", {report, "-"})
                    .simplified()
                    .contains(QStringLiteral("Принят проход N = 160, но истинная погрешность 5,7E-4 больше допуска "
                                             "1E-4: оценка Рунге обманулась")));
    }

    // Euler's observed order tends to 1 and Runge-Kutta's to 4, in the
    // differences and in the true errors against the reference.
    void tableRowsFollowTheRefinement_data() {
        QTest::addColumn<bool>("rungeKutta");
        QTest::addColumn<double>("order");
        QTest::addColumn<double>("trueOrder");  // Runge-Kutta's is not yet near 4 at its accepted 320 steps
        QTest::newRow("Euler") << false << 1.0 << 1.02;
        QTest::newRow("Runge-Kutta") << true << 4.0 << 3.08;
    }
    void tableRowsFollowTheRefinement() {
        QFETCH(bool, rungeKutta);
        QFETCH(double, order);
        QFETCH(double, trueOrder);
        ResultsWindow w;
        Enter(*w.form, {.Duration = "10", .Tolerance = rungeKutta ? "0,0000001" : "0,01", .RungeKutta = rungeKutta});
        w.Start();
        const std::vector<PassReport> passes = ReportedPasses(*w.form);
        const QTableWidget& table = w.Table().Table();
        QCOMPARE(table.rowCount(), int(passes.size()));
        QVERIFY(w.WaitForReference());
        QCOMPARE(w.Table().ReferenceCaption().left(32), QStringLiteral("Эталон z(T) = 0,866007804021754 "));
        PassTable expected(w.form->Settings());
        for (std::size_t i = 0; i < passes.size(); ++i) {
            const QStringList cells = TableRow(table, int(i));
            const PassTableRow& row = expected.Add(passes[i]);
            QCOMPARE(cells.mid(0, 8), PassRowCells(row, ","));
            // The true error, to three significant digits.
            const double trueError = 0.866007804021754 - row.EndZ;
            QVERIFY2(std::fabs(QLocale(QLocale::Russian).toDouble(cells[8]) - trueError) <= 5e-3 * std::fabs(trueError),
                     qPrintable(cells[8]));
            QVERIFY2(SignificantDigits(cells[8]) <= 3, qPrintable(cells[8]));
            const bool accepted = i + 1 == passes.size();
            QCOMPARE(cells[11], accepted ? QStringLiteral("принят") : QString());
            QCOMPARE(table.item(int(i), 0)->font().bold(), accepted);
        }
        const QString shownOrder = TableRow(table, table.rowCount() - 1)[10];
        QVERIFY2(std::fabs(QLocale(QLocale::Russian).toDouble(shownOrder) - trueOrder) < 0.01, qPrintable(shownOrder));
        QCOMPARE(TableRow(table, 0)[2], QStringLiteral("1"));  // ten steps over 10
        QVERIFY(TableRow(table, 0)[4].isEmpty());
        const double last = expected.Rows().back().ObservedOrder.value();
        QVERIFY2(std::fabs(last - order) < 0.1, qPrintable(QString::number(last)));
        QCOMPARE(QString::fromStdString(FloatToText(expected.Rows().back().Step, ',')), w.form->Edit9->text());
    }

    // The table fills while the run goes on; a cancel keeps the passes done
    // and says so; a failure says why; a field that does not read changes nothing.
    void tableEndsWithCancelOrFailure() {
        ResultsWindow w;
        MainWindow& f = *w.form;
        const QTableWidget& table = w.Table().Table();
        f.Edit6->setText(QStringLiteral("0,0000000001"));
        w.Click(f.Button2);
        QVERIFY(QTest::qWaitFor([&] { return table.rowCount() >= 4; }, 60000));
        QVERIFY(f.RunInProgress());
        f.CancelRun();
        w.WaitForRun();
        const int done = table.rowCount() - 1;
        QVERIFY(done >= 4);
        QCOMPARE(table.item(done, 0)->text(), QStringLiteral("Отменено"));
        QCOMPARE(table.item(done - 1, 1)->text(), QString::number(10 << (done - 1)));

        f.Edit6->setText(QStringLiteral("0,1"));
        f.Edit8->setText(QStringLiteral("0"));
        f.Edit3->setText(QStringLiteral("1"));
        w.Start();
        // The opening pass's fault has a row of its own; the first compared
        // pass's fault ends the run.
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.item(0, 3)->text(), QStringLiteral("Floating point division by zero."));
        QCOMPARE(table.item(1, 0)->text(), QStringLiteral("Floating point division by zero."));
        QCOMPARE(w.errors.size(), std::size_t{1});

        f.Edit8->setText(QStringLiteral("2"));
        f.Edit3->setText(QStringLiteral("0"));
        w.Start();
        const QString before = w.Table().TabSeparatedText();
        f.Edit1->setText(QStringLiteral("x"));
        w.Start();
        QCOMPARE(w.errors.size(), std::size_t{2});
        QCOMPARE(w.Table().TabSeparatedText(), before);
    }

    // Ctrl+T opens the table, Ctrl+C in it copies what the batch tool's
    // --passes prints for the same inputs, and the whole table as its
    // --study prints it; Escape closes it.
    void copiedTableMatchesTheBatchTool_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("Euler") << 0;
        QTest::newRow("Runge-Kutta backwards") << 1;
    }
    void copiedTableMatchesTheBatchTool() {
        QFETCH(int, which);
        const Inputs& inputs = which == 0 ? kEuler : kRungeKuttaBackwards;
        ResultsWindow w;
        Enter(*w.form, inputs);
        w.Start();
        QVERIFY(w.WaitForReference());
        w.Key(Qt::Key_T);
        PassTableWindow& window = w.Table();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Проходы"));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QApplication::clipboard()->clear();
        QTest::keyClick(&window.Table(), Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);

        const QStringList tool = QString::fromUtf8(RunTool(inputs.ToolArguments() << "--passes")).split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("Проход\tN\tШаг\tz(T)\tОценка погрешности\t|оценка| / точность\t"
                                                "Порядок\tЭкстраполяция\tИстинная погрешность\t"
                                                "Оценка / погрешность\tИстинный порядок\tИтог"));
        const QString study = QString::fromUtf8(RunTool(inputs.ToolArguments() << "--study"));
        QCOMPARE(QApplication::clipboard()->text(), study.mid(study.indexOf(QStringLiteral("Проход\t"))));
        int rows = 0;
        for (const QString& line : tool) {
            if (!line.startsWith(QStringLiteral("pass "))) continue;
            const QStringList printed = line.split(' ');
            const QStringList copied = lines.value(++rows).split('\t');
            QCOMPARE(copied.value(1), printed[1]);
            QCOMPARE(copied.value(3), printed[2]);
            QCOMPARE(copied.value(4), printed[3] == "-" ? QString() : printed[3]);
            for (int column = 2; column < 8; ++column) {
                bool isNumber = copied.value(column).isEmpty();
                if (!isNumber) QLocale::c().toDouble(copied[column], &isNumber);
                QVERIFY2(isNumber, qPrintable(copied.value(column)));
            }
        }
        QVERIFY(rows >= 2);
        QCOMPARE(lines.size(), rows + 2);
        QVERIFY(lines[rows].endsWith(QStringLiteral("\tпринят")));
        QVERIFY(lines.last().startsWith(QStringLiteral("Эталон z(T)\t")));

        QTest::keyClick(&window.Table(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // Ctrl+E writes what the batch tool's --points writes, byte for byte.
    void exportedPointsMatchTheBatchTool_data() { copiedTableMatchesTheBatchTool_data(); }
    void exportedPointsMatchTheBatchTool() {
        QFETCH(int, which);
        const Inputs& inputs = which == 0 ? kEuler : kRungeKuttaBackwards;
        QTemporaryDir folder;
        ResultsWindow w;
        Enter(*w.form, inputs);
        w.Start();
        // Under X11 a field takes Ctrl+E as the end of its line; the export wins there too.
        w.form->Edit7->setFocus();
        w.Export(folder.filePath("window.csv"));
        QVERIFY(w.messages.empty());
        const QTableWidget& table = w.Table().Table();
        QCOMPARE(w.defaultNames.value(0), QStringLiteral("zevlon-%1-%2.csv")
                                              .arg(which == 0 ? "euler" : "rk4")
                                              .arg(table.item(table.rowCount() - 1, 1)->text()));
        (void)RunTool(inputs.ToolArguments() << "--points" << folder.filePath("tool.csv"));
        const QByteArray tool = ReadAll(folder.filePath("tool.csv"));
        QVERIFY(tool.startsWith("t,z,v\n"));
        QCOMPARE(ReadAll(folder.filePath("window.csv")), tool);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);

        // With E(t) shown the file has the energy column, as the tool's --energy.
        w.form->Aids().ChooseQuantity(TimeQuantity::Energy);
        w.WaitForRun();
        w.Export(folder.filePath("window-e.csv"));
        (void)RunTool(inputs.ToolArguments() << "--energy"
                                             << "--points" << folder.filePath("tool-e.csv"));
        const QByteArray toolEnergy = ReadAll(folder.filePath("tool-e.csv"));
        QVERIFY(toolEnergy.startsWith("t,z,v,E\n"));
        QCOMPARE(ReadAll(folder.filePath("window-e.csv")), toolEnergy);
    }

    // A cancelled export and one whose target cannot be written leave no
    // file behind and an existing file as it was; without points there is
    // nothing to save.
    void failedExportsLeaveNoFile() {
        QTemporaryDir folder;
        const QString existing = folder.filePath("kept.csv");
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
        file.close();
        ResultsWindow w;
        w.Export(existing);
        QCOMPARE(w.messages.size(), std::size_t{1});
        QCOMPARE(w.messages[0].Icon, QMessageBox::Information);
        QCOMPARE(w.names.size(), std::size_t{1});  // no dialog was shown
        w.names.clear();

        w.form->Edit6->setText(QStringLiteral("0,0001"));
        w.Start();
        w.names.push_back(existing);
        w.Key(Qt::Key_E);
        w.form->CancelRun();
        QVERIFY(QTest::qWaitFor([&] { return !w.Results().Exporting(); }, 60000));
        QCOMPARE(w.messages.size(), std::size_t{1});

        QVERIFY(QDir(folder.path()).mkdir("folder.csv"));
        w.Export(folder.filePath("folder.csv"));
        QCOMPARE(w.messages.size(), std::size_t{2});
        QCOMPARE(w.messages[1].Icon, QMessageBox::Critical);
        QVERIFY(w.messages[1].Text.contains(folder.filePath("folder.csv")));

        QCOMPARE(ReadAll(existing), QByteArray("kept\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"kept.csv"});
        QVERIFY(QFileInfo(folder.filePath("folder.csv")).isDir());

        w.Click(w.form->Button3);
        w.Export(existing);
        QCOMPARE(w.messages.size(), std::size_t{3});
        QCOMPARE(w.messages[2].Icon, QMessageBox::Information);
    }

    // An export onto a disk that fills says why in the system's words, and
    // what it had written is gone (its space free again) before the
    // message shows; the file that was there stays as it was.
    void fullDiskShowsTheSystemsReason() {
        const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
        ResultsWindow w;
        w.Start();
        w.Export(QStringLiteral("/dev/full"));
        QCOMPARE(w.messages.size(), std::size_t{1});
        QCOMPARE(w.messages[0].Icon, QMessageBox::Critical);
        QVERIFY2(w.messages[0].Text.endsWith(QStringLiteral("«/dev/full»: ") + noSpace),
                 qPrintable(w.messages[0].Text));

        QTemporaryDir folder;
        if (geteuid() != 0 ||
            std::system(qPrintable("mount -t tmpfs -o size=16k zevlon-test " + folder.path() + " 2>/dev/null")) != 0) {
            QSKIP("cannot mount a small tmpfs here (needs root outside a container)");
        }
        const QString kept = folder.filePath("kept.csv");
        QFile old(kept);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept\n");
        old.close();
        w.Export(kept);
        const ShownMessage shown = w.messages.back();
        const QByteArray left = ReadAll(kept);
        const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        (void)std::system(qPrintable("umount " + folder.path()));
        QCOMPARE(left, QByteArray("kept\n"));
        QCOMPARE(files, QStringList{"kept.csv"});
        QCOMPARE(w.messages.size(), std::size_t{2});
        QVERIFY2(shown.Text.endsWith(noSpace), qPrintable(shown.Text));
        for (const QString& file : shown.OpenFiles) QVERIFY2(!file.startsWith(folder.path()), qPrintable(file));
    }

    // A right click opens the chart's menu; its pictures are the chart as
    // drawn (PNG) and a vector drawing of it (SVG), each with the axes'
    // titles around the panel: a band left of it and one below; Ctrl+S
    // saves the window.
    void picturesAreWhatTheWindowShows() {
        QTemporaryDir folder;
        ResultsWindow w;
        w.Start();
        ChartWidget& chart = *w.form->Chart2;
        QTest::mouseClick(&chart, Qt::RightButton, Qt::NoModifier, chart.PlotRect().center());
        QVERIFY(QTest::qWaitFor([&] { return w.form->Registry().OpenMenu() != nullptr; }));
        QMenu& menu = *w.form->Registry().OpenMenu();
        QVERIFY(QTest::qWaitFor([&] { return menu.isVisible(); }));
        QCOMPARE(menu.actions()[0]->text(), QStringLiteral("Копировать изображение"));
        QCOMPARE(menu.actions()[1]->text(), QStringLiteral("Сохранить изображение…"));
        const QList<QAction*> items = menu.actions();
        // As drawn without the focus frame, which only the screen shows.
        chart.clearFocus();
        const QImage drawn = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);

        // A menu's items run once its own event handling is over.
        items[0]->trigger();
        QCoreApplication::processEvents();
        const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        const int band = copied.width() - chart.width();
        QVERIFY(band > 0 && copied.height() > chart.height());
        const QRect panel(QPoint(band, 0), chart.size());
        QCOMPARE(copied.copy(panel), drawn);
        w.names = {folder.filePath("chart.png"), folder.filePath("chart.svg")};
        items[1]->trigger();
        items[1]->trigger();
        QCoreApplication::processEvents();
        menu.hide();
        QCOMPARE(w.defaultNames.value(0), QStringLiteral("zevlon-euler-1280-phase.png"));
        QCOMPARE(QImage(folder.filePath("chart.png")).convertToFormat(QImage::Format_RGB32), copied);
        QSvgRenderer svg(folder.filePath("chart.svg"));
        QVERIFY(svg.isValid());
        QCOMPARE(svg.viewBox(), QRect(QPoint(0, 0), copied.size()));
        QImage whole(copied.size(), QImage::Format_RGB32);
        QPainter painter(&whole);
        svg.render(&painter);
        painter.end();
        const QImage vector = whole.copy(panel);
        // Drawn alike, but for the smoothing of lines and text, which a
        // view from further away evens out.
        const QSize far = chart.size() / 4;
        const auto seenFromFar = [&](const QImage& image) {
            return image.scaled(far, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        const int close = CloseToEachOther(seenFromFar(vector), seenFromFar(drawn));
        QVERIFY2(close > 0.95 * far.width() * far.height(), qPrintable(QString::number(close)));
        // The curve is in it, not only the background.
        QVERIFY2(BluePixels(vector) > BluePixels(drawn) / 2,
                 qPrintable(QString("%1 %2").arg(BluePixels(vector)).arg(BluePixels(drawn))));

        w.names = {folder.filePath("window.png")};
        w.Key(Qt::Key_S);
        QCOMPARE(QImage(folder.filePath("window.png")).convertToFormat(QImage::Format_RGB32),
                 w.form->grab().toImage().convertToFormat(QImage::Format_RGB32));
        QVERIFY(w.messages.empty());
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::ResultsTest)
#include "results_test.moc"
