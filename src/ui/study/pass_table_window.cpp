#include "ui/study/pass_table_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "numeric/number_text.h"
#include "numeric/rounded_text.h"
#include "study/pass_table_text.h"
#include "ui/form/popup_menu.h"
#include "ui/run/dialog_placement.h"

namespace zevlon {
namespace {

const QString kAcceptedWord = QStringLiteral("принят");
constexpr int kColumns = study::kPassTableColumns;
// Where a faulted pass's message starts: it spans the columns of its numbers.
constexpr int kFailureColumn = 3;
constexpr int kExtrapolationColumn = 7;

QString Shortest(double value, std::string_view separator) {
    QString text = QString::fromStdString(ShortestText(value));
    if (separator != ".") text.replace(QLatin1Char('.'), QString::fromUtf8(separator.data(), separator.size()));
    return text;
}

QString Optional(const std::optional<double>& value, std::string_view separator) {
    return value ? Shortest(*value, separator) : QString();
}

// An error is read for its size, a ratio or an order for its first digits;
// the copy has them all.
constexpr int kErrorDigits = 3;
constexpr int kRatioDigits = 4;

QString Rounded(const std::optional<double>& value, int digits, std::string_view separator) {
    if (!value) return {};
    QString text = QString::fromStdString(RoundedText(*value, digits));
    if (separator != ".") text.replace(QLatin1Char('.'), QString::fromUtf8(separator.data(), separator.size()));
    return text;
}

// The window writes exponents one way, as the step field does: "E", a "-"
// for a negative one and no leading zeros (6,5E-5, not 6,5e-05).
QString WithWindowExponent(const QString& number) {
    const qsizetype e = number.indexOf(QLatin1Char('e'));
    if (e < 0) return number;
    return number.left(e) + QLatin1Char('E') + QString::number(number.mid(e + 1).toInt());
}

// A header of two words or more on two lines, broken at the space nearest
// its middle: the columns of rounded numbers are then as narrow as their
// numbers, and the table shows more of them at once.
QString OnTwoLines(const QString& header) {
    const qsizetype middle = header.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < header.size(); ++i)
        if (header[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - middle) < std::abs(best - middle))) best = i;
    if (best < 0) return header;
    QString broken = header;
    broken[best] = QLatin1Char('\n');
    return broken;
}

}  // namespace

QStringList PassTableHeaders() {
    QStringList headers;
    for (const std::string& name : study::PassTableColumnNames()) headers << QString::fromStdString(name);
    return headers;
}

QStringList PassRowCells(const PassTableRow& row, std::string_view separator) {
    const QString step = QString::fromStdString(FloatToText(row.Step, separator));
    // The opening pass's fault stands where its end and estimate would.
    if (row.Failure) {
        return {QString::number(row.Pass),
                QString::number(row.StepCount),
                step,
                QString::fromStdString(MessageWithPeriod(*row.Failure)),
                QString(),
                QString(),
                QString(),
                QString()};
    }
    QStringList cells = {QString::number(row.Pass),
                         QString::number(row.StepCount),
                         step,
                         Shortest(row.EndZ, separator),
                         Rounded(row.Error, kErrorDigits, separator),
                         Rounded(row.ErrorToTolerance, kRatioDigits, separator),
                         Rounded(row.ObservedOrder, kRatioDigits, separator),
                         Optional(row.Extrapolated, separator)};
    for (QString& cell : cells) cell = WithWindowExponent(cell);
    return cells;
}

PassTableWindow::PassTableWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool),
      caption_(new QLabel(this)),
      table_(new QTableWidget(this)),
      warning_(new QLabel(this)),
      menu_(new QMenu(this)) {
    setWindowTitle(QStringLiteral("Проходы"));
    table_->setColumnCount(kColumns);
    QStringList shownHeaders;
    for (const QString& header : PassTableHeaders()) shownHeaders << OnTwoLines(header);
    table_->setHorizontalHeaderLabels(shownHeaders);
    // The pass column shows the numbers; the hidden header gives a screen
    // reader the same ones for each row.
    table_->verticalHeader()->setVisible(false);
    table_->setAccessibleName(QStringLiteral("Таблица проходов"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Scrolled a column at a time, the view could only bring "Итог" into
    // view by putting it at the left edge, blank space after it.
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    caption_->setContentsMargins(6, 4, 6, 4);
    caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(caption_);
    layout->addWidget(table_);
    // Under the table, where the accepted row ends up; shown only when the
    // reference says Runge's estimate was fooled.
    warning_->setContentsMargins(6, 4, 6, 4);
    warning_->setWordWrap(true);
    warning_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette warningPalette = warning_->palette();
    warningPalette.setColor(QPalette::WindowText, QColor(176, 0, 0));
    warning_->setPalette(warningPalette);
    QFont warningFont = warning_->font();
    warningFont.setBold(true);
    warning_->setFont(warningFont);
    warning_->hide();
    layout->addWidget(warning_);
    resize(WidthForColumns(), 340);
    SizeColumnsToContents(false);

    // The copy works from the keyboard (the filter below) and from the
    // table's context menu.
    auto* copy = new QAction(QStringLiteral("Копировать таблицу"), this);
    copy->setShortcut(QKeySequence::Copy);
    RunWhenChosen(*copy, *this, [this] { CopyToClipboard(); });
    AddMenuItem(copy);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { menu_->popup(table_->viewport()->mapToGlobal(at)); });
    table_->installEventFilter(this);
    // Escape closes the window from wherever the focus is in it.
    auto* closeAction = new QAction(this);
    closeAction->setShortcut(Qt::Key_Escape);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);
}

