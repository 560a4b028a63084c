/*
 * Shows the turning points and level crossings of a run pass by pass, with their time errors
 * against a Taylor-series reference and a log-log chart of the first apex's error. Begin clears
 * the state, AddPass appends each pass, and RunEnded starts the reference on a worker thread. Its
 * result comes back through the event queue to ShowReference. Each of these steps ends in Refill,
 * directly or later, which rebuilds chart and table from the stored passes, but only while the
 * window is visible. A generation number ties a reference result to the run it was computed for.
 */
#include "ui/study/event_table_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QTableWidget>
#include <QVBoxLayout>
#include <system_error>

#include <cmath>

#include "chart/chart_widget.h"
#include "chart/picture_notes.h"
#include "inputs/level_list.h"
#include "numeric/math_errors.h"
#include "numeric/number_text.h"
#include "simulation/run_errors.h"
#include "study/event_table_text.h"
#include "study/reference_events.h"
#include "ui/app/fonts.h"
#include "ui/files/saved_file.h"
#include "ui/form/popup_menu.h"

namespace zevlon {

EventTableWindow::EventTableWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool),
      levelsField_(new QLineEdit(this)),
      levelsProblem_(new QLabel(this)),
      caption_(new QLabel(this)),
      table_(new QTableWidget(this)),
      menu_(new QMenu(this)),
      apexChart_(new ChartWidget(Thinning::Path, this)),
      prompts_(std::make_unique<DialogSavePrompts>()) {
    setWindowTitle(QStringLiteral("События"));
    QStringList headers;
    for (const std::string& name : study::EventTableColumnNames()) headers << QString::fromStdString(name);
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->setAccessibleName(QStringLiteral("Таблица событий"));
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* levelsRow = new QHBoxLayout;
    levelsRow->setContentsMargins(6, 4, 6, 0);
    auto* levelsLabel = new QLabel(QStringLiteral("Уровни z*:"), this);
    levelsLabel->setBuddy(levelsField_);
    levelsField_->setAccessibleName(QStringLiteral("Уровни z*"));
    levelsField_->setToolTip(QStringLiteral("высоты через «;»; их пересечения ищет следующий START"));
    levelsRow->addWidget(levelsLabel);
    levelsRow->addWidget(levelsField_, 1);
    levelsRow->addWidget(levelsProblem_, 2);
    layout->addLayout(levelsRow);
    caption_->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(caption_);
    layout->addWidget(table_, 1);
    apexChart_->SetTitle(QStringLiteral("Первая вершина: |погрешность t| от N"));
    apexChart_->SetTitleFont(LayoutFont(kChartTitleFace, 13, true));
    apexChart_->SetDecadeAxes(true);
    apexChart_->setMinimumHeight(220);
    // The provider reads apexPicture_ at the time of each call, so a redraw only has to replace
    // that member and refresh the overlay.
    apexChart_->SetOverlayProvider([this](const OverlayView& view) { return ConvergenceOverlay(apexPicture_, view); });
    apexChart_->SetPictureNotes([this] {
        return PictureNotes{.XTitle = QStringLiteral("N, шагов"),
                            .YTitle = QStringLiteral("|Δt|, с"),
                            .Legend = ConvergenceLegend(apexPicture_)};
    });
    layout->addWidget(apexChart_, 1);
    resize(900, 600);

    auto* copy = new QAction(QStringLiteral("Копировать таблицу"), this);
    RunWhenChosen(*copy, *this, [this] { QApplication::clipboard()->setText(TabSeparatedText()); });
    menu_->addAction(copy);
    auto* save = new QAction(QStringLiteral("Сохранить CSV…"), this);
    RunWhenChosen(*save, *this, [this] { SaveCsv(); });
    menu_->addAction(save);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in its viewport's coordinates, so it is mapped from the
    // viewport; mapped from the table, the menu would be off by the header's height.
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { menu_->popup(table_->viewport()->mapToGlobal(at)); });
    auto* closeAction = new QAction(this);
    closeAction->setShortcut(Qt::Key_Escape);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    // A shortcut on an action takes effect only once the action belongs to a widget; a plain
    // QWidget does not close on Escape by itself.
    addAction(closeAction);
    caption_->setText(QStringLiteral("Вершины и нижние точки: нет START"));
}

