// The study of the method in the window: the reference solution of each
// START, computed beside the run and shown in the pass table's true error
// columns and the convergence window as soon as it is there; the command
// that opens that window (Ctrl+G).
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "simulation/model.h"
#include "study/reference_task.h"

namespace zevlon {

class ConvergenceWindow;
class MainWindow;
class PassTableWindow;

class StudyCommands : public QObject {
    Q_OBJECT
public:
    StudyCommands(MainWindow& form, PassTableWindow& table);
    ~StudyCommands() override;

    // A START has read its fields: the reference of the new inputs starts
    // at once, and the previous one, if it still runs, stops.
    void RunStarted(const ModelParams& params, const RunSettings& settings, const std::string& separator);
    void RunEnded(std::optional<std::int32_t> accepted);
    void ShowConvergence();
    ConvergenceWindow& Convergence() const { return *convergence_; }
    // Whether the reference of the last START is still being computed.
    bool ReferencePending() const { return reference_ && !shown_; }

private:
    void AddCommands();
    void ShowReference(std::uint64_t generation);

    MainWindow& form_;
    PassTableWindow& table_;
    ConvergenceWindow* convergence_;
    std::unique_ptr<study::ReferenceTask> reference_;
    std::uint64_t generation_ = 0;
    bool shown_ = false;
};

}  // namespace zevlon
