// The user's guide holds the window's help word for word: the block between
// its help markers is the help's Markdown made from the real window's command
// registry. Run with --markdown, the program prints that block instead, for
// scripts/update_guide_help.sh to write into the guide.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ui/form/help_text.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

const QString kBegin = QStringLiteral("<!-- help:begin -->\n");
const QString kEnd = QStringLiteral("<!-- help:end -->");

// What stands between the markers: the help with a blank line either side.
QString GuideBlock() {
    ShownWindow w;
    return QLatin1Char('\n') + HelpMarkdown(w.form->Registry()) + QLatin1Char('\n');
}

// The first line where two texts part, for a message that shows where.
QString FirstDifference(const QString& held, const QString& shown) {
    const QStringList heldLines = held.split(QLatin1Char('\n'));
    const QStringList shownLines = shown.split(QLatin1Char('\n'));
    for (qsizetype i = 0;; ++i) {
        const QString a = i < heldLines.size() ? heldLines[i] : QStringLiteral("(the block ends)");
        const QString b = i < shownLines.size() ? shownLines[i] : QStringLiteral("(the help ends)");
        if (a != b) return QStringLiteral("line %1 of the block:\n  guide: %2\n  help:  %3").arg(i + 1).arg(a, b);
    }
}

// Whether every occurrence of `formula` (its characters, whatever joins
// them) lies on one line of the laid-out document.
bool NeverBroken(QTextDocument& document, const QString& formula) {
    bool found = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        // Where each character of the block's text stands with the joiners and
        // no-break spaces read as plain text.
        QString plain;
        std::vector<int> at;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == QChar(0x2060)) continue;
            plain += text[i] == QChar(0x00A0) ? QLatin1Char(' ') : text[i];
            at.push_back(i);
        }
        for (qsizetype from = plain.indexOf(formula); from >= 0; from = plain.indexOf(formula, from + 1)) {
            found = true;
            const QTextLayout* layout = block.layout();
            const int first = layout->lineForTextPosition(at[from]).lineNumber();
            const int last = layout->lineForTextPosition(at[from + formula.size() - 1]).lineNumber();
            if (first != last) return false;
        }
    }
    return found;
}

}  // namespace

class GuideHelpTest : public QObject {
    Q_OBJECT

private slots:
    void theGuideHoldsTheWindowsHelp() {
        QFile file(QStringLiteral(ZEVLON_GUIDE_PATH));
        QVERIFY2(file.open(QIODevice::ReadOnly), ZEVLON_GUIDE_PATH);
        const QString guide = QString::fromUtf8(file.readAll());
        const qsizetype begin = guide.indexOf(kBegin);
        const qsizetype end = guide.indexOf(kEnd);
        QVERIFY2(begin >= 0 && end > begin, "docs/guide.md has no <!-- help:begin --> ... <!-- help:end --> block");
        const QString held = guide.mid(begin + kBegin.size(), end - begin - kBegin.size());
        const QString shown = GuideBlock();
        QVERIFY2(held == shown, qPrintable(QStringLiteral("docs/guide.md's help differs from the window's help (%1); "
                                                          "run scripts/update_guide_help.sh")
                                               .arg(FirstDifference(held, shown))));
    }

    // However narrow the help (a large scale factor on a small screen), a
    // formula stays on one line; a command's place joins its own brackets.
    void formulasNeverBreak() {
        ShownWindow w;
        QTextDocument document;
        document.setHtml(HelpText(w.form->Registry()));
        // From a narrow help window (half a laptop's screen at scale 2) up.
        for (int width = 340; width <= 620; width += 10) {
            document.setTextWidth(width);
            (void)document.documentLayout()->documentSize();
            for (const QString& formula :
                 {QStringLiteral("dz/dt = v"), QStringLiteral("dz/dt = 0"),
                  QStringLiteral("dv/dt = ρ·g·e^(−z/h) − k·v − g"), QStringLiteral("E = v²/2 + g·z + ρ·g·h·e^(−z/h)")})
                QVERIFY2(NeverBroken(document, formula), qPrintable(QString::number(width) + formula));
        }
        const QString plain = document.toPlainText();
        QVERIFY(!plain.contains(QStringLiteral("седло) (")));
        QVERIFY(plain.contains(QStringLiteral("(центр, фокус, узел, седло; в меню графика)")));
    }
};

}  // namespace zevlon::test

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--markdown") == 0) {
        const QByteArray block = zevlon::test::GuideBlock().toUtf8();
        return std::fwrite(block.constData(), 1, block.size(), stdout) == std::size_t(block.size()) &&
                       std::fflush(stdout) == 0
                   ? 0
                   : 1;
    }
    zevlon::test::GuideHelpTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "guide_help_test.moc"