// The worker posts its result through this window, and destroying a std::thread that is still
// joinable ends the program, so it is joined before any member goes.
EventTableWindow::~EventTableWindow() { StopReference(); }

void EventTableWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Catches up with whatever passes and reference arrived while the window was hidden; Qt
    // already counts the widget as visible here, so Refill does not turn back.
    Refill();
    emit VisibilityChanged(true);
}

void EventTableWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit VisibilityChanged(false);
}

// The series stops within one of its steps once told to.
void EventTableWindow::StopReference() {
    // Relaxed order is enough: the flag carries no other data, and the join below does the
    // synchronising. The caller blocks until the worker has returned; with no worker both steps do
    // nothing.
    if (cancel_) cancel_->store(true, std::memory_order_relaxed);
    if (referenceThread_.joinable()) referenceThread_.join();
    cancel_.reset();
}

void EventTableWindow::Begin(const ModelParams& params, const RunSettings& settings, const std::string& separator) {
    StopReference();
    // The join does not remove a result the old worker has already queued; the new number makes
    // ShowReference drop it.
    ++generation_;
    params_ = params;
    settings_ = settings;
    separator_ = separator;
    // Must follow the assignment of separator_, with which the level list is parsed.
    ReadLevels();
    passes_.clear();
    reference_.reset();
    caption_->setText(QStringLiteral("Эталон событий: после START"));
    Refill();
}

// An unreadable field asks for no level and says so beside itself: the
// START it is read for runs all the same.
void EventTableWindow::ReadLevels() {
    // Cleared first, since a throwing ReadLevelList assigns nothing: the levels of the run before
    // would otherwise stay in force.
    levels_.clear();
    levelsProblem_->clear();
    try {
        levels_ = ReadLevelList(levelsField_->text().toStdString(), separator_);
    } catch (const Error& unreadable) {
        levelsProblem_->setText(QStringLiteral("не учтены: ") +
                                QString::fromStdString(MessageWithPeriod(unreadable.what())));
    }
}

QString EventTableWindow::LevelsProblem() const { return levelsProblem_->text(); }

void EventTableWindow::AddPass(const PassReport& report) {
    passes_.push_back(report);
    Refill();
}

void EventTableWindow::RunEnded() {
    // Assigning to a thread that is still joinable would end the program, so any earlier worker is
    // joined first.
    StopReference();
    caption_->setText(QStringLiteral("Эталон событий: вычисляется…"));
    const std::uint64_t generation = generation_;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // The worker gets its own copies of the inputs and shares ownership of the flag; it uses the
    // window only as the target of the queued call.
    auto work = [this, generation, params = params_, settings = settings_, request = EventRequest{levels_},
                 cancel = cancel_] {
        std::optional<std::vector<RunEvent>> events;
        QString reason;
        try {
            events = study::ComputeReferenceEvents(params, settings, request, {.Cancel = cancel.get()});
        } catch (const RunCancelled&) {
            // A cancelled computation posts nothing, neither events nor a reason.
            return;
        } catch (const std::exception& failure) {
            reason = QString::fromStdString(failure.what());
        }
        // Widgets may be touched only on their own thread, so the result is queued there. On
        // failure events stays empty and reason holds the message for the caption.
        QMetaObject::invokeMethod(
            this, [this, generation, events = std::move(events), reason] { ShowReference(generation, events, reason); },
            Qt::QueuedConnection);
    };
    try {
        // The thread takes a copy of work, which leaves the original callable in the handler
        // below.
        referenceThread_ = std::thread(work);
    } catch (const std::system_error&) {
        work();  // without a thread of its own, here; the result still arrives queued
    }
}

void EventTableWindow::ShowReference(std::uint64_t generation, std::optional<std::vector<RunEvent>> events,
                                     const QString& reason) {
    if (generation != generation_) return;
    reference_ = std::move(events);
    // An empty list of events still counts as a reference; only a missing one shows the reason.
    caption_->setText(reference_ ? QStringLiteral("Эталон событий: ряд Тейлора") : reason);
    Refill();
    emit ReferenceShown();
}

QString EventTableWindow::Caption() const { return caption_->text(); }

std::vector<study::EventConvergence> EventTableWindow::Convergence() const {
    return study::EventConvergenceOf(passes_, reference_ ? &*reference_ : nullptr);
}