void PassTableWindow::AddMenuItem(QAction* item) {
    // Live only while the menu itself has the keyboard, as in every menu.
    item->setShortcutContext(Qt::WidgetShortcut);
    menu_->addAction(item);
}

// The table view would take Ctrl+C for its current cell alone and Escape for
// itself; in this window they copy the whole table and close the window.
bool PassTableWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool copy = key->matches(QKeySequence::Copy);
    const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    if (!copy && !escape) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        if (copy)
            CopyToClipboard();
        else
            close();
    }
    event->accept();
    return true;
}

void PassTableWindow::Begin(const RunSettings& settings, std::string_view separator) {
    passes_ = PassTable(settings);
    tolerance_ = settings.Tolerance;
    separator_ = separator;
    accepted_.reset();
    warning_->clear();
    warning_->hide();
    endMessage_.clear();
    followNewest_ = true;
    referenceZ_.reset();
    referenceLine_.clear();
    caption_->setText(QStringLiteral("Эталон z(T): вычисляется…"));
    table_->clearSpans();
    table_->setRowCount(0);
}

void PassTableWindow::AddPass(const PassReport& report) {
    AppendRow(passes_.Add(report));
    ShowStudyColumns();
}

void PassTableWindow::SetReference(double referenceZ, std::int64_t seriesSteps) {
    referenceZ_ = referenceZ;
    referenceLine_ = study::ReferenceLine(referenceZ);
    caption_->setText(QStringLiteral("%1 (ряд Тейлора, шагов: %2)")
                          .arg(QString::fromStdString(study::ReferenceCaption(referenceZ, separator_)))
                          .arg(seriesSteps));
    ShowStudyColumns();
}

void PassTableWindow::SetReferenceUnavailable(const QString& reason) {
    referenceLine_ = reason.toStdString();
    caption_->setText(reason);
}

QString PassTableWindow::ReferenceCaption() const { return caption_->text(); }

// Every pass's true error, its estimate's effectivity and the order of the
// true errors, rounded as the estimate and the order are; a row without a
// value stays empty.
void PassTableWindow::ShowStudyColumns() {
    if (!referenceZ_) return;
    const std::vector<study::StudyRow> rows = study::StudyRows(passes_.Rows(), *referenceZ_);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString cells[] = {Rounded(rows[i].TrueError, kErrorDigits, separator_),
                                 Rounded(rows[i].Effectivity, kRatioDigits, separator_),
                                 Rounded(rows[i].TrueOrder, kRatioDigits, separator_)};
        for (int k = 0; k < 3; ++k) {
            QTableWidgetItem* item = table_->item(static_cast<int>(i), study::kFirstStudyColumn + k);
            if (item) item->setText(WithWindowExponent(cells[k]));
        }
    }
    FitWidthToColumns();
    ShowFooledWarning(rows);
}

void PassTableWindow::ShowFooledWarning(std::span<const study::StudyRow> study) {
    const std::optional<study::FooledEstimate> fooled =
        study::FindFooledEstimate(passes_.Rows(), study, accepted_, tolerance_);
    warning_->setText(fooled ? QString::fromStdString(study::FooledWarningText(*fooled, separator_)) : QString());
    warning_->setVisible(fooled.has_value());
}

QString PassTableWindow::FooledWarning() const { return warning_->text(); }

bool PassTableWindow::FollowingNewest() const {
    const QScrollBar* bar = table_->verticalScrollBar();
    return bar->value() == bar->maximum();
}

void PassTableWindow::AppendRow(const PassTableRow& row) {
    // Hidden, the view has no say: it keeps what the user left it at.
    if (isVisible()) followNewest_ = FollowingNewest();
    const int index = table_->rowCount();
    table_->insertRow(index);
    table_->setVerticalHeaderItem(index, new QTableWidgetItem(QString::number(row.Pass)));
    QStringList cells = PassRowCells(row, separator_);
    // The study's columns, before "Итог", fill once the reference is there.
    for (int k = 0; k < 3; ++k) cells << QString();
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(index, column, item);
    }
    if (row.Failure) {
        table_->item(index, kFailureColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table_->setSpan(index, kFailureColumn, 1, kColumns - 1 - kFailureColumn);
    }
    FitWidthToColumns();
    // Hidden, showing it scrolls (showEvent): scrolling lays out every cell.
    if (followNewest_ && isVisible()) table_->scrollToBottom();
}

