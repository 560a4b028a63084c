// Scenario files in the window: Ctrl+O writes a file's inputs into the fields
// and the method selector (nothing starts), Ctrl+Shift+S saves the fields as
// typed once each reads by the window's rule. Both are commands of the form's
// menu; a failure shows in the error box as START's do.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "inputs/scenario.h"
#include "ui/files/recent_scenarios.h"
#include "ui/form/command_registry.h"

class QWidget;

namespace zevlon {

class MainWindow;

// Where the file names come from: Qt's file dialogs in the window, a script in tests.
class ScenarioPrompts {
public:
    virtual ~ScenarioPrompts() = default;
    // An empty name when the user cancels.
    virtual QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
    virtual QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& defaultName,
                                    const QString& filter) = 0;
};

class ScenarioCommands : public QObject {
    Q_OBJECT
public:
    explicit ScenarioCommands(MainWindow& form);
    ~ScenarioCommands() override;

    // Ctrl+O: throws what Load throws.
    void Open();
    // Ctrl+Shift+S: throws NumberTextError or OverflowError for the first
    // field that does not read (the later ones unread, no file asked for),
    // ESaveFailed for the file.
    void Save();
    // Writes the file's inputs into the fields, the file then the newest of
    // the recent ones; throws InputFileError.
    void Load(const QString& fileName);
    // One of the recent files again; one that is gone leaves the list, and
    // Load says why.
    void OpenRecent(const QString& fileName);
    const RecentScenarios& Recent() const { return recent_; }

    void SetPrompts(std::unique_ptr<ScenarioPrompts> prompts) { prompts_ = std::move(prompts); }

private:
    // The fields as the file writes them, read in START's order.
    std::vector<ScenarioEntry> FieldEntries() const;
    std::vector<FormCommand> RecentItems();

    MainWindow& form_;
    std::unique_ptr<ScenarioPrompts> prompts_;
    RecentScenarios recent_;
};

// The scenario file the command line names (ui/app/command_line.h) is loaded
// into the fields, a failure shown in the error box; without one nothing
// happens.
void OpenScenarioArgument(MainWindow& form, const std::optional<QString>& fileName);

}  // namespace zevlon