// The passes' |t - reference t| of the first apex; none before the reference.
void EventTableWindow::RedrawApexChart(const std::vector<study::EventConvergence>& convergence) {
    MarkedLine errors{
        .Points = {},
        .Colour = settings_.Method == IntegrationMethod::RungeKutta4 ? QColor(0, 0, 200) : QColor(200, 0, 0),
        .Readouts = {},
        .Name = QStringLiteral("|t − t эталона| первой вершины"),
        .Shape = settings_.Method == IntegrationMethod::RungeKutta4 ? MarkerShape::Square : MarkerShape::Circle};
    for (const study::EventConvergence& event : convergence) {
        // Ordinals count from zero, so this keeps the first apex alone.
        if (event.Accepted.Kind != EventKind::Apex || event.Ordinal != 0) continue;
        for (const study::EventInPass& pass : event.Passes) {
            // An error of exactly zero has no logarithm and gets no point.
            if (!pass.TimeError || *pass.TimeError == 0) continue;
            // Both axes are log10: 1000 steps with an error of 1e-6 s give the point (3, -6).
            errors.Points.emplace_back(std::log10(pass.StepCount), std::log10(std::fabs(*pass.TimeError)));
            QString error = QString::fromStdString(ShortestText(std::fabs(*pass.TimeError)));
            error.replace(QLatin1Char('.'), QString::fromStdString(separator_));
            errors.Readouts.push_back(QStringLiteral("N = %1: |погрешность t| = %2").arg(pass.StepCount).arg(error));
        }
    }
    const bool shown = !errors.Points.empty();
    // Taken before errors is moved into the picture below, which would leave its points
    // unspecified. The reference slopes pass through this last point: along -1 ten times the steps
    // cut the error tenfold, along -4 ten thousandfold.
    const QPointF last = shown ? errors.Points.back() : QPointF();
    apexPicture_ = {.Lines = {std::move(errors)},
                    .Tolerance = std::nullopt,
                    .AcceptedX = std::nullopt,
                    .SlopesThrough = shown ? std::optional(last) : std::nullopt,
                    .Slopes = {-1, -4}};
    apexChart_->SetExtraExtent(ConvergenceExtent(apexPicture_));
    apexChart_->RefreshOverlay();
    // Sent only from a redraw, so listeners hear nothing while the window is hidden.
    emit ApexPictureChanged();
}

// Hidden, the table and its chart wait until shown: rebuilt for each pass
// of a run they would take the time of a frame from the charts.
void EventTableWindow::Refill() {
    if (!isVisible()) return;
    const std::vector<study::EventConvergence> convergence = Convergence();
    RedrawApexChart(convergence);
    const std::vector<std::vector<std::string>> rows = study::EventTableRows(convergence, levels_);
    const QString separator = QString::fromStdString(separator_);
    table_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            // The exponent passes through an integer, which drops a plus sign and leading zeros:
            // with a comma as separator 1.7e-08 becomes 1,7E-8. The first column holds the event's
            // name and is left out of this step.
            QString text = QString::fromStdString(rows[r][c]);
            // The event's name too: "z = 1,5 вверх 1".
            text.replace(QLatin1Char('.'), separator);
            // Exponents as the pass table writes them: 1,7E-18.
            if (const qsizetype e = text.indexOf(QLatin1Char('e')); c > 0 && e > 0)
                text = text.left(e) + QLatin1Char('E') + QString::number(text.mid(e + 1).toInt());
            auto* item = new QTableWidgetItem(text);
            // The table takes ownership of the item and deletes the one it replaces.
            table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
}

QString EventTableWindow::TabSeparatedText() const {
    // Built from the passes and not from the cells, so it is complete even while the window is
    // hidden, and the separator and exponent changes made in Refill do not reach it.
    return QString::fromStdString(study::TabSeparatedEventTable(Convergence(), levels_));
}

QString EventTableWindow::CsvText() const {
    return QString::fromStdString(study::EventTableCsv(Convergence(), levels_));
}

void EventTableWindow::SaveCsv() {
    SaveTextAs(*prompts_, this, QStringLiteral("Сохранить события"), QStringLiteral("zevlon-events.csv"),
               QStringLiteral("Таблица CSV (*.csv)"), [this] { return CsvText().toUtf8(); });
}

}  // namespace zevlon
