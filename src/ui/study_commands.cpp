#include "ui/study_commands.h"

#include <QAction>
#include <QMetaObject>
#include <QString>
#include <QTableWidget>

#include "ui/command_registry.h"
#include "ui/convergence_window.h"
#include "ui/main_window.h"
#include "ui/pass_table_window.h"

namespace zevlon {

const QKeySequence kConvergenceKey(Qt::CTRL | Qt::Key_G);

StudyCommands::StudyCommands(MainWindow& form, PassTableWindow& table)
    : QObject(&form), form_(form), table_(table), convergence_(new ConvergenceWindow(&form)) {
    AddCommands();
    connect(&form.Background(), &BackgroundRun::PassFinished, convergence_, &ConvergenceWindow::AddPass);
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
    show->setShortcutContext(Qt::WindowShortcut);
    connect(show, &QAction::triggered, this, &StudyCommands::ShowConvergence);
    table_.Table().addAction(show);
}

void StudyCommands::ShowConvergence() {
    convergence_->show();
    convergence_->raise();
    convergence_->activateWindow();
}

void StudyCommands::RunEnded(std::optional<std::int32_t> accepted) {
    if (accepted) convergence_->MarkAccepted(*accepted);
}

// The task stops its thread within one series step.
StudyCommands::~StudyCommands() = default;

void StudyCommands::RunStarted(const ModelParams& params, const RunSettings& settings, const std::string& separator) {
    convergence_->Begin(params, settings, separator, QLatin1Char(' '));
    reference_.reset();
    shown_ = false;
    const std::uint64_t generation = ++generation_;
    // Called on the task's thread: the result is shown on this object's.
    reference_ = std::make_unique<study::ReferenceTask>(params, settings, [this, generation] {
        QMetaObject::invokeMethod(
            this, [this, generation] { ShowReference(generation); }, Qt::QueuedConnection);
    });
    // Without a thread of its own the task calls no one back: it is computed
    // here, once the START has gone on.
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
        table_.SetReferenceUnavailable(QString::fromStdString(unavailable.what()));
        convergence_->SetReferenceUnavailable(QString::fromStdString(unavailable.what()));
    }
}

}  // namespace zevlon
