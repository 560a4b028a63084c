// The one place where the buttons meet their handlers. It stands in for the
// platform's default exception handler: handlers catch nothing, and whatever
// escapes one ends here, is shown in the error box, and the program goes on.
// No exception may unwind through Qt's own frames.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "ui/form/error_presenter.h"

class QAbstractButton;

namespace zevlon {

class CommandDispatcher {
public:
    explicit CommandDispatcher(std::unique_ptr<ErrorPresenter> presenter);

    // Runs `command` on every click of `button`.
    void Connect(QAbstractButton& button, std::function<void()> command);

    // Runs one command; a failure that escapes it is shown, never rethrown.
    void Run(const std::function<void()>& command) noexcept;

    // The box for a failure: its message with the period rule, the application
    // title as caption. A cancelled run is no failure and shows nothing.
    void ShowFailure(const std::exception& failure);

    void SetPresenter(std::unique_ptr<ErrorPresenter> presenter);

    // What a failure's box says under its message, and what is done once
    // the box is closed: asked at every failure, nothing when there is
    // nothing to add.
    struct FailureContext {
        QString Detail;
        std::function<void()> AfterBox;
    };
    void SetContextSource(std::function<std::optional<FailureContext>()> source);
    // The box for a failure whose context the caller knows (a dialog's own
    // field), in place of the context source's.
    void ShowFailure(const std::exception& failure, const FailureContext& context);

private:
    std::unique_ptr<ErrorPresenter> presenter_;
    std::function<std::optional<FailureContext>()> contextSource_;
};

}  // namespace zevlon
