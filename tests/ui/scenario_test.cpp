// Scenario files in the window: saved from the fields as typed, opened into
// them in another locale as the file writes them, so that START computes
// what the batch tool does, given on the command line, and refused at once
// when they are not regular files.
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

#include "chart/line_series.h"
#include "ui/files/result_commands.h"
#include "ui/files/scenario_commands.h"
#include "ui/files/stale_display.h"
#include "ui/form/command_registry.h"
#include "ui/form/method_selector.h"
#include "ui/study/pass_table_window.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

// Answers each file dialog with the next name given, and counts the questions.
class ScriptedScenarioPrompts : public ScenarioPrompts {
public:
    ScriptedScenarioPrompts(std::deque<QString>& names, int& asked) : names_(names), asked_(asked) {}
    QString AskOpenFileName(QWidget*, const QString&, const QString&) override { return Next(); }
    QString AskSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return Next(); }

private:
    QString Next() {
        ++asked_;
        if (names_.empty()) return {};
        QString name = names_.front();
        names_.pop_front();
        return name;
    }
    std::deque<QString>& names_;
    int& asked_;
};

class ScenarioWindow : public ShownWindow {
public:
    explicit ScenarioWindow(const char* separator) {
        form->SetRegionalSettingsSource(
            [separator] { return RegionalSeparators{.Decimal = separator, .Group = QLatin1Char(' ')}; });
        form->Scenarios().SetPrompts(std::make_unique<ScriptedScenarioPrompts>(names, asked));
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    // The shortcut where the focus is, as a user presses it.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form.data(), key, modifiers);
    }
    void SaveAs(const QString& name) {
        names.push_back(name);
        Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    void OpenFrom(const QString& name) {
        names.push_back(name);
        Press(Qt::Key_O, Qt::ControlModifier);
    }
    QStringList Fields() const {
        return {form->Edit1->text(), form->Edit2->text(), form->Edit3->text(), form->Edit4->text(),
                form->Edit6->text(), form->Edit7->text(), form->Edit8->text()};
    }

    std::deque<QString> names;
    int asked = 0;
};

QByteArray ReadAll(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& name, const QByteArray& text) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A scenario file of `text` in `folder`.
QString WrittenScenario(const QTemporaryDir& folder, const QString& fileName, const QByteArray& text) {
    const QString name = folder.filePath(fileName);
    WriteAll(name, text);
    return name;
}

QByteArray RunTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(ZEVLON_RUN_PATH), arguments);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
    return tool.readAllStandardOutput();
}

// The accepted pass's z(T) in the pass table, as it copies it.
QString AcceptedEndZ(MainWindow& form) {
    for (const QString& line : form.Results().PassTable().TabSeparatedText().split(u'\n')) {
        if (line.endsWith(QStringLiteral("\tпринят"))) return line.split(u'\t').value(3);
    }
    return {};
}

}  // namespace

