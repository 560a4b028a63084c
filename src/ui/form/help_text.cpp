/*
 * Builds the program's help as one list of sections and renders that list twice, as HTML and as
 * Markdown. Most of the text is fixed, while the command table is drawn from the registry and the
 * column table from the pass table's headers, so both follow their sources. Each renderer asks for
 * the sections afresh, walks them in order, and escapes the texts for its own markup. Only the
 * HTML path also glues formulas together against line breaks.
 */
#include "ui/form/help_text.h"

#include <QKeySequence>
#include <QRegularExpression>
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
    // The empty defaults let a section name only the parts it has; the designated initialisers
    // must keep the order in which these members are declared.
    QString Paragraph = {};
    // Markdown wants a header row over a table; the window's table has none.
    QString TermHeading = {};
    QString MeaningHeading = {};
    // A section with rows should set both headings as well, since the Markdown table prints them
    // in its header row; the HTML table leaves them out.
    std::vector<HelpRow> Rows = {};
    QStringList Points = {};
};

// What the pass table's columns mean, by header; a column without an entry
// is listed by its header alone.
const std::map<QString, QString>& ColumnMeanings() {
    // Keys must match the pass table's header texts character for character; a header reworded
    // there loses its explanation here without any error. The division by 15 follows from order 4:
    // when the step is halved, an error of 16 units falls to 1, the two passes differ by 15, and
    // 15/15 gives the error left in the finer pass. The observed order comes from the same ratio:
    // log2 of 16 is 4, log2 of 2 is 1.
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

// A formula never breaks across lines, however narrow the window (a large
// scale factor): in the help window the spaces around its "=", "+" and "−"
// do not break and a word joiner holds each "/" to its neighbours. The
// guide's Markdown keeps the plain text.
QString KeptWhole(const QString& text) {
    // The look-around tests for a neighbour without consuming it, so in "a/b/c" both slashes
    // match. A slash with spaces around it, as in "a / b", is left alone and may still break.
    static const QRegularExpression slash(QStringLiteral("(?<=\\S)/(?=\\S)"));
    // Matches only the true minus sign U+2212, not a hyphen or a dash, so ordinary dashes in a
    // sentence still allow a line break. A formula written with a plain hyphen would lose this
    // protection.
    static const QRegularExpression operation(QStringLiteral(" ([=+\\x{2212}]) "));
    QString joined = text;
    joined.replace(slash, QStringLiteral("\u2060/\u2060"));
    // The captured operator is put back between two no-break spaces: "E = v" keeps its "=" and can
    // no longer be split on either side of it.
    joined.replace(operation, QStringLiteral("\u00A0\\1\u00A0"));
    return joined;
}

// A help line's closing aside "… (центр, фокус, узел, седло)" and where the
// command is found make one bracket, not two in a row; the brackets of a
// name or a formula ("z(t)", "e^(−z/h)") stay as they are.
QString WithPlace(const QString& what, const QString& place) {
    const qsizetype open = what.lastIndexOf(QLatin1Char('('));
    // The space before the last bracket is what tells an aside from a formula. With the place "p",
    // "Name (a, b)" becomes "Name (a, b; p)", while "Plot z(t)" becomes "Plot z(t) (p)". An aside
    // that itself ends in a formula, "Name (see z(t))", also gets a second bracket, because its
    // last opening bracket follows a letter. Testing open > 0 covers both no bracket at all (-1)
    // and one at the very start, where there is no character before it to look at.
    if (what.endsWith(QLatin1Char(')')) && open > 0 && what[open - 1] == QLatin1Char(' '))
        return what.chopped(1) + QStringLiteral("; ") + place + QLatin1Char(')');
    return what + QStringLiteral(" (") + place + QLatin1Char(')');
}

// Lists commands in the registry's order. Of several with the same text and shortcut the first one
// is kept, and its help text and owner decide how the line reads.
std::vector<HelpRow> CommandRows(const CommandRegistry& registry) {
    std::vector<HelpRow> rows;
    QStringList listed;  // each chart has the same items: one line for them
    for (const FormCommand& command : registry.Commands()) {
        // Both parts belong to the key, so two commands that share a text but differ in shortcut
        // keep a line each. The comparison uses the portable spelling of the shortcut, while the
        // line shown below uses the platform's own.
        const QString key = command.Text + QLatin1Char('\t') + command.Shortcut.toString();
        if (listed.contains(key)) continue;
        listed << key;
        QString what = command.Help.isEmpty() ? command.Text : command.Text + QStringLiteral(" — ") + command.Help;
        // A command with an owner works only from its chart, so its line says where: in the
        // chart's menu when it has no shortcut, otherwise on the chart while it has the focus.
        // Commands without an owner get no such note.
        if (command.Owner)
            what = WithPlace(what, command.Shortcut.isEmpty() ? QStringLiteral("в меню графика")
                                                              : QStringLiteral("на графике, когда он в фокусе"));
        const QString keys =
            command.Shortcut.isEmpty() ? QStringLiteral("—") : command.Shortcut.toString(QKeySequence::NativeText);
        rows.push_back({keys, what});
    }
    return rows;
}

// Takes the columns in the pass table's own order, so a column added there appears here at once,
// with an empty meaning until the map gets an entry for it.
std::vector<HelpRow> ColumnRows() {
    std::vector<HelpRow> rows;
    for (const QString& header : PassTableHeaders()) {
        const auto meaning = ColumnMeanings().find(header);
        rows.push_back({header, meaning == ColumnMeanings().end() ? QString() : meaning->second});
    }
    return rows;
}

// The formulas use U+2212 with spaces around their operators, as KeptWhole expects. The energy
// fits the equations: dE/dt = v·(dv/dt + g − ρ·g·e^(−z/h)) = −k·v², so it stays constant when k is
// 0. The pass counts and the divisor 15 are typed out here and again in the tolerance field's
// tooltip and the column meanings, so a change to the refinement has to reach all three.
HelpSection ModelSection() {
    return {.Title = QStringLiteral("Модель"),
            .Paragraph = QStringLiteral("Шарик движется по вертикали в среде, плотность которой убывает с высотой "
                                        "по экспоненте. Программа решает уравнения движения с постоянным шагом "
                                        "методом Эйлера или Рунге–Кутта 4-го порядка:"),
            .Points = {QStringLiteral("dz/dt = v"), QStringLiteral("dv/dt = ρ·g·e^(−z/h) − k·v − g"),
                       QStringLiteral("z — высота, м; v — скорость, м/с, положительная — вверх; t — время, с; "
                                      "g = 9,81 м/с²"),
                       QStringLiteral("k — сопротивление, 1/с; ρ — плотность среды на высоте 0, делённая на "
                                      "плотность шарика (без размерности); h — высота, на которой плотность в e "
                                      "раз меньше, м"),
                       QStringLiteral("механическая энергия на единицу массы E = v²/2 + g·z + ρ·g·h·e^(−z/h), "
                                      "Дж/кг"),
                       QStringLiteral("START считает проход из 10 шагов, затем удваивает число шагов N "
                                      "(20, 40, 80, …), пока положения z(T) двух проходов подряд не совпадут с "
                                      "точностью ε, м (для Рунге–Кутта разность делится на 15, правило Рунге); "
                                      "шаг T/N последнего прохода показывает поле «СТЕДНИЙ ШАГ», с.")}};
}

// Describes what the field failure code does: the message names the field, mentions the separator
// when the other one was typed, and the red frame lasts until the text changes. A change of that
// behaviour needs a change here.
HelpSection NumbersSection() {
    return {.Title = QStringLiteral("Числа в полях"),
            .Points = {QStringLiteral("Дробная часть отделяется десятичным разделителем региональных настроек: "
                                      "при русских — запятой (0,1), при английских — точкой (0.1). Порядок пишется "
                                      "через E: 1E-6, 6,5E-5."),
                       QStringLiteral("Если число в поле не читается, сообщение называет поле (и нужный "
                                      "разделитель, если набран другой); после него курсор стоит в этом поле, "
                                      "а красная рамка держится, пока текст не изменится."),
                       QStringLiteral("Длинный шаг «СТЕДНИЙ ШАГ» показывает целиком, мельче; подсказка поля "
                                      "называет шаг и N.")}};
}

// The shortcuts in these rows are typed by hand, unlike those in the command table, so a command
// given another key must be changed here as well.
HelpSection WindowsSection() {
    return {.Title = QStringLiteral("Окна"),
            .TermHeading = QStringLiteral("Окно"),
            .MeaningHeading = QStringLiteral("Что в нём"),
            .Rows = {{QStringLiteral("Меню команд"),
                      QStringLiteral("правая кнопка мыши на фоне окна, подписи или кнопке, или клавиша меню: все "
                                     "команды окна")},
                     {QStringLiteral("Меню графика"),
                      QStringLiteral("правая кнопка мыши на графике: его изображение, пособия фазовой плоскости, "
                                     "величина графика по времени, затем все команды окна")},
                     {QStringLiteral("Расчёт…"),
                      QStringLiteral("появляется, когда START длится дольше полсекунды: проход из ожидаемого "
                                     "числа, его шаги, сколько сделано и сколько осталось; «Отмена» прерывает "
                                     "расчёт, прежние кривые и шаг остаются")},
                     {QStringLiteral("Проходы"),
                      QStringLiteral("таблица проходов последнего START (Ctrl+T), столбцы — ниже; Ctrl+C "
                                     "копирует её со всеми знаками")},
                     {QStringLiteral("Сходимость"),
                      QStringLiteral("погрешность каждого прохода от шага (Ctrl+G); «Сравнить методы» добавляет "
                                     "второй метод и график «Цена точности»")},
                     {QStringLiteral("Справка"), QStringLiteral("этот текст (F1)")}},
            .Points = {
                QStringLiteral("Esc закрывает окна «Проходы», «Сходимость», «События», «Исследование» и «Справка».")}};
}

// On two logarithmic axes an error proportional to a power of the step is a straight line with
// that power as its slope. Halving the step divides the error by 2 at slope 1 and by 16 at slope
// 4, which is what the dashed lines let the reader compare.
HelpSection ConvergenceSection() {
    return {.Title = QStringLiteral("График сходимости"),
            .Points = {QStringLiteral("Обе оси логарифмические: по горизонтали шаг h, по вертикали |погрешность| "
                                      "z(T), м."),
                       QStringLiteral("Красные точки — истинная погрешность |e| метода Эйлера, синие — метода "
                                      "Рунге–Кутта (по эталону, ряду Тейлора); оранжевые — |оценка| по правилу "
                                      "Рунге."),
                       QStringLiteral("Штриховые линии — наклоны 1 и 4 через последнюю точку: так падала бы "
                                      "погрешность метода 1-го и 4-го порядка."),
                       QStringLiteral("Зелёная штрихпунктирная — точность ε; вертикальная пунктирная — принятый "
                                      "проход."),
                       QStringLiteral("«Цена точности» (после «Сравнить методы») — |погрешность| от числа "
                                      "вычислений правой части: какой метод даёт ту же точность дешевле.")}};
}

// The order here is the order in both outputs. The command rows are read from the registry during
// the call, so a command registered later shows up only in a text built after that.
std::vector<HelpSection> HelpSections(const CommandRegistry& registry) {
    return {
        ModelSection(),
        NumbersSection(),
        {.Title = QStringLiteral("Команды"),
         .Paragraph = QStringLiteral("Все команды есть в меню: правая кнопка мыши в любом месте окна "
                                     "или клавиша меню."),
         .TermHeading = QStringLiteral("Клавиши"),
         .MeaningHeading = QStringLiteral("Команда"),
         .Rows = CommandRows(registry)},
        WindowsSection(),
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
                                   "пока увеличение не отменено."),
                    QStringLiteral("«уточняется…» в углу увеличенного графика: его точные точки ещё "
                                   "рассчитываются заново, пока видна грубая картина; Esc прерывает."),
                    QStringLiteral("Указатель над графиком показывает координаты точки под ним (на фазовой "
                                   "плоскости z и v)."),
                    QStringLiteral("Двойной щелчок на фазовом портрете — START из этой точки: её z и v "
                                   "становятся z(0) и v(0)."),
                    QStringLiteral("«Шаги» в меню графика отмечают точки, где метод сделал шаг, когда при "
                                   "увеличении они видны по отдельности.")}},
        ConvergenceSection(),
        {.Title = QStringLiteral("Клавиши"),
         .Paragraph = QStringLiteral("Tab и Shift+Tab переходят между полями и кнопками; "
                                     "пробел или Enter нажимает кнопку в фокусе.")},
    };
}

