#include "ui/study_commands.h"

#include <QMetaObject>
#include <QString>

#include "ui/main_window.h"
#include "ui/pass_table_window.h"

namespace zevlon {

StudyCommands::StudyCommands(MainWindow& form, PassTableWindow& table) : QObject(&form), form_(form), table_(table) {}

// The task stops its thread within one series step.
StudyCommands::~StudyCommands() = default;

void StudyCommands::RunStarted(const ModelParams& params, const RunSettings& settings) {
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
    } catch (const study::ReferenceUnavailable& unavailable) {
        table_.SetReferenceUnavailable(QString::fromStdString(unavailable.what()));
    }
}

}  // namespace zevlon
