/*
 * Takes the results of a run out of the window as files, clipboard pictures and a pass table, and
 * registers the menu commands for it. RunStarted and RunEnded bracket a run; its successful end
 * stores the parameters, settings and step count that later name the files and drive the points
 * export. Most saves finish within one call: ask for a name, stop if it is empty, write, show a
 * failure. The points export spans two: ExportPoints opens the file and starts a background
 * replay, and FinishExport commits or drops what it wrote.
 */
#include "ui/files/result_commands.h"

#include "chart/chart_widget.h"
#include "numeric/number_text.h"
#include "simulation/run_errors.h"
#include "ui/charts/plane_aids.h"
#include "ui/files/pictures.h"
#include "ui/files/report_command.h"
#include "ui/files/saved_file.h"
#include "ui/form/command_registry.h"
#include "ui/form/main_window.h"
#include "ui/study/pass_table_window.h"
#include "ui/study/study_commands.h"

namespace zevlon {
namespace {

const QString kPngFilter = QStringLiteral("Изображение PNG (*.png)");
// Two semicolons separate the choices: a chart can be saved as SVG too, the window's picture as
// PNG alone.
const QString kPictureFilter = QStringLiteral("Изображение PNG (*.png);;Рисунок SVG (*.svg)");
const QString kCsvFilter = QStringLiteral("Таблица CSV (*.csv)");
const QString kPdfFilter = QStringLiteral("Документ PDF (*.pdf)");

// The method's part of a file name. Whatever is not RungeKutta4 comes out as "euler", so a new
// method needs its own case here.
QString MethodName(IntegrationMethod method) {
    return method == IntegrationMethod::RungeKutta4 ? QStringLiteral("rk4") : QStringLiteral("euler");
}

}  // namespace

// The form is the Qt parent of this object and of the table window, and deletes them. The table
// must exist before the connection and the study commands, which both use it.
ResultCommands::ResultCommands(MainWindow& form)
    : QObject(&form),
      form_(form),
      passTable_(new PassTableWindow(&form)),
      prompts_(std::make_unique<DialogSavePrompts>()) {
    AddCommands();
    connect(&form.Background(), &BackgroundRun::PassFinished, passTable_, &PassTableWindow::AddPass);
    // After the commands above, so that its own follows them in the menu.
    study_ = new StudyCommands(form, *passTable_);
}

// Defined here, where PointsCsvFile is a complete type, as the unique_ptr to it requires; the
// header just declares that class.
ResultCommands::~ResultCommands() = default;

void ResultCommands::AddCommands() {
    CommandRegistry& registry = form_.Registry();
    registry.Add({.Text = QStringLiteral("Таблица проходов"),
                  .Shortcut = QKeySequence(Qt::CTRL | Qt::Key_T),
                  .Run = [this] { ShowPassTable(); }});
    // The export shares the background and the progress display with a run, so the item is off
    // while one is going.
    registry.Add({.Text = QStringLiteral("Сохранить точки…"),
                  .Shortcut = QKeySequence(Qt::CTRL | Qt::Key_E),
                  .Run = [this] { ExportPoints(); },
                  .Enabled = [this] { return !form_.RunInProgress(); }});
    registry.Add({.Text = QStringLiteral("Сохранить изображение окна…"),
                  .Shortcut = QKeySequence(Qt::CTRL | Qt::Key_S),
                  .Run = [this] { SaveWindowPicture(); }});
    registry.Add({.Text = QStringLiteral("Отчёт…"),
                  .Shortcut = QKeySequence(Qt::CTRL | Qt::Key_R),
                  .Run = [this] { SaveReport(); },
                  .Enabled = [this] { return !form_.RunInProgress(); },
                  .Help = QStringLiteral("PDF для сдачи: исходные данные, проходы с эталоном, оба графика и "
                                         "сходимость с легендами, предупреждения")});
    AddChartCommands(*form_.Chart1);
    AddChartCommands(*form_.Chart2);
}

// A chart's own items act on that chart: its menu lists them, and their
// shortcuts work while it has the focus.
void ResultCommands::AddChartCommands(ChartWidget& chart) {
    // The lambdas outlive this call and keep this pointer, so the chart must live as long as its
    // commands can be run.
    ChartWidget* target = &chart;
    CommandRegistry& registry = form_.Registry();
    registry.Add({.Text = QStringLiteral("Копировать изображение"),
                  .Shortcut = QKeySequence::Copy,
                  .Run = [this, target] { CopyChartPicture(*target); },
                  .Owner = target});
    registry.Add({.Text = QStringLiteral("Сохранить изображение…"),
                  .Shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S),
                  .Run = [this, target] { SaveChartPicture(*target); },
                  .Owner = target});
    connect(&chart, &ChartWidget::ContextMenuRequested, this,
            [this, target](QPoint at) { form_.Registry().Popup(at, target); });
}

// Leaves accepted_ alone: until this run succeeds, the names and the export still belong to the
// last accepted one.
void ResultCommands::RunStarted(const RunSettings& settings, std::string_view separator) {
    passTable_->Begin(settings, separator);
    study_->RunStarted(form_.Params(), settings, std::string(separator));
}

