/*
 * Carries results out of the window: it feeds the pass table, saves or copies pictures, and writes
 * the accepted run's points to a CSV file. Shortcuts and the charts' context menus lead to the
 * same commands. RunEnded stores the accepted run, from which default file names are built and
 * ExportPoints replays the points; Cleared forgets it. An export lives in pointsFile_ from
 * ExportPoints until FinishExport, which commits or discards the file on the GUI thread.
 */
#include "ui/result_commands.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

#include "chart/chart_widget.h"
#include "numeric/number_text.h"
#include "simulation/run_errors.h"
#include "ui/main_window.h"
#include "ui/pass_table_window.h"
#include "ui/pictures.h"
#include "ui/saved_file.h"

namespace zevlon {
namespace {

// These three keys serve both the shortcuts and eventFilter; a new shortcut has to be added in
// both places to work while a field has the focus.
const QKeySequence kPassTableKey(Qt::CTRL | Qt::Key_T);
const QKeySequence kWindowPictureKey(Qt::CTRL | Qt::Key_S);
const QKeySequence kPointsKey(Qt::CTRL | Qt::Key_E);

const QString kPngFilter = QStringLiteral("Изображение PNG (*.png)");
const QString kPictureFilter = QStringLiteral("Изображение PNG (*.png);;Рисунок SVG (*.svg)");
const QString kCsvFilter = QStringLiteral("Таблица CSV (*.csv)");

// Part of the default file names; any method other than RungeKutta4 is named euler.
QString MethodName(IntegrationMethod method) {
    return method == IntegrationMethod::RungeKutta4 ? QStringLiteral("rk4") : QStringLiteral("euler");
}

}  // namespace

ResultCommands::ResultCommands(MainWindow& form)
    : QObject(&form),
      form_(form),
      passTable_(new PassTableWindow(&form)),
      prompts_(std::make_unique<DialogSavePrompts>()) {
    CreateShortcuts();
    CreateChartMenu(*form.Chart1, chart1Menu_);
    CreateChartMenu(*form.Chart2, chart2Menu_);
    // Only the passes of a START arrive here: BackgroundRun does not report passes for replays, so
    // an export adds no rows to the table.
    connect(&form.Background(), &BackgroundRun::PassFinished, passTable_, &PassTableWindow::AddPass);
}

ResultCommands::~ResultCommands() = default;

void ResultCommands::CreateShortcuts() {
    const auto add = [this](const QKeySequence& key, void (ResultCommands::*command)()) {
        auto* shortcut = new QShortcut(key, &form_);
        connect(shortcut, &QShortcut::activated, this, command);
    };
    add(kPassTableKey, &ResultCommands::ShowPassTable);
    add(kWindowPictureKey, &ResultCommands::SaveWindowPicture);
    add(kPointsKey, &ResultCommands::ExportPoints);
    // A field would take Ctrl+E as "end of line"; in this window the
    // shortcuts win wherever the focus is.
    for (QLineEdit* field : form_.findChildren<QLineEdit*>()) field->installEventFilter(this);
}

bool ResultCommands::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends this event to the focused widget first, and a widget that accepts it gets the key
    // as ordinary input. Returning true keeps the event from the field without accepting it, so
    // the shortcut fires.
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        if (pressed == kPassTableKey || pressed == kWindowPictureKey || pressed == kPointsKey) return true;
    }
    return QObject::eventFilter(watched, event);
}

// Fills the member passed as `menu`; the chart is the menu's parent and deletes it.
void ResultCommands::CreateChartMenu(ChartWidget& chart, QMenu*& menu) {
    menu = new QMenu(&chart);
    ChartWidget* target = &chart;
    connect(menu->addAction(QStringLiteral("Копировать изображение")), &QAction::triggered, this,
            [this, target] { CopyChartPicture(*target); });
    connect(menu->addAction(QStringLiteral("Сохранить изображение…")), &QAction::triggered, this,
            [this, target] { SaveChartPicture(*target); });
    connect(menu->addAction(QStringLiteral("Сохранить точки…")), &QAction::triggered, this,
            &ResultCommands::ExportPoints);
    connect(menu->addAction(QStringLiteral("Таблица проходов")), &QAction::triggered, this,
            &ResultCommands::ShowPassTable);
    // The capture copies the pointer, not the reference parameter, so the lambda stays valid after
    // this function returns.
    connect(&chart, &ChartWidget::ContextMenuRequested, menu, [menu](QPoint at) { menu->popup(at); });
}

QMenu& ResultCommands::ChartMenu(ChartWidget& chart) { return &chart == form_.Chart1 ? *chart1Menu_ : *chart2Menu_; }

void ResultCommands::RunStarted(const RunSettings& settings, char separator) { passTable_->Begin(settings, separator); }

