// The window for a keyboard user and a screen reader, under a Russian locale:
// Enter presses the focused button, the focus is drawn wherever it is, the
// fields are named by their captions and the charts by their titles, and
// Qt's own texts are Russian.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include "chart/chart_widget.h"
#include "ui/app/qt_translations.h"
#include "ui/charts/playback_window.h"
#include "ui/files/fitted_file_dialog.h"
#include "ui/files/result_commands.h"
#include "ui/form/form_fields.h"
#include "ui/form/help_window.h"
#include "ui/study/convergence_window.h"
#include "ui/study/event_table_window.h"
#include "ui/study/pass_table_window.h"
#include "ui/study/study_commands.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

QImage Look(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

QAccessibleInterface& Accessible(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    Q_ASSERT(face);
    return *face;
}

class ActiveWindow : public ShownWindow {
public:
    ActiveWindow() {
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
};

}  // namespace

class AccessTest : public QObject {
    Q_OBJECT

private slots:
    // Enter and keypad Enter on the focused START start a run; on NEW they
    // clear the charts.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << Qt::KeyboardModifiers() << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << Qt::KeyboardModifiers(Qt::KeypadModifier) << int(Qt::Key_Enter);
    }
    void enterPressesTheFocusedButton() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, key);
        ActiveWindow w;
        MainWindow& f = *w.form;
        f.Button2->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.Button2, Qt::Key(key), modifiers);
        w.WaitForRun();
        QCOMPARE(f.Series1->Count(), std::int64_t{1280});
        QCOMPARE(f.Edit9->text(), QStringLiteral("0,0078125"));
        f.Button3->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.Button3, Qt::Key(key), modifiers);
        QCOMPARE(f.Series1->Count(), std::int64_t{0});
    }

    // EXIT has the focus at start and shows it; a click moves the focus and
    // its frame; a chart with the focus is framed, without it as ever.
    void focusIsDrawnWhereverItIs() {
        ActiveWindow w;
        MainWindow& f = *w.form;
        QCOMPARE(QApplication::focusWidget(), f.Button1);
        const QImage exitFocused = Look(*f.Button1);
        const QImage startPlain = Look(*f.Button2);
        QTest::mouseClick(f.Button3, Qt::LeftButton);  // NEW: clears empty charts
        QCOMPARE(QApplication::focusWidget(), f.Button3);
        QVERIFY(Look(*f.Button1) != exitFocused);
        QTest::mouseClick(f.Button3, Qt::LeftButton);  // a second click on the focused button
        f.Button1->setFocus(Qt::MouseFocusReason);
        QCOMPARE(Look(*f.Button1), exitFocused);
        QCOMPARE(Look(*f.Button2), startPlain);

        const QImage plainChart = Look(*f.Chart1);
        QCOMPARE(plainChart, f.Chart1->RenderToImage().convertToFormat(QImage::Format_RGB32));
        f.Chart1->setFocus(Qt::TabFocusReason);
        QVERIFY(Look(*f.Chart1) != plainChart);
        f.Edit1->setFocus(Qt::TabFocusReason);
        QCOMPARE(Look(*f.Chart1), plainChart);
    }

    // Each field is named by its caption and labelled by it; the charts have
    // names, a description with their ranges after a run, and the chart role;
    // the window is a window (a frame to AT-SPI).
    void screenReaderNames() {
        ActiveWindow w;
        MainWindow& f = *w.form;
        for (const FormField& row : FormFields()) {
            QLabel* caption = &CaptionIn(f, row);
            QAccessibleInterface& face = Accessible(&FieldIn(f, row));
            QCOMPARE(face.text(QAccessible::Name), caption->text());
            const auto labels = face.relations(QAccessible::Label);
            QVERIFY2(!labels.isEmpty() && labels[0].first->object() == caption, qPrintable(caption->text()));
        }
        QCOMPARE(Accessible(f.Chart1).text(QAccessible::Name), QStringLiteral("X(t)"));
        QCOMPARE(Accessible(f.Chart2).text(QAccessible::Name), QStringLiteral("Фазовый портрет"));
        QCOMPARE(Accessible(f.Chart1).role(), QAccessible::Chart);
        QCOMPARE(Accessible(&f).role(), QAccessible::Window);
        QVERIFY(Accessible(f.Chart1).text(QAccessible::Description).contains(QStringLiteral("пусто")));
        w.Start();
        QCOMPARE(Accessible(f.Chart1).text(QAccessible::Description),
                 QStringLiteral("Положение z в зависимости от времени t; t от 0,0078125 до 10, z от 0 до %1")
                     .arg(QString::number(f.Chart1->Range(ChartWidget::Axis::Left).hi, 'g', 6).replace('.', ',')));
        QVERIFY(Accessible(f.Chart2).text(QAccessible::Description).startsWith(QStringLiteral("Скорость v")));
        w.Click(f.Button3);
        QVERIFY(Accessible(f.Chart2).text(QAccessible::Description).endsWith(QStringLiteral("пусто")));
    }

    // "Проходы", "Сходимость", "События" and "Справка" are windows to a
    // screen reader, not fillers, and the charts and the table in them have
    // names; the convergence and events windows, however large they were
    // (their own sizes at scale 2), open within the screen's free area.
    void theOtherWindowsAreWindows() {
        ShownWindow w;
        MainWindow& f = *w.form;
        PassTableWindow& table = f.Results().PassTable();
        ConvergenceWindow& convergence = f.Results().Study().Convergence();
        EventTableWindow& events = f.Results().Study().Events();
        convergence.resize(2400, 1600);
        events.resize(1800, 1200);
        f.Results().ShowPassTable();
        f.Results().Study().ShowConvergence();
        f.Results().Study().ShowEvents();
        f.ShowHelp();
        for (QWidget* window : {static_cast<QWidget*>(&table), static_cast<QWidget*>(&convergence),
                                static_cast<QWidget*>(&events), static_cast<QWidget*>(&f.Help())}) {
            QVERIFY(window->isVisible());
            QCOMPARE(Accessible(window).role(), QAccessible::Window);
            QVERIFY2(f.screen()->availableGeometry().contains(window->frameGeometry()),
                     qPrintable(window->windowTitle()));
        }
        // The tool windows beside the form too, each named by its title, and
        // what is in them: the events' table, its chart by its title, and the
        // playback's speed through its caption (Qt on Linux names a combo box
        // by its text).
        for (QWidget* tool : {static_cast<QWidget*>(&events), static_cast<QWidget*>(&f.Player())}) {
            QCOMPARE(Accessible(tool).role(), QAccessible::Window);
            QCOMPARE(Accessible(tool).text(QAccessible::Name), tool->windowTitle());
        }
        QCOMPARE(Accessible(&events.Table()).text(QAccessible::Name), QStringLiteral("Таблица событий"));
        auto* apexChart = events.findChild<ChartWidget*>();
        QVERIFY(apexChart);
        QCOMPARE(Accessible(apexChart).text(QAccessible::Name), apexChart->Title());
        auto* speeds = f.Player().findChild<QComboBox*>();
        QVERIFY(speeds);
        const auto captions = Accessible(speeds).relations(QAccessible::Label);
        QCOMPARE(captions.size(), 1);
        QCOMPARE(captions.front().first->text(QAccessible::Name), QStringLiteral("Скорость"));
        QCOMPARE(Accessible(&convergence.Chart()).text(QAccessible::Name), convergence.Chart().Title());
        QVERIFY(!Accessible(&convergence.CostChart()).text(QAccessible::Name).isEmpty());
        QCOMPARE(Accessible(&table.Table()).text(QAccessible::Name), QStringLiteral("Таблица проходов"));
    }

    // The playback's ball on its axis is a picture with a name, not a
    // nameless filler, and says where the ball is as it moves.
    void playbackBallIsHeardWithItsZ() {
        ShownWindow w;
        MainWindow& f = *w.form;
        QAccessibleInterface& ball = Accessible(&f.Player().Axis());
        QCOMPARE(ball.role(), QAccessible::Graphic);
        QCOMPARE(ball.text(QAccessible::Name), QStringLiteral("Шарик на оси z"));
        QVERIFY(ball.text(QAccessible::Description).startsWith(QStringLiteral("шарика нет")));
        FieldIn(f, *FindInputField("z0")).setText(QStringLiteral("1,5"));
        w.Start();
        f.Player().Seek(0);
        QVERIFY2(ball.text(QAccessible::Description).startsWith(QStringLiteral("z = 1,5; ось от ")),
                 qPrintable(ball.text(QAccessible::Description)));
    }

    // Qt's dialogs and menus in Russian; the program's own messages are not Qt's.
    void qtTextsAreRussian() {
        QVERIFY(InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Сохранить"));
        QVERIFY(QCoreApplication::translate("QFileDialog", "File &name:") != QStringLiteral("File &name:"));
        ShownWindow w;
        w.form->Edit1->setText(QStringLiteral("x"));
        w.Start();
        QCOMPARE(w.errors.at(0).Text, QStringLiteral("'x' is not a valid floating point value."));
    }

    // Qt's own open dialog, in Russian, shows its list's headers whole.
    void openDialogsColumnHeadersAreWhole() {
        QVERIFY(InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)));
        ShownWindow w;
        QFileDialog dialog(w.form, QStringLiteral("Открыть сценарий"), QDir::tempPath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        FitFileDialog(dialog);
        const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(list);
        const QHeaderView& header = *list->header();
        QCOMPARE(header.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Дата изменения"));
        for (int section = 0; section < header.count(); ++section)
            if (!header.isSectionHidden(section))
                QVERIFY2(header.sectionSize(section) >= header.sectionSizeHint(section),
                         qPrintable(header.model()->headerData(section, Qt::Horizontal).toString()));
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::AccessTest)
#include "access_test.moc"
