#include "ui/form/help_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <map>

#include "ui/form/command_registry.h"
#include "ui/run/dialog_placement.h"
#include "ui/study/pass_table_window.h"

namespace zevlon {
namespace {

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
        {QStringLiteral("Итог"), QStringLiteral("«принят» у принятого прохода")},
    };
    return meanings;
}

QString Row(const QString& left, const QString& right) {
    return QStringLiteral("<tr><td style='padding-right:12px'><b>%1</b></td><td>%2</td></tr>")
        .arg(left.toHtmlEscaped(), right.toHtmlEscaped());
}

QString CommandRows(const CommandRegistry& registry) {
    QString rows;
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
        rows += Row(keys, what);
    }
    return rows;
}

QString ColumnRows() {
    QString rows;
    for (const QString& header : PassTableHeaders()) {
        const auto meaning = ColumnMeanings().find(header);
        rows += Row(header, meaning == ColumnMeanings().end() ? QString() : meaning->second);
    }
    return rows;
}

}  // namespace

QString HelpText(const CommandRegistry& registry) {
    return QStringLiteral(
               "<h3>Команды</h3>"
               "<p>Все команды есть в меню: правая кнопка мыши в любом месте окна "
               "или клавиша меню.</p><table>") +
           CommandRows(registry) + QStringLiteral("</table><h3>Таблица проходов</h3><table>") + ColumnRows() +
           QStringLiteral(
               "</table><h3>Графики</h3><ul>"
               "<li>Перетащите мышью вправо и вниз — график увеличится до выделенного прямоугольника.</li>"
               "<li>Перетащите в другую сторону — вернутся автоматические пределы осей.</li>"
               "<li>Перетащите с правой кнопкой — график сдвинется; щелчок правой кнопкой — меню.</li>"
               "<li>Увеличенный или сдвинутый график сохраняет пределы после START и NEW, "
               "пока увеличение не отменено.</li></ul>"
               "<h3>Клавиши</h3><p>Tab и Shift+Tab переходят между полями и кнопками; "
               "пробел или Enter нажимает кнопку в фокусе.</p>");
}

HelpWindow::HelpWindow(const CommandRegistry& registry, QWidget* parent)
    : QWidget(parent, Qt::Window), registry_(registry), browser_(new QTextBrowser(this)) {
    setWindowTitle(QStringLiteral("Справка"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(620, 560);
    auto* closeAction = new QAction(this);
    closeAction->setShortcut(Qt::Key_Escape);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);
    connect(&registry, &CommandRegistry::CommandAdded, this, &HelpWindow::Refresh);
    Refresh();
}

void HelpWindow::Refresh() { browser_->setHtml(HelpText(registry_)); }

QString HelpWindow::Text() const { return browser_->toPlainText(); }

void HelpWindow::ShowAndRaise(const QRect& keepClear) {
    if (!placed_) {
        placed_ = true;
        const QWidget& window = *parentWidget();
        const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        const QSize frame(8, 32);  // known only once shown; a usual one stands for it
        if (screen) {
            const QRect place =
                PlaceBeside(size() + frame, screen->availableGeometry(), window.frameGeometry(), keepClear);
            resize(place.size() - frame);
            move(place.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

}  // namespace zevlon
