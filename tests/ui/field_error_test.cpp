// A START whose field does not read points at that field: the box keeps the
// message, names the field by its caption and says which separator it
// expects; the field then has the focus with its text selected and stays
// marked until its text changes.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/app/app_title.h"
#include "ui/charts/curve_family_commands.h"
#include "ui/form/field_failure.h"
#include "window_fixture.h"

namespace zevlon::test {

class FieldErrorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallApplicationTitle(); }

    void focusGoesToTheFailedField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::newRow("empty") << "Edit6"
                               << ""
                               << "'' is not a valid floating point value."
                               << "Поле «ТОЧНОСТЬ».";
        QTest::newRow("dotted") << "Edit1"
                                << "0.1"
                                << "'0.1' is not a valid floating point value."
                                << "Поле «СОПРОТИВЛЕНИЕ». Дробная часть отделяется знаком «,»: 0,5, а не 0.5.";
        QTest::newRow("overflowing") << "Edit8"
                                     << "1E400"
                                     << "Floating point overflow."
                                     << "Поле «h».";
    }
    void focusGoesToTheFailedField() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        ShownWindow w;
        auto* failing = w.form->findChild<QLineEdit*>(field);
        failing->setText(typed);
        w.form->Button2->setFocus(Qt::TabFocusReason);
        w.Click(w.form->Button2);
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(w.errors[0].Text, message);
        QCOMPARE(w.errors[0].Detail, detail);
        QCOMPARE(w.form->focusWidget(), failing);
        QCOMPARE(failing->selectedText(), typed);
        QVERIFY(MarkedAsFailed(*failing));
        QVERIFY(!failing->styleSheet().isEmpty());
        for (QLineEdit* other : w.form->findChildren<QLineEdit*>())
            if (other != failing) QVERIFY(!MarkedAsFailed(*other));
        // The mark goes with the first change of the text.
        QTest::keyClick(failing, Qt::Key_5);
        QVERIFY(!MarkedAsFailed(*failing));
        QVERIFY(failing->styleSheet().isEmpty());
    }

    // A failure of the run itself, not of a field's text, leaves the focus
    // where it was and the box without a field's name.
    void aRunFailureNamesNoField() {
        ShownWindow w;
        w.form->Edit8->setText(QStringLiteral("0"));
        w.form->Button2->setFocus(Qt::TabFocusReason);
        w.Start();
        QCOMPARE(w.errors.size(), std::size_t{1});
        QVERIFY(w.errors[0].Detail.isEmpty());
        QVERIFY(!qobject_cast<QLineEdit*>(w.form->focusWidget()));
    }

    // The family dialog's range reads as the form's fields do: a bad value
    // keeps the dialog open on that field, its box naming it.
    void familyRangeFailurePointsAtItsField_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("detail");
        QTest::newRow("from") << "От"
                              << "abc"
                              << "Поле «От».";
        QTest::newRow("to, dotted") << "До"
                                    << "0.5"
                                    << "Поле «До». Дробная часть отделяется знаком «,»: 0,5, а не 0.5.";
    }
    void familyRangeFailurePointsAtItsField() {
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        QFETCH(QString, detail);
        ShownWindow w;
        auto* family = w.form->findChild<FamilyCommands*>();
        QVERIFY(family);
        bool stayedOpen = false;
        bool focused = false;
        QString selected;
        QMetaObject::invokeMethod(
            w.form,
            [&] {
                auto* dialog = w.form->findChild<QDialog*>();
                if (!dialog) return;
                QLineEdit* field = nullptr;
                for (QLabel* label : dialog->findChildren<QLabel*>())
                    if (label->text() == caption) field = qobject_cast<QLineEdit*>(label->buddy());
                if (!field) return dialog->reject();
                field->setText(typed);
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                stayedOpen = dialog->isVisible();
                focused = dialog->focusWidget() == field;
                selected = field->selectedText();
                dialog->reject();
            },
            Qt::QueuedConnection);
        family->Ask();
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(w.errors[0].Text, "'" + typed + "' is not a valid floating point value.");
        QCOMPARE(w.errors[0].Detail, detail);
        QVERIFY(stayedOpen);
        QVERIFY(focused);
        QCOMPARE(selected, typed);
        QVERIFY(!family->Running());
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::FieldErrorTest)
#include "field_error_test.moc"
