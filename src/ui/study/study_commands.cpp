#include "ui/study/study_commands.h"

#include <chrono>

#include <QAction>
#include <QMetaObject>
#include <QScreen>
#include <QShortcut>
#include <QString>
#include <QTimer>

#include "ui/charts/event_markers.h"
#include "ui/form/command_registry.h"
#include "ui/form/main_window.h"
#include "ui/form/popup_menu.h"
#include "ui/run/dialog_placement.h"
#include "ui/study/convergence_window.h"
#include "ui/study/event_table_window.h"
#include "ui/study/pass_table_window.h"

namespace zevlon {

namespace {

const QKeySequence kConvergenceKey(Qt::CTRL | Qt::Key_G);
constexpr std::chrono::milliseconds kBesideAfter(50);
// Longer than the gap between a wheel's notches turned at a steady pace and
// a slider's moves, short against the user's look at the table.
constexpr double kQuietSeconds = 0.15;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

StudyCommands::StudyCommands(MainWindow& form, PassTableWindow& table)
    : QObject(&form),
      form_(form),
      table_(table),
      convergence_(new ConvergenceWindow(&form)),
      events_(new EventTableWindow(&form)),
      markers_(new EventMarkers(form)),
      rest_(kQuietSeconds) {
    AddCommands();
    connect(&form.Background(), &BackgroundRun::PassFinished, convergence_, &ConvergenceWindow::AddPass);
    connect(&form.Background(), &BackgroundRun::PassFinished, events_, &EventTableWindow::AddPass);
    connect(events_, &EventTableWindow::VisibilityChanged, markers_, &EventMarkers::SetShown);
    connect(events_, &EventTableWindow::ApexPictureChanged, convergence_,
            [this] { convergence_->SetApexPicture(events_->ApexPicture()); });
    // A window of its own, which the form's shortcuts do not reach: F1 there
    // too opens the help.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), convergence_);
    connect(help, &QShortcut::activated, &form, &MainWindow::ShowHelp);
    auto* eventsHelp = new QShortcut(QKeySequence(Qt::Key_F1), events_);
    connect(eventsHelp, &QShortcut::activated, &form, &MainWindow::ShowHelp);
}

// On the form's command menu (and so on both charts' menus) and on the pass
// table's own.
void StudyCommands::AddCommands() {
    form_.Registry().Add({.Text = QStringLiteral("Сходимость"),
                          .Shortcut = kConvergenceKey,
                          .Run = [this] { ShowConvergence(); },
                          .Help = QStringLiteral("истинная погрешность и оценка каждого прохода от шага, "
                                                 "в логарифмическом масштабе; «Сравнить методы»")});
    auto* show = new QAction(QStringLiteral("Сходимость"), &table_);
    show->setShortcut(kConvergenceKey);
    RunWhenChosen(*show, *this, [this] { ShowConvergence(); });
    table_.AddMenuItem(show);
    form_.Registry().Add({.Text = QStringLiteral("События"),
                          .Run = [this] { ShowEvents(); },
                          .Help = QStringLiteral("вершины, нижние точки и пересечения уровней z* каждого прохода: "
                                                 "время каждой от прохода к проходу и его истинная погрешность")});
    auto* showEvents = new QAction(QStringLiteral("События"), &table_);
    RunWhenChosen(*showEvents, *this, [this] { ShowEvents(); });
    table_.AddMenuItem(showEvents);
}

void StudyCommands::Cleared() { markers_->Clear(); }

void StudyCommands::ShowEvents() { ShowWithinScreen(*events_); }

// At a large scale on a small screen a window's own size (the convergence
// window's 720 x 480, the events' 900 x 600 at 96 dots per inch) would run
// off the screen: it opens within the free area, as small as its contents
// allow if need be; the first time where the window manager puts it,
// afterwards where it was left, moved back onto the screen if need be.
void StudyCommands::ShowWithinScreen(QWidget& window) const {
    if (const QScreen* screen = form_.screen()) FitToScreen(window, window.size(), *screen);
    window.show();
    window.raise();
    window.activateWindow();
}

void StudyCommands::ShowConvergence() { ShowWithinScreen(*convergence_); }

void StudyCommands::RunEnded(std::optional<std::int32_t> accepted) {
    if (accepted) {
        convergence_->MarkAccepted(*accepted);
        markers_->Show(events_->AcceptedEvents(), params_, events_->Levels());
    }
    if (!explored_) {
        StartReferences(generation_, accepted.has_value());
        return;
    }
    rest_.RunEnded();
    endedAccepted_ = accepted.has_value();
    StartReferencesWhenRested(generation_);
}

void StudyCommands::ExploredRunStarted() {
    explored_ = true;
    rest_.Input(SteadySeconds());
}

void StudyCommands::StartReferences(std::uint64_t generation, bool accepted) {
    if (accepted) events_->RunEnded();
    StartReference(generation);
}

// A newer input's run makes a new generation, and this one never starts.
void StudyCommands::StartReferencesWhenRested(std::uint64_t generation) {
    if (generation != generation_) return;
    const std::optional<double> wait = rest_.RestsIn(SteadySeconds());
    if (!wait) return;  // the newest run's end asks again
    if (*wait > 0) {
        const auto after = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(*wait));
        QTimer::singleShot(after, this, [this, generation] { StartReferencesWhenRested(generation); });
        return;
    }
    StartReferences(generation, endedAccepted_);
}

// The task stops its thread within one series step.
StudyCommands::~StudyCommands() = default;

// A reference takes a couple of milliseconds: beside a START that short it
// would take a tenth of its time from it, so it waits for the START to end.
// A START that goes on past kBesideAfter has it beside it, where it costs
// the run at most its few milliseconds of one core.
void StudyCommands::RunStarted(const ModelParams& params, const RunSettings& settings, const std::string& separator) {
    convergence_->Begin(params, settings, separator, QLatin1Char(' '));
    events_->Begin(params, settings, separator);
    form_.Background().SetEventLevels(events_->Levels());
    reference_.reset();
    params_ = params;
    settings_ = settings;
    shown_ = false;
    explored_ = false;
    const std::uint64_t generation = ++generation_;
    QTimer::singleShot(kBesideAfter, this, [this, generation] {
        if (!explored_) StartReference(generation);
    });
}

void StudyCommands::StartReference(std::uint64_t generation) {
    if (generation != generation_ || reference_) return;
    // Called on the task's thread: the result is shown on this object's.
    reference_ = std::make_unique<study::ReferenceTask>(params_, settings_, [this, generation] {
        QMetaObject::invokeMethod(
            this, [this, generation] { ShowReference(generation); }, Qt::QueuedConnection);
    });
    // Without a thread of its own the task calls no one back: it is
    // computed here, once the events queued before it are handled.
    if (!reference_->InBackground())
        QMetaObject::invokeMethod(
            this, [this, generation] { ShowReference(generation); }, Qt::QueuedConnection);
}

void StudyCommands::ShowReference(std::uint64_t generation) {
    if (generation != generation_ || shown_) return;
    shown_ = true;
    try {
        const study::ReferenceEnd& end = reference_->Get();
        table_.SetReference(end.Z, end.SeriesSteps);
        convergence_->SetReference(end.Z);
    } catch (const study::ReferenceUnavailable& unavailable) {
        ShowUnavailable(QString::fromStdString(unavailable.what()));
    } catch (const std::exception& failure) {
        // Any other failure of the computation (its memory): the study says so
        // and the run is unharmed.
        ShowUnavailable(QStringLiteral("эталон недоступен: ") + QString::fromStdString(failure.what()));
    }
}

void StudyCommands::ShowUnavailable(const QString& reason) {
    table_.SetReferenceUnavailable(reason);
    convergence_->SetReferenceUnavailable(reason);
}

}  // namespace zevlon