// Markdown reads these characters as markup; escaped, they stand for
// themselves (a bar would otherwise split a table's cell).
QString MarkdownEscaped(const QString& text) {
    // The backslash is in the set as well, so one in the text is not taken for an escape. Each
    // source character is visited once, so the added backslashes are not escaped again: "|a|"
    // becomes "\|a\|".
    static const QString markup = QStringLiteral("\\`*_[]<>|");
    QString escaped;
    for (const QChar c : text) {
        if (markup.contains(c)) escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

}  // namespace

// Joins the sections into one HTML fragment without html or body tags. Escaping comes last, after
// KeptWhole, and leaves the joiners and no-break spaces as they are.
QString HelpText(const CommandRegistry& registry) {
    QString html;
    for (const HelpSection& section : HelpSections(registry)) {
        html += QStringLiteral("<h3>%1</h3>").arg(section.Title.toHtmlEscaped());
        if (!section.Paragraph.isEmpty())
            html += QStringLiteral("<p>%1</p>").arg(KeptWhole(section.Paragraph).toHtmlEscaped());
        if (!section.Rows.empty()) {
            html += QStringLiteral("<table>");
            // Both texts go into one arg call, which fills the two places in a single pass;
            // chained calls would take a "%2" inside the term for a placeholder. The term is not
            // passed through KeptWhole, so a long header may still wrap.
            for (const HelpRow& row : section.Rows)
                html += QStringLiteral("<tr><td style='padding-right:12px'><b>%1</b></td><td>%2</td></tr>")
                            .arg(row.Term.toHtmlEscaped(), KeptWhole(row.Meaning).toHtmlEscaped());
            html += QStringLiteral("</table>");
        }
        if (!section.Points.isEmpty()) {
            html += QStringLiteral("<ul>");
            for (const QString& point : section.Points)
                html += QStringLiteral("<li>%1</li>").arg(KeptWhole(point).toHtmlEscaped());
            html += QStringLiteral("</ul>");
        }
    }
    return html;
}

// Collects headings, paragraphs, tables and lists as separate blocks and joins them with blank
// lines, so that Markdown does not run one into the next.
QString HelpMarkdown(const CommandRegistry& registry) {
    QStringList blocks;
    for (const HelpSection& section : HelpSections(registry)) {
        blocks << QStringLiteral("#### ") + MarkdownEscaped(section.Title);
        if (!section.Paragraph.isEmpty()) blocks << MarkdownEscaped(section.Paragraph);
        if (!section.Rows.empty()) {
            // The line of dashes under the header is what makes Markdown read the lines as a
            // table. Each row has to stay on one line, so a term or meaning must not contain a
            // line break.
            QString table = QStringLiteral("| %1 | %2 |\n|---|---|")
                                .arg(MarkdownEscaped(section.TermHeading), MarkdownEscaped(section.MeaningHeading));
            // Each row brings its own leading line break, so the block ends without one and the
            // final join adds exactly one blank line after the table.
            for (const HelpRow& row : section.Rows)
                table +=
                    QStringLiteral("\n| **%1** | %2 |").arg(MarkdownEscaped(row.Term), MarkdownEscaped(row.Meaning));
            blocks << table;
        }
        if (!section.Points.isEmpty()) {
            // The points are joined by single line breaks into one block; added as separate blocks
            // they would get blank lines between them and turn into a loosely spaced list.
            QStringList points;
            for (const QString& point : section.Points) points << QStringLiteral("- ") + MarkdownEscaped(point);
            blocks << points.join(QLatin1Char('\n'));
        }
    }
    return blocks.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

}  // namespace zevlon
