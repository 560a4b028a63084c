// Every menu entry of the program that ends in a modal dialog, chosen as a
// user chooses it (a right click or the menu key, then a click on the entry),
// with Qt's own dialogs answered from inside their event loops: accepted, the
// file is written; cancelled, nothing is. The window must go on answering
// after each. A menu freed under its own mouse handler by a dialog's event
// loop aborts this test: for certain in the sanitizer build, which fills
// freed memory.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

#include "ui/files/result_commands.h"
#include "ui/form/form_fields.h"
#include "ui/study/convergence_window.h"
#include "ui/study/pass_table_window.h"
#include "ui/study/study_commands.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

constexpr int kPatience = 60000;

// Answers the modal dialogs in turn from inside their own event loops: a
// file dialog accepted with a name as its Save or Open button accepts it, or
// cancelled; a message box closed.
class DialogAnswerer : public QObject {
public:
    DialogAnswerer() {
        connect(&poll_, &QTimer::timeout, this, &DialogAnswerer::AnswerShownDialog);
        poll_.start(10);
    }
    // The next dialog's answer: a file name (empty for a message box's OK),
    // or none to cancel.
    void Expect(std::optional<QString> answer) { answers_.push_back(std::move(answer)); }
    bool AllAnswered() const { return answers_.empty(); }
    // What a dialog refused to accept (then cancelled, so that nothing hangs).
    QString Refused() const { return refused_; }

private:
    void AnswerShownDialog() {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || answers_.empty()) return;
        const std::optional<QString> answer = answers_.front();
        answers_.pop_front();
        if (!answer) {
            dialog->reject();
            return;
        }
        if (auto* files = qobject_cast<QFileDialog*>(dialog.data())) {
            // Its name typed in full: selectFile leaves a focused name field as it is.
            files->selectFile(*answer);
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(*answer);
        }
        dialog->accept();
        if (dialog && dialog->isVisible()) {
            refused_ = dialog->windowTitle() + ": " + *answer;
            dialog->reject();
        }
    }

    QTimer poll_;
    std::deque<std::optional<QString>> answers_;
    QString refused_;
};

QMenu* ShownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Opens a menu with `open` and clicks its entry `text`; false when no menu
// shows or it has no such entry enabled.
bool Choose(const std::function<void()>& open, const QString& text) {
    open();
    QMenu* menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = ShownMenu()) && menu->isVisible(); }, kPatience)) return false;
    for (QAction* item : menu->actions()) {
        if (item->text() != text || !item->isEnabled()) continue;
        const QPoint at = menu->actionGeometry(item).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }
    menu->hide();
    return false;
}

QStringList FilesIn(const QTemporaryDir& folder) { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

struct MenuPath {
    QString Where;
    std::function<void()> Open;
    QString Entry;
    QString FileName;  // written when accepted; empty: the entry shows a message
    // What accepting did, besides the file.
    std::function<bool()> Done = [] { return true; };
};

}  // namespace

class MenuDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void everyMenuDialogAcceptedThenCancelled() {
        QTemporaryDir folder;
        ShownWindow w;
        MainWindow& f = *w.form;
        DialogAnswerer answerer;
        ResultCommands& results = f.Results();
        ConvergenceWindow& convergence = results.Study().Convergence();
        QLineEdit& duration = FieldIn(f, *FindInputField("duration"));
        const auto background = [&] { RightClick(f, {300, 400}); };
        // The menu key, to the widget with the focus.
        const auto menuKey = [](QWidget& widget) {
            return [&widget] {
                widget.setFocus();
                RightClick(widget, {3, 3}, QContextMenuEvent::Keyboard);
            };
        };
        const auto rightClick = [](ChartWidget& chart) {
            return [&chart] { QTest::mouseClick(&chart, Qt::RightButton, Qt::NoModifier, chart.PlotRect().center()); };
        };
        const auto written = [&](const QString& name) {
            const QFileInfo file(folder.filePath(name));
            return file.exists() && file.size() > 0 && !results.Exporting();
        };

        const auto walkOnce = [&](const MenuPath& path) {
            const QStringList before = FilesIn(folder);
            answerer.Expect(path.FileName.isEmpty() ? QString() : folder.filePath(path.FileName));
            QVERIFY2(Choose(path.Open, path.Entry), qPrintable(path.Where));
            QTRY_VERIFY_WITH_TIMEOUT(answerer.AllAnswered(), kPatience);
            QCOMPARE(answerer.Refused(), QString());
            if (!path.FileName.isEmpty())
                QTRY_VERIFY2_WITH_TIMEOUT(written(path.FileName), qPrintable(path.Where), kPatience);
            QVERIFY2(path.Done(), qPrintable(path.Where));

            const QStringList accepted = FilesIn(folder);
            answerer.Expect(std::nullopt);
            QVERIFY2(Choose(path.Open, path.Entry), qPrintable(path.Where));
            QTRY_VERIFY_WITH_TIMEOUT(answerer.AllAnswered(), kPatience);
            QVERIFY(!QApplication::activeModalWidget());
            QCOMPARE(FilesIn(folder), accepted);
            QVERIFY(!results.Exporting());
            if (path.FileName.isEmpty()) QCOMPARE(accepted, before);
        };
        const auto walked = [&](const MenuPath& path) {
            walkOnce(path);
            return !QTest::currentTestFailed();
        };

        QVERIFY(walked({"the form's menu before START", background, "Сохранить точки…", ""}));
        w.Start();
        QVERIFY(walked({"the form's menu", background, "Сохранить изображение окна…", "window.png"}));
        QVERIFY(walked({"the form's menu", background, "Отчёт…", "report.pdf"}));
        QVERIFY(walked({"the form's menu key", menuKey(f), "Сохранить точки…", "points.csv"}));
        QVERIFY(walked({"the form's menu", background, "Сохранить сценарий…", "inputs.zevlon"}));
        QVERIFY(walked({"the form's menu",
                        [&] {
                            duration.setText("9");
                            background();
                        },
                        "Открыть сценарий…", "inputs.zevlon", [&] { return duration.text() != "9"; }}));
        QVERIFY(walked({"the time chart's menu", rightClick(*f.Chart1), "Сохранить изображение…", "time.png"}));
        QVERIFY(walked({"the phase chart's menu key", menuKey(*f.Chart2), "Сохранить изображение…", "phase.svg"}));

        // The pass table's menu leads to the convergence window.
        results.ShowPassTable();
        QTableWidget& table = results.PassTable().Table();
        QVERIFY(Choose([&] { RightClick(*table.viewport(), {10, 10}); }, "Сходимость"));
        QTRY_VERIFY_WITH_TIMEOUT(convergence.isVisible(), kPatience);
        QVERIFY(
            walked({"the convergence chart's menu", rightClick(convergence.Chart()), "Сохранить точки…", "study.csv"}));
        QVERIFY(walked(
            {"the convergence chart's menu", rightClick(convergence.Chart()), "Сохранить изображение…", "study.png"}));
        QTest::mouseClick(&convergence.CompareButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!convergence.Comparing(), kPatience);
        QVERIFY(walked(
            {"the cost chart's menu key", menuKey(convergence.CostChart()), "Сохранить изображение…", "cost.svg"}));

        // Still answering: another START runs to its end.
        f.Edit7->setText(QStringLiteral("5"));
        w.Start();
        QVERIFY(w.errors.empty());
        QVERIFY(Choose(background, "Таблица проходов"));
        QTRY_VERIFY_WITH_TIMEOUT(results.PassTable().isVisible(), kPatience);
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::MenuDialogsTest)
#include "menu_dialogs_test.moc"
