// The error box of a failed START, as the window shows it: the message as
// typed (never read as markup), a long value cut to its first 80 characters,
// and a box that stays on the screen with its OK button.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>

#include "ui/app/app_title.h"
#include "ui/form/main_window.h"

namespace zevlon::test {
namespace {

const QString kNotANumber = QStringLiteral("' is not a valid floating point value.");

struct SeenBox {
    bool shown = false;
    QString text;  // what the box displays
    QString informative;
    Qt::TextFormat format = Qt::AutoText;
    bool fits = false;      // no larger than the screen's free area
    bool okInside = false;  // the OK button shown within the box
};

// What the box shows: its label, or the scrolling view that replaces it.
QString DisplayedText(const QMessageBox& box, Qt::TextFormat& format) {
    if (const auto* view = box.findChild<QTextEdit*>("zevlon_msgbox_text")) {
        format = Qt::PlainText;
        return view->toPlainText();
    }
    const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    format = label->textFormat();
    return label->text();
}

// Types `text` into the first field, presses START and reads the box that
// comes up, then presses its OK.
SeenBox StartWith(MainWindow& form, const QString& text) {
    SeenBox seen;
    form.Edit1->setText(text);
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.shown = true;
        seen.text = DisplayedText(*box, seen.format);
        seen.informative = box->informativeText();
        // Where the box goes is the window manager's choice; its size is ours.
        const QSize screen = box->screen()->availableGeometry().size();
        seen.fits = box->frameGeometry().width() <= screen.width() && box->frameGeometry().height() <= screen.height();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        seen.okInside = ok->isVisible() && box->rect().contains(QRect(ok->mapTo(box, QPoint(0, 0)), ok->size()));
        ok->click();
    });
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    return seen;
}

}  // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallApplicationTitle(); }

    void ShowsTheMessageAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("markup") << QStringLiteral("<h1>BIG</h1><img src=\"/some/local/file.png\">");
        QTest::newRow("entity and tag") << QStringLiteral("&lt;b&gt; <b>bold</b>");
        QTest::newRow("longest field, one word") << QString(32767, QLatin1Char('x'));
        QTest::newRow("longest field, words") << QStringLiteral("<i>1 ").repeated(6553) + QStringLiteral("xy");
    }
    void ShowsTheMessageAsTyped() {
        QFETCH(QString, typed);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const SeenBox seen = StartWith(form, typed);
        QVERIFY(seen.shown);
        QCOMPARE(seen.format, Qt::PlainText);
        const QString quoted = typed.size() <= 80 ? typed : typed.left(80) + QStringLiteral("…");
        QCOMPARE(seen.text, QLatin1Char('\'') + quoted + kNotANumber);
        QVERIFY(seen.fits);
        QVERIFY(seen.okInside);
        // The window is ready for the next START.
        QCOMPARE(StartWith(form, QStringLiteral("x")).text, QStringLiteral("'x") + kNotANumber);
    }

    // Under the message the box names the field; once it is closed, the
    // field has the focus.
    void NamesTheFieldAndHandsItTheFocus() {
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const SeenBox seen = StartWith(form, QString());
        QCOMPARE(seen.text, QStringLiteral("'") + kNotANumber);
        QCOMPARE(seen.informative, QStringLiteral("Поле «СОПРОТИВЛЕНИЕ»."));
        QCOMPARE(form.focusWidget(), form.Edit1);
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::ErrorBoxTest)
#include "error_box_test.moc"
