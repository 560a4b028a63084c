#include "ui/form/help_text.h"

#include <QKeySequence>
#include <QStringList>
#include <map>
#include <vector>

#include "ui/form/command_registry.h"
#include "ui/study/pass_table_window.h"

namespace zevlon {
namespace {

// One line of a help table: the keys or the column's header, and what it does
// or means.
struct HelpRow {
    QString Term;
    QString Meaning;
};

// A section shows its title, then a paragraph, a table and a list, each only
// when it has one.
struct HelpSection {
    QString Title;
    QString Paragraph = {};
    // Markdown wants a header row over a table; the window's table has none.
    QString TermHeading = {};
    QString MeaningHeading = {};
    std::vector<HelpRow> Rows = {};
    QStringList Points = {};
};

// What the pass table's columns mean, by header; a column without an entry
// is listed by its header alone.
const std::map<QString, QString>& ColumnMeanings() {
    static const std::map<QString, QString> meanings = {
        {QStringLiteral("Проход"), QStringLiteral("номер прохода; проход 0 (10 шагов) открывает уточнение и "
                                                  "только даёт положение для сравнения")},
        {QStringLiteral("N"), QStringLiteral("число шагов прохода, удваивается от прохода к проходу")},
        {QStringLiteral("Шаг"), QStringLiteral("шаг T/N")},
        {QStringLiteral("z(T)"), QStringLiteral("положение в конце прохода")},
        {QStringLiteral("Оценка погрешности"),
         QStringLiteral("разность z(T) с предыдущим проходом (для Рунге–Кутта делённая на 15)")},
        {QStringLiteral("|оценка| / точность"),
         QStringLiteral("во сколько раз оценка больше точности; проход принят, когда меньше 1")},
        {QStringLiteral("Порядок"),
         QStringLiteral("наблюдаемый порядок метода: log2 отношения двух последних разностей (≈1 у Эйлера, "
                        "≈4 у Рунге–Кутта)")},
        {QStringLiteral("Экстраполяция"), QStringLiteral("z(T) плюс оценка: уточнённое по Ричардсону положение")},
        {QStringLiteral("Истинная погрешность"),
         QStringLiteral("эталон z(T) минус z(T) прохода: насколько проход на самом деле далёк от точного решения "
                        "(эталон — ряд Тейлора в четверной точности, строка над таблицей)")},
        {QStringLiteral("Оценка / погрешность"),
         QStringLiteral("честность оценки: 1 — честная, от 0 до 1 — занижена, больше 1 — завышена, "
                        "отрицательная — не того знака")},
        {QStringLiteral("Истинный порядок"),
         QStringLiteral("log2 отношения истинных погрешностей двух проходов подряд")},
        {QStringLiteral("Итог"),
         QStringLiteral("«принят» у принятого прохода. Если его истинная погрешность больше точности, под таблицей "
                        "строка «…: оценка Рунге обманулась»: два прохода подряд случайно кончились близко друг к "
                        "другу (погрешность z(T) сменила между ними знак или почти не изменилась), их разность, "
                        "оценка, мала, а сама погрешность — нет. Принятый проход остаётся принятым")},
    };
    return meanings;
}

std::vector<HelpRow> CommandRows(const CommandRegistry& registry) {
    std::vector<HelpRow> rows;
    QStringList listed;  // each chart has the same items: one line for them
    for (const FormCommand& command : registry.Commands()) {
        const QString key = command.Text + QLatin1Char('\t') + command.Shortcut.toString();
        if (listed.contains(key)) continue;
        listed << key;
        QString what = command.Help.isEmpty() ? command.Text : command.Text + QStringLiteral(" — ") + command.Help;
        if (command.Owner)
            what += command.Shortcut.isEmpty() ? QStringLiteral(" (в меню графика)")
                                               : QStringLiteral(" (на графике, когда он в фокусе)");
        const QString keys =
            command.Shortcut.isEmpty() ? QStringLiteral("—") : command.Shortcut.toString(QKeySequence::NativeText);
        rows.push_back({keys, what});
    }
    return rows;
}

std::vector<HelpRow> ColumnRows() {
    std::vector<HelpRow> rows;
    for (const QString& header : PassTableHeaders()) {
        const auto meaning = ColumnMeanings().find(header);
        rows.push_back({header, meaning == ColumnMeanings().end() ? QString() : meaning->second});
    }
    return rows;
}

std::vector<HelpSection> HelpSections(const CommandRegistry& registry) {
    return {
        {.Title = QStringLiteral("Команды"),
         .Paragraph = QStringLiteral("Все команды есть в меню: правая кнопка мыши в любом месте окна "
                                     "или клавиша меню."),
         .TermHeading = QStringLiteral("Клавиши"),
         .MeaningHeading = QStringLiteral("Команда"),
         .Rows = CommandRows(registry)},
        {.Title = QStringLiteral("Таблица проходов"),
         .TermHeading = QStringLiteral("Столбец"),
         .MeaningHeading = QStringLiteral("Что в нём"),
         .Rows = ColumnRows()},
        {.Title = QStringLiteral("Графики"),
         .Points = {QStringLiteral("Перетащите мышью вправо и вниз — график увеличится до выделенного "
                                   "прямоугольника."),
                    QStringLiteral("Перетащите в другую сторону — вернутся автоматические пределы осей."),
                    QStringLiteral("Перетащите с правой кнопкой — график сдвинется; щелчок правой кнопкой — меню."),
                    QStringLiteral("Увеличенный или сдвинутый график сохраняет пределы после START и NEW, "
                                   "пока увеличение не отменено.")}},
        {.Title = QStringLiteral("Клавиши"),
         .Paragraph = QStringLiteral("Tab и Shift+Tab переходят между полями и кнопками; "
                                     "пробел или Enter нажимает кнопку в фокусе.")},
    };
}

// Markdown reads these characters as markup; escaped, they stand for
// themselves (a bar would otherwise split a table's cell).
QString MarkdownEscaped(const QString& text) {
    static const QString markup = QStringLiteral("\\`*_[]<>|");
    QString escaped;
    for (const QChar c : text) {
        if (markup.contains(c)) escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

}  // namespace

QString HelpText(const CommandRegistry& registry) {
    QString html;
    for (const HelpSection& section : HelpSections(registry)) {
        html += QStringLiteral("<h3>%1</h3>").arg(section.Title.toHtmlEscaped());
        if (!section.Paragraph.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(section.Paragraph.toHtmlEscaped());
        if (!section.Rows.empty()) {
            html += QStringLiteral("<table>");
            for (const HelpRow& row : section.Rows)
                html += QStringLiteral("<tr><td style='padding-right:12px'><b>%1</b></td><td>%2</td></tr>")
                            .arg(row.Term.toHtmlEscaped(), row.Meaning.toHtmlEscaped());
            html += QStringLiteral("</table>");
        }
        if (!section.Points.isEmpty()) {
            html += QStringLiteral("<ul>");
            for (const QString& point : section.Points)
                html += QStringLiteral("<li>%1</li>").arg(point.toHtmlEscaped());
            html += QStringLiteral("</ul>");
        }
    }
    return html;
}

QString HelpMarkdown(const CommandRegistry& registry) {
    QStringList blocks;
    for (const HelpSection& section : HelpSections(registry)) {
        blocks << QStringLiteral("#### ") + MarkdownEscaped(section.Title);
        if (!section.Paragraph.isEmpty()) blocks << MarkdownEscaped(section.Paragraph);
        if (!section.Rows.empty()) {
            QString table = QStringLiteral("| %1 | %2 |\n|---|---|")
                                .arg(MarkdownEscaped(section.TermHeading), MarkdownEscaped(section.MeaningHeading));
            for (const HelpRow& row : section.Rows)
                table +=
                    QStringLiteral("\n| **%1** | %2 |").arg(MarkdownEscaped(row.Term), MarkdownEscaped(row.Meaning));
            blocks << table;
        }
        if (!section.Points.isEmpty()) {
            QStringList points;
            for (const QString& point : section.Points) points << QStringLiteral("- ") + MarkdownEscaped(point);
            blocks << points.join(QLatin1Char('\n'));
        }
    }
    return blocks.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

}  // namespace zevlon