class ScenarioTest : public QObject {
    Q_OBJECT

private slots:
    // The fields as typed, in the files' notation; reopened under a "."
    // locale the fields show the file's texts with its separator, the method
    // is selected and nothing starts.
    void savedScenarioReopensInAnotherLocale() {
        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("вариант.zevlon"));
        {
            ScenarioWindow w(",");
            w.form->Edit1->setText(QStringLiteral(" 0,25 "));
            w.form->Edit3->setText(QStringLiteral("-1,5e1"));
            w.form->Edit6->setText(QStringLiteral("1E-6"));
            w.form->Edit7->setText(QStringLiteral(","));
            w.form->RadioGroup1->SetItemIndex(1);
            w.form->Edit2->setFocus();
            w.SaveAs(name);
            QVERIFY(w.errors.empty());
            QCOMPARE(ReadAll(name), QByteArray("# zevlon scenario\ndrag = 0.25\ndensity = 1.3\nz0 = -1.5e1\nv0 = 0\n"
                                               "method = rk4\ntolerance = 1E-6\nduration = .\nscale-height = 2\n"));
        }
        ScenarioWindow w(".");
        w.form->Edit8->setFocus();
        w.OpenFrom(name);
        QVERIFY(w.errors.empty());
        QCOMPARE(w.Fields(), QStringList({"0.25", "1.3", "-1.5e1", "0", "1E-6", ".", "2"}));
        QCOMPARE(w.form->RadioGroup1->ItemIndex(), 1);
        QVERIFY(!w.form->RunInProgress());
        QCOMPARE(w.form->Edit9->text(), QString());
        QCOMPARE(w.form->Series1->Count(), 0);
    }

    // As START would: the first field that does not read is reported, and
    // neither is a file asked for nor written.
    void aFieldThatDoesNotReadSavesNothing() {
        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("s.zevlon"));
        ScenarioWindow w(",");
        w.form->Edit4->setText(QStringLiteral("0.5"));
        w.form->Edit7->setText(QStringLiteral("abc"));
        w.SaveAs(name);
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(w.errors[0].Text, QStringLiteral("'0.5' is not a valid floating point value."));
        QCOMPARE(w.asked, 0);
        QVERIFY(!QFile::exists(name));
    }

    // The box names the file and the line; the fields stay as they were.
    void aFileThatDoesNotReadChangesNoField() {
        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("bad.zevlon"));
        WriteAll(name, "drag = 0.5\nz0 = 0,5\n");
        ScenarioWindow w(",");
        const QStringList before = w.Fields();
        w.OpenFrom(name);
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(w.errors[0].Text, name + QStringLiteral(":2: '0,5' is not a valid floating point value."));
        QCOMPARE(w.Fields(), before);
        w.OpenFrom(QString());  // cancelled
        QCOMPARE(w.errors.size(), std::size_t{1});
        w.OpenFrom(folder.filePath(QStringLiteral("none.zevlon")));
        QCOMPARE(w.errors.size(), std::size_t{2});
        QVERIFY(w.errors[1].Text.startsWith(folder.filePath(QStringLiteral("none.zevlon: "))));
        // A file of one huge line is refused at that line, quickly and in little
        // memory: the window reads it a line at a time.
        const QString huge = folder.filePath(QStringLiteral("huge.zevlon"));
        WriteAll(huge, "# first\ndrag = " + QByteArray(4 << 20, '1') + "\n");
        w.OpenFrom(huge);
        QCOMPARE(w.errors.size(), std::size_t{3});
        QCOMPARE(w.errors[2].Text, huge + QStringLiteral(":2: строка длиннее 65536 байт."));
        QCOMPARE(w.Fields(), before);
    }

    // A field holds the file's own text, with the window's separator, not 15
    // digits of its double: START accepts the end the batch tool computes
    // from the same file, and a save writes each text back as it was.
    void aLoadedScenarioRunsAsTheBatchToolReadsIt() {
        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("digits.zevlon"));
        WriteAll(name, "drag = 0.12345678901234567\nz0 = 1e-7\nscale-height = 1E+300\n");
        ScenarioWindow w(",");
        w.OpenFrom(name);
        QVERIFY(w.errors.empty());
        QCOMPARE(w.Fields(), QStringList({"0,12345678901234567", "1,3", "1e-7", "0", "0,1", "10", "1E+300"}));
        w.Start();
        QVERIFY(w.errors.empty());
        const QByteArray tool = RunTool({QStringLiteral("--scenario"), name});
        QVERIFY(tool.contains("\nend_z "));
        const QString toolEnd = QString::fromUtf8(tool).section(QStringLiteral("end_z "), 1).section(u'\n', 0, 0);
        QCOMPARE(AcceptedEndZ(*w.form), toolEnd);

        const QString saved = folder.filePath(QStringLiteral("again.zevlon"));
        w.SaveAs(saved);
        QVERIFY(w.errors.empty());
        QCOMPARE(ReadAll(saved), QByteArray("# zevlon scenario\ndrag = 0.12345678901234567\ndensity = 1.3\nz0 = 1e-7\n"
                                            "v0 = 0\nmethod = euler\ntolerance = 0.1\nduration = 10\n"
                                            "scale-height = 1E+300\n"));
    }

    // Opened after a START, the file's inputs stand in the fields over the
    // previous run's step and curves: both say so until the next START. In a
    // window that shows nothing yet, nothing is marked.
    void theResultShownBeforeOpeningIsMarkedUntilStart() {
        QTemporaryDir folder;
        const QString name = WrittenScenario(folder, QStringLiteral("other.zevlon"), "duration = 5\n");
        ScenarioWindow w(",");
        w.OpenFrom(name);
        QVERIFY(!DisplayMarkedStale(*w.form));
        QVERIFY(w.form->Chart1->Note().isEmpty());

        w.Start();
        const QString step = w.form->Edit9->text();
        w.OpenFrom(name);
        QVERIFY(w.errors.empty());
        QVERIFY(DisplayMarkedStale(*w.form));
        QCOMPARE(w.form->Edit9->text(), step);
        QVERIFY(w.form->Edit9->toolTip().startsWith(QStringLiteral("Прежний расчёт — нажмите START")));
        QCOMPARE(w.form->Chart1->Note(), QStringLiteral("прежний расчёт — нажмите START"));
        QCOMPARE(w.form->Chart2->Note(), w.form->Chart1->Note());

        w.Start();
        QVERIFY(w.errors.empty());
        QVERIFY(!DisplayMarkedStale(*w.form));
        QVERIFY(w.form->Chart1->Note().isEmpty() && w.form->Chart2->Note().isEmpty());
        QVERIFY(!w.form->Edit9->toolTip().contains(QStringLiteral("Прежний")));
        QVERIFY(w.form->Edit9->toolTip().contains(QStringLiteral("N = ")));
    }

    // Every file opened goes to the head of the recent list, once, and the
    // command menu's submenu opens it again; one that is gone shows why and
    // leaves the list.
    void recentScenariosReopenAndForgetTheGone() {
        QTemporaryDir folder;
        const QString first = WrittenScenario(folder, QStringLiteral("first.zevlon"), "duration = 5\n");
        const QString second = WrittenScenario(folder, QStringLiteral("second.zevlon"), "duration = 7\n");
        ScenarioWindow w(",");
        QVERIFY(w.form->Scenarios().Recent().Files().isEmpty());
        w.OpenFrom(first);
        w.OpenFrom(second);
        w.OpenFrom(first);
        QCOMPARE(w.form->Scenarios().Recent().Files(), QStringList({first, second}));

        QMenu menu;
        w.form->Registry().FillMenu(menu, nullptr);
        QMenu* recent = nullptr;
        for (QAction* item : menu.actions())
            if (item->text() == QStringLiteral("Недавние сценарии")) recent = item->menu();
        QVERIFY(recent && recent->isEnabled());
        QCOMPARE(recent->actions().size(), 2);
        QCOMPARE(recent->actions()[1]->text(), QDir::toNativeSeparators(second));
        recent->actions()[1]->trigger();
        QCoreApplication::processEvents();
        QVERIFY(w.errors.empty());
        QCOMPARE(w.form->Edit7->text(), QStringLiteral("7"));
        QCOMPARE(w.form->Scenarios().Recent().Files(), QStringList({second, first}));

        QVERIFY(QFile::remove(first));
        w.form->Commands().Run([&] { w.form->Scenarios().OpenRecent(first); });
        QCOMPARE(w.errors.size(), std::size_t{1});
        QVERIFY2(w.errors[0].Text.startsWith(first + QStringLiteral(": ")), qPrintable(w.errors[0].Text));
        QCOMPARE(w.form->Scenarios().Recent().Files(), QStringList({second}));
        QCOMPARE(w.form->Edit7->text(), QStringLiteral("7"));
    }

    // A FIFO or a device, on the command line or through the open dialog, is
    // refused at once, with no writer needed; a folder keeps Qt's reason.
    void aFileThatIsNotRegularIsRefusedAtOnce() {
        QTemporaryDir folder;
        const QString fifo = folder.filePath(QStringLiteral("ff.zevlon"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QFile asAFile(folder.path());
        QVERIFY(!asAFile.open(QIODevice::ReadOnly));
        const QString notRegular = QStringLiteral(": Не обычный файл, а канал или устройство.");
        ScenarioWindow w(",");
        const QStringList before = w.Fields();
        OpenScenarioArgument(*w.form, fifo);
        w.OpenFrom(fifo);
        w.OpenFrom(QStringLiteral("/dev/null"));
        w.OpenFrom(folder.path());
        QCOMPARE(w.errors.size(), std::size_t{4});
        QCOMPARE(w.errors[0].Text, fifo + notRegular);
        QCOMPARE(w.errors[1].Text, fifo + notRegular);
        QCOMPARE(w.errors[2].Text, QStringLiteral("/dev/null") + notRegular);
        QCOMPARE(w.errors[3].Text, folder.path() + QStringLiteral(": ") + asAFile.errorString() + u'.');
        QCOMPARE(w.Fields(), before);
    }

    // "zevlon FILE.zevlon" starts with the file's inputs; "zevlon" as ever.
    // Options are the command line's (ui/app/command_line.h), checked before
    // the window is made.
    void aFileOnTheCommandLineIsLoaded() {
        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("arg.zevlon"));
        WriteAll(name, "# from a double click\nduration = 2.5\nmethod = rk4\n");
        ScenarioWindow plain(",");
        const QStringList defaults = plain.Fields();
        OpenScenarioArgument(*plain.form, std::nullopt);
        QVERIFY(plain.errors.empty());
        QCOMPARE(plain.Fields(), defaults);
        QCOMPARE(plain.form->RadioGroup1->ItemIndex(), 0);

        ScenarioWindow w(",");
        OpenScenarioArgument(*w.form, name);
        QVERIFY(w.errors.empty());
        QCOMPARE(w.Fields(), QStringList({"0,1", "1,3", "0", "0", "0,1", "2,5", "2"}));
        QCOMPARE(w.form->RadioGroup1->ItemIndex(), 1);
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::ScenarioTest)
#include "scenario_test.moc"