// Without a failure `accepted` must hold a value, as it is dereferenced unchecked. After a failure
// or a cancel accepted_ is left alone, so the points of the previous accepted run can still be
// exported.
void ResultCommands::RunEnded(const std::optional<RefinementResult>& accepted, const std::exception_ptr& failure) {
    if (!failure) {
        accepted_ = AcceptedRun{form_.Params(), form_.Settings(), accepted->StepCount};
        passTable_->MarkAccepted(accepted->StepCount);
        return;
    }
    try {
        // Rethrown only to sort the failure by its type; the cancel is caught first so that it
        // gets its own short message.
        std::rethrow_exception(failure);
    } catch (const RunCancelled&) {
        passTable_->EndWithMessage(QStringLiteral("Отменено"));
    } catch (const std::exception& error) {
        // The window's error box shows the same failure.
        passTable_->EndWithMessage(QString::fromStdString(MessageWithPeriod(error.what())));
    }
}

void ResultCommands::Cleared() { accepted_.reset(); }

void ResultCommands::ShowPassTable() {
    passTable_->show();
    // Brings the table forward when it is already open behind another window, where show alone
    // would change nothing.
    passTable_->raise();
    passTable_->activateWindow();
}

// For a Runge-Kutta run accepted at 4000 steps the name ends in -rk4-4000; with no accepted run it
// has no suffix.
QString ResultCommands::DefaultBaseName() const {
    if (!accepted_) return QStringLiteral("zevlon");
    return QStringLiteral("zevlon-%1-%2").arg(MethodName(accepted_->Settings.Method)).arg(accepted_->StepCount);
}

QString ResultCommands::ChartBaseName(const ChartWidget& chart) const {
    return DefaultBaseName() + (&chart == form_.Chart1 ? QStringLiteral("-z-t") : QStringLiteral("-phase"));
}

// Asks through prompts_, so SetPrompts can replace the dialogs; the callers take an empty name as
// a cancel and do nothing.
QString ResultCommands::AskFileName(const QString& caption, const QString& defaultName, const QString& filter) {
    return prompts_->AskSaveFileName(&form_, caption, defaultName, filter);
}

void ResultCommands::ShowFailure(const std::exception& failure) {
    prompts_->ShowMessage(&form_, QMessageBox::Critical, QString::fromStdString(failure.what()));
}

void ResultCommands::SaveWindowPicture() {
    const QString name =
        AskFileName(QStringLiteral("Сохранить изображение окна"), DefaultBaseName() + ".png", kPngFilter);
    if (name.isEmpty()) return;
    try {
        // The qualification is needed: the member function of the same name hides the free one
        // that does the work.
        zevlon::SaveWindowPicture(form_, name);
    } catch (const ESaveFailed& failure) {
        ShowFailure(failure);
    }
}

void ResultCommands::CopyChartPicture(ChartWidget& chart) { zevlon::CopyChartPicture(chart); }

void ResultCommands::SaveChartPicture(ChartWidget& chart) {
    // The suggested name ends in .png, though the filter offers SVG as well.
    const QString name =
        AskFileName(QStringLiteral("Сохранить изображение графика"), ChartBaseName(chart) + ".png", kPictureFilter);
    if (name.isEmpty()) return;
    try {
        zevlon::SaveChartPicture(chart, name);
    } catch (const ESaveFailed& failure) {
        ShowFailure(failure);
    }
}

// The points come from a replay of the accepted pass, in the background with
// the run's progress dialog; the file replaces its target only when complete.
void ResultCommands::ExportPoints() {
    if (form_.RunInProgress()) return;
    if (!accepted_) {
        prompts_->ShowMessage(&form_, QMessageBox::Information,
                              QStringLiteral("Сохранять нечего: нажмите START, чтобы рассчитать точки."));
        return;
    }
    const QString name = AskFileName(QStringLiteral("Сохранить точки"), DefaultBaseName() + ".csv", kCsvFilter);
    if (name.isEmpty()) return;
    try {
        // Opened before the replay starts, so a file that cannot be created is reported at once
        // and not after the whole computation. From here on Exporting() is true.
        pointsFile_ = std::make_unique<PointsCsvFile>(name);
    } catch (const ESaveFailed& failure) {
        ShowFailure(failure);
        return;
    }
    // The parameters and settings are copied into the background work, so Cleared may reset
    // accepted_ meanwhile; the file is passed by reference and must stay in pointsFile_ until
    // FinishExport.
    form_.Background().StartReplay(accepted_->Params, accepted_->Settings, accepted_->StepCount, *pointsFile_,
                                   [this](RunOutcome outcome) { FinishExport(std::move(outcome)); });
    // The outcome comes through a queued call, so even a replay that is over at once cannot reach
    // FinishExport before this line.
    form_.BeginRunDisplay(accepted_->Settings);
}

void ResultCommands::FinishExport(RunOutcome outcome) {
    form_.EndRunDisplay();
    // Moved into a local, so Exporting() is already false by the time a message box is shown.
    std::unique_ptr<PointsCsvFile> file = std::move(pointsFile_);
    std::exception_ptr failure = outcome.Failure;
    if (!failure) {
        try {
            // Reached only after a complete replay; an error while committing joins the replay's
            // own failures and is shown the same way.
            file->Commit();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // What was written goes before any message: on a full disk its space
    // is what the user needs back while reading it.
    file.reset();
    if (!failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (const RunCancelled&) {
        // Cancelled on purpose.
    } catch (const std::exception& shown) {
        ShowFailure(shown);
    }
}

}  // namespace zevlon
