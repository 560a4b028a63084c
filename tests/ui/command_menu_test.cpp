// The form's commands can be found: a right click anywhere on the form (or
// the menu key) lists every command with its shortcut, a chart's menu adds
// that chart's own items, and F1 opens the help that lists them all.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

#include "ui/files/result_commands.h"
#include "ui/form/command_registry.h"
#include "ui/form/help_window.h"
#include "ui/study/convergence_window.h"
#include "ui/study/pass_table_window.h"
#include "ui/study/study_commands.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

struct Item {
    QString Text;
    QString Keys;
    bool operator==(const Item&) const = default;
};

QList<Item> Items(const QMenu& menu) {
    QList<Item> items;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            items.push_back({action->text(), action->shortcut().toString(QKeySequence::PortableText)});
    return items;
}

const QList<Item> kFormItems = {{"Таблица проходов", "Ctrl+T"},
                                {"Сохранить точки…", "Ctrl+E"},
                                {"Сохранить изображение окна…", "Ctrl+S"},
                                {"Отчёт…", "Ctrl+R"},
                                {"Сходимость", "Ctrl+G"},
                                {"События", ""},
                                {"Открыть сценарий…", "Ctrl+O"},
                                {"Недавние сценарии", ""},
                                {"Сохранить сценарий…", "Ctrl+Shift+S"},
                                {"Исследование", ""},
                                {"Справка", "F1"},
                                {"Семейство…", ""},
                                {"Воспроизведение…", ""}};

QMenu* MenuAfter(ShownWindow& w, const std::function<void()>& click) {
    click();
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor([&] { return (menu = w.form->Registry().OpenMenu()) && menu->isVisible(); });
    return menu;
}

}  // namespace

class CommandMenuTest : public QObject {
    Q_OBJECT

private slots:
    // The background, a caption and a button all open the form's menu, every
    // item with its shortcut; a chart's menu has its own items first.
    void rightClickAnywhereListsEveryCommand_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("background") << "background";
        QTest::newRow("caption") << "caption";
        QTest::newRow("button") << "button";
        QTest::newRow("menu key") << "menu key";
    }
    void rightClickAnywhereListsEveryCommand() {
        QFETCH(QString, where);
        ShownWindow w;
        MainWindow& f = *w.form;
        QMenu* menu = MenuAfter(w, [&] {
            if (where == "background") RightClick(f, {300, 400});
            if (where == "caption") RightClick(*f.Label5, {3, 3});
            if (where == "button") RightClick(*f.Button3, {3, 3});
            // EXIT has the focus at start.
            if (where == "menu key") RightClick(*f.focusWidget(), {3, 3}, QContextMenuEvent::Keyboard);
        });
        QVERIFY(menu);
        QCOMPARE(Items(*menu), kFormItems);
        for (const QAction* action : menu->actions()) QVERIFY(action->isShortcutVisibleInContextMenu());
    }

    void chartMenuAddsItsOwnItems() {
        ShownWindow w;
        ChartWidget& chart = *w.form->Chart1;
        QMenu* menu = MenuAfter(w, [&] { QTest::mouseClick(&chart, Qt::RightButton, Qt::NoModifier, {50, 50}); });
        QVERIFY(menu);
        const QList<Item> expected = QList<Item>{{"Копировать изображение", "Ctrl+C"},
                                                 {"Сохранить изображение…", "Ctrl+Alt+S"},
                                                 {"z(t)", ""},
                                                 {"v(t)", ""},
                                                 {"E(t)", ""},
                                                 {"Шаги", ""},
                                                 {"Воспроизвести", "Space"},
                                                 {"Прервать уточнение", "Esc"}} +
                                     kFormItems;
        QCOMPARE(Items(*menu), expected);
    }

    // A command added to the registry is in the menu, works by its shortcut
    // and is in the help; one that is not usable now is greyed.
    void addedCommandAppearsEverywhere() {
        ShownWindow w;
        MainWindow& f = *w.form;
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        int runs = 0;
        bool usable = false;
        f.Registry().Add({.Text = "Проба…",
                          .Shortcut = QKeySequence(Qt::CTRL | Qt::Key_J),
                          .Run = [&] { ++runs; },
                          .Enabled = [&] { return usable; }});
        QTest::keyClick(f.Edit1, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(runs, 0);
        usable = true;
        QTest::keyClick(f.Edit1, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(runs, 1);
        QVERIFY(f.Help().Text().contains("Проба…"));
        QVERIFY(f.Help().Text().contains("Ctrl+J"));
        usable = false;
        QMenu* menu = MenuAfter(w, [&] { RightClick(f, {300, 400}); });
        QVERIFY(menu);
        QCOMPARE(Items(*menu).last(), (Item{"Проба…", "Ctrl+J"}));
        QVERIFY(!menu->actions().last()->isEnabled());
    }

    // F1, wherever the focus is, opens the help: not modal, every command of
    // the menus with its shortcut, the pass table's columns, zoom and pan.
    void f1OpensTheHelp() {
        ShownWindow w;
        MainWindow& f = *w.form;
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.Edit6->setFocus();
        QTest::keyClick(f.Edit6, Qt::Key_F1);
        HelpWindow& help = f.Help();
        QVERIFY(help.isVisible());
        QCOMPARE(help.windowTitle(), QStringLiteral("Справка"));
        QVERIFY(!help.isModal());
        const QString text = help.Text();
        for (const FormCommand& command : f.Registry().Commands()) {
            QVERIFY2(text.contains(command.Text), qPrintable(command.Text));
            QVERIFY(text.contains(command.Shortcut.toString(QKeySequence::NativeText)));
        }
        for (const char* words : {"Оценка погрешности", "Порядок", "Итог", "увеличится", "сдвинется"})
            QVERIFY2(text.contains(QString::fromUtf8(words)), words);
    }

    // The pass table is a tool window of the form, where the form's
    // shortcuts work as in the form itself: F1, and Ctrl+G, which the
    // table's own menu shows without a second shortcut that would make the
    // key ambiguous; its own Escape still closes it. The convergence chart's
    // window is a window of its own, with F1 for the help.
    void formShortcutsWorkFromTheFormsOtherWindows() {
        ShownWindow w;
        MainWindow& f = *w.form;
        f.Results().ShowPassTable();
        PassTableWindow& table = f.Results().PassTable();
        const auto press = [](QWidget& window, QWidget& focus, Qt::Key key, Qt::KeyboardModifiers modifiers) {
            // A tool window counts as active with its form: wait for the
            // window system's focus to be on it.
            window.activateWindow();
            if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 60000)) return false;
            QTest::keyClick(&focus, key, modifiers);
            return true;
        };
        QCOMPARE(Items(table.Menu()),
                 (QList<Item>{{"Копировать таблицу", "Ctrl+C"}, {"Сходимость", "Ctrl+G"}, {"События", ""}}));
        QVERIFY(press(table, table.Table(), Qt::Key_F1, Qt::NoModifier));
        QVERIFY(f.Help().isVisible());
        f.Help().close();

        ConvergenceWindow& convergence = f.Results().Study().Convergence();
        QVERIFY(press(table, table.Table(), Qt::Key_G, Qt::ControlModifier));
        QVERIFY(convergence.isVisible());
        QVERIFY(press(convergence, convergence, Qt::Key_F1, Qt::NoModifier));
        QVERIFY(f.Help().isVisible());
        f.Help().close();

        QVERIFY(press(table, table.Table(), Qt::Key_Escape, Qt::NoModifier));
        QVERIFY(!table.isVisible());
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::CommandMenuTest)
#include "command_menu_test.moc"