void PassTableWindow::MarkAccepted(std::int32_t stepCount) {
    const auto rows = passes_.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].StepCount != stepCount) continue;
        const int row = static_cast<int>(i);
        accepted_ = stepCount;
        if (referenceZ_) ShowFooledWarning(study::StudyRows(passes_.Rows(), *referenceZ_));
        table_->setItem(row, kColumns - 1, new QTableWidgetItem(kAcceptedWord));
        for (int column = 0; column < kColumns; ++column) {
            QTableWidgetItem* item = table_->item(row, column);
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        FitWidthToColumns();
        // The row in view with its verdict, and, if the table is still too
        // wide for the screen, its first columns (the pass, N, the step)
        // before the verdict. Once the new width is laid out, which the
        // resize above only asks for.
        QMetaObject::invokeMethod(
            this,
            [this, row] {
                if (row >= table_->rowCount()) return;
                table_->scrollToItem(table_->item(row, kColumns - 1));
                table_->horizontalScrollBar()->setValue(0);
            },
            Qt::QueuedConnection);
    }
}

void PassTableWindow::EndWithMessage(const QString& message) {
    endMessage_ = message;
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setVerticalHeaderItem(row, new QTableWidgetItem(QString()));
    table_->setItem(row, 0, new QTableWidgetItem(message));
    table_->setSpan(row, 0, 1, kColumns);
    table_->scrollToBottom();
}

QString PassTableWindow::TabSeparatedText() const {
    std::vector<study::StudyRow> study;
    if (referenceZ_) study = study::StudyRows(passes_.Rows(), *referenceZ_);
    return QString::fromStdString(study::TabSeparatedPassTable({.Passes = passes_.Rows(),
                                                                .Study = study,
                                                                .Accepted = accepted_,
                                                                .EndMessage = endMessage_.toStdString(),
                                                                .ReferenceLine = referenceLine_}));
}

int PassTableWindow::WidthForColumns() const {
    const QHeaderView& header = *table_->horizontalHeader();
    // The longest number a cell shows, for the columns no row has filled yet:
    // the step, z(T) and the extrapolation in full, the others rounded.
    const int whole = table_->fontMetrics().horizontalAdvance(QStringLiteral("-6,560265059707415E-5")) + 12;
    const int rounded = table_->fontMetrics().horizontalAdvance(QStringLiteral("-6,5603E-15")) + 12;
    int width = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < kColumns; ++column) {
        const bool full = column == 2 || column == kFailureColumn || column == kExtrapolationColumn;
        const bool numbers = column >= 2 && column < kColumns - 1;
        width += std::max(
            {header.sectionSize(column), header.sectionSizeHint(column), full ? whole : 0, numbers ? rounded : 0});
    }
    return width;
}

// Wider as wider numbers arrive, up to the right edge of the screen; never
// narrower, so that the window does not jump between runs. Hidden, it waits
// until shown: sizing the columns lays out the text of every cell, which
// for each pass of a run would take the time of a frame from the charts.
void PassTableWindow::FitWidthToColumns() {
    if (!isVisible()) return;
    const int wanted = WidthForColumns();
    if (wanted <= width()) return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int frame = frameGeometry().width() - geometry().width();
    int room = wanted;
    if (screen && isVisible()) room = screen->availableGeometry().right() + 1 - frameGeometry().left() - frame;
    resize(std::max(width(), std::min(wanted, room)), height());
}

// Hidden, the header would still size its columns to every cell on a timer
// after each run: only a shown table sizes them.
void PassTableWindow::SizeColumnsToContents(bool sized) {
    table_->horizontalHeader()->setSectionResizeMode(sized ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
}

void PassTableWindow::ShowBeside(const QWidget& window, const QRect& fields) {
    SizeColumnsToContents(true);
    if (!placed_) {
        const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        // The frame is known only once shown; a usual one stands for it.
        const QSize frame(8, 32);
        const QRect place = PlaceBeside(QSize(WidthForColumns(), height()) + frame,
                                        screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size() + frame),
                                        window.frameGeometry(), fields);
        placed_ = QRect(place.topLeft(), place.size() - frame);
    }
    // The position is the frame's, the size the inside's.
    resize(placed_->size());
    move(placed_->topLeft());
    show();
    raise();
    activateWindow();
}

void PassTableWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    SizeColumnsToContents(true);
    FitWidthToColumns();
    if (followNewest_) table_->scrollToBottom();
    table_->horizontalScrollBar()->setValue(0);
}

void PassTableWindow::hideEvent(QHideEvent* event) {
    if (placed_) placed_ = QRect(pos(), size());
    QWidget::hideEvent(event);
    SizeColumnsToContents(false);
}

void PassTableWindow::CopyToClipboard() const { QApplication::clipboard()->setText(TabSeparatedText()); }

}  // namespace zevlon