// Without a failure `accepted` must hold a result, as it is read unchecked. A failed or cancelled
// run keeps the earlier accepted_.
void ResultCommands::RunEnded(const std::optional<RefinementResult>& accepted, const std::exception_ptr& failure) {
    study_->RunEnded(failure ? std::nullopt : std::optional(accepted->StepCount));
    if (!failure) {
        // Copies, so that fields edited later change neither the file names nor the replayed
        // points.
        accepted_ = AcceptedRun{form_.Params(), form_.Settings(), accepted->StepCount};
        passTable_->MarkAccepted(accepted->StepCount);
        return;
    }
    try {
        // Rethrown so that its type picks the message; RunCancelled is caught first to keep a
        // cancel from being shown as an error.
        std::rethrow_exception(failure);
    } catch (const RunCancelled&) {
        passTable_->EndWithMessage(QStringLiteral("Отменено"));
    } catch (const std::exception& error) {
        // The window's error box shows the same failure.
        passTable_->EndWithMessage(QString::fromStdString(MessageWithPeriod(error.what())));
    }
}

// From here ExportPoints says there is nothing to save, and the default name is plain "zevlon"
// again.
void ResultCommands::Cleared() {
    accepted_.reset();
    study_->Cleared();
}

void ResultCommands::ShowPassTable() { passTable_->ShowBeside(form_, form_.FieldsOnScreen()); }

// For example, an accepted Runge-Kutta run of 4096 steps gives "zevlon-rk4-4096"; callers add
// their own suffix and extension.
QString ResultCommands::DefaultBaseName() const {
    if (!accepted_) return QStringLiteral("zevlon");
    return QStringLiteral("zevlon-%1-%2").arg(MethodName(accepted_->Settings.Method)).arg(accepted_->StepCount);
}

// The first chart is named by the quantity it shows now, as in "zevlon-euler-200-e-t" for energy;
// a chart that is not Chart1 is the phase one.
QString ResultCommands::ChartBaseName(const ChartWidget& chart) const {
    if (&chart != form_.Chart1) return DefaultBaseName() + QStringLiteral("-phase");
    switch (form_.Aids().Quantity()) {
        case TimeQuantity::Velocity:
            return DefaultBaseName() + QStringLiteral("-v-t");
        case TimeQuantity::Energy:
            return DefaultBaseName() + QStringLiteral("-e-t");
        // Breaks to the return below, which also serves a value outside the enumerators. With no
        // default case the compiler can warn of a quantity left out.
        case TimeQuantity::Position:
            break;
    }
    return DefaultBaseName() + QStringLiteral("-z-t");
}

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
        // The namespace is spelled out because the bare name would find this member function
        // instead.
        zevlon::SaveWindowPicture(form_, name);
    } catch (const ESaveFailed& failure) {
        ShowFailure(failure);
    }
}

void ResultCommands::SaveReport() {
    const QString name = AskFileName(QStringLiteral("Сохранить отчёт"), DefaultBaseName() + ".pdf", kPdfFilter);
    if (name.isEmpty()) return;
    try {
        // The PDF is built before SaveWholeFile opens anything, so an error while painting leaves
        // an existing file untouched.
        SaveWholeFile(name, WindowReportPdf(form_));
    } catch (const ESaveFailed& failure) {
        ShowFailure(failure);
    }
}

// Encoding starts once a name is chosen, so a cancel costs nothing. An exception from `encode`
// that is not ESaveFailed passes to the caller.
void ResultCommands::SaveAnimation(const std::function<QByteArray()>& encode) {
    const QString name = AskFileName(QStringLiteral("Сохранить анимацию"), DefaultBaseName() + "-playback.png",
                                     QStringLiteral("Анимация PNG (*.png)"));
    if (name.isEmpty()) return;
    try {
        SaveWholeFile(name, encode());
    } catch (const ESaveFailed& failure) {
        ShowFailure(failure);
    }
}

void ResultCommands::CopyChartPicture(ChartWidget& chart) { zevlon::CopyChartPicture(chart); }

void ResultCommands::SaveChartPicture(ChartWidget& chart) {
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
    // Checked here too, since this public method can be called without the menu's Enabled test. A
    // second export would replace pointsFile_ while the replay is still writing to it.
    if (form_.RunInProgress()) return;
    if (!accepted_) {
        prompts_->ShowMessage(&form_, QMessageBox::Information,
                              QStringLiteral("Сохранять нечего: нажмите START, чтобы рассчитать точки."));
        return;
    }
    const QString name = AskFileName(QStringLiteral("Сохранить точки"), DefaultBaseName() + ".csv", kCsvFilter);
    if (name.isEmpty()) return;
    try {
        // With E(t) shown the file has the energy too.
        PointCsvColumns columns;
        // The energy uses the accepted run's parameters, not the fields as they stand now, so that
        // it matches the replayed points.
        if (form_.Aids().Quantity() == TimeQuantity::Energy) columns.EnergyOf = accepted_->Params;
        // Opened before the replay, so that a target that cannot be written is reported at once
        // and no calculation is wasted. It is a member because the replay writes to it after this
        // method has returned.
        pointsFile_ = std::make_unique<PointsCsvFile>(name, columns);
    } catch (const ESaveFailed& failure) {
        ShowFailure(failure);
        return;
    }
    form_.Background().StartReplay(accepted_->Params, accepted_->Settings, accepted_->StepCount, *pointsFile_,
                                   [this](RunOutcome outcome) { FinishExport(std::move(outcome)); });
    form_.BeginRunDisplay(accepted_->Settings);
}

void ResultCommands::FinishExport(RunOutcome outcome) {
    form_.EndRunDisplay();
    outcome.Replayed.reset();  // the writer, before its file
    // Moved to a local, which makes Exporting() false before any message box runs its own event
    // loop.
    std::unique_ptr<PointsCsvFile> file = std::move(pointsFile_);
    std::exception_ptr failure = outcome.Failure;
    if (!failure) {
        try {
            // Reached only after a replay without failure, so a partial file does not replace the
            // target. An error here is kept rather than shown, to let the file go first.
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
