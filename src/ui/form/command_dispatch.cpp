/*
 * Runs commands inside one try block and turns an escaping std::exception into an error box. A
 * click passes through Run to the one-argument ShowFailure, which drops cancelled runs and asks
 * the context source for details. With a context it hands over to the two-argument form, otherwise
 * it shows the plain box itself.
 */
#include "ui/form/command_dispatch.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <utility>

#include "numeric/number_text.h"
#include "simulation/run_errors.h"

namespace zevlon {

CommandDispatcher::CommandDispatcher(std::unique_ptr<ErrorPresenter> presenter) : presenter_(std::move(presenter)) {}

void CommandDispatcher::Connect(QAbstractButton& button, std::function<void()> command) {
    // The button is the connection's context, so the connection ends with it; the dispatcher, held
    // as a plain pointer, must outlive the clicks.
    QObject::connect(&button, &QAbstractButton::clicked, &button,
                     [this, command = std::move(command)] { Run(command); });
}

void CommandDispatcher::Run(const std::function<void()>& command) noexcept {
    try {
        command();
    } catch (const std::exception& failure) {
        ShowFailure(failure);
    }
}

void CommandDispatcher::ShowFailure(const std::exception& failure) {
    if (dynamic_cast<const RunCancelled*>(&failure)) return;
    const QString caption = QCoreApplication::applicationName();
    const QString text = QString::fromStdString(MessageWithPeriod(failure.what()));
    // Calling an empty std::function throws, so an unset source counts as no context.
    const std::optional<FailureContext> context = contextSource_ ? contextSource_() : std::nullopt;
    if (!context) {
        presenter_->ShowError(caption, text);
        return;
    }
    ShowFailure(failure, *context);
}

void CommandDispatcher::ShowFailure(const std::exception& failure, const FailureContext& context) {
    presenter_->ShowError(QCoreApplication::applicationName(),
                          QString::fromStdString(MessageWithPeriod(failure.what())), context.Detail);
    if (context.AfterBox) context.AfterBox();
}

void CommandDispatcher::SetContextSource(std::function<std::optional<FailureContext>()> source) {
    contextSource_ = std::move(source);
}

void CommandDispatcher::SetPresenter(std::unique_ptr<ErrorPresenter> presenter) { presenter_ = std::move(presenter); }

}  // namespace zevlon
