#include "ui/explore/exploration.h"

#include <QMetaObject>
#include <QToolTip>
#include <QWidget>

#include "numeric/math_errors.h"
#include "numeric/number_text.h"
#include "simulation/run_errors.h"
#include "ui/form/main_window.h"

namespace zevlon {

Exploration::Exploration(MainWindow& form) : QObject(&form), form_(form) {
    // A run of the window's own (a START, an export's replay) is never
    // cancelled for one explored: the explored one begins when it has ended.
    connect(&form_.Background(), &BackgroundRun::Ended, this, [this] {
        if (!waitingForRun_ || form_.Background().Running()) return;
        const RunTicket ticket = *waitingForRun_;
        waitingForRun_.reset();
        form_.Commands().Run([this, ticket] { Launch(ticket); });
    });
}

void Exploration::Request(QWidget& origin) {
    origin_ = &origin;
    policy_.Request();
}

// Queued: the policy may start the next run from within the end of the last,
// whose display must be ended first; and requests of one burst of events
// then cancel a run before it has begun.
void Exploration::StartRun(RunTicket ticket) {
    QMetaObject::invokeMethod(
        this, [this, ticket] { form_.Commands().Run([this, ticket] { Launch(ticket); }); }, Qt::QueuedConnection);
}

void Exploration::CancelRun() {
    if (launched_ != 0) form_.Background().Cancel();
}

void Exploration::Launch(RunTicket ticket) {
    if (policy_.Superseded(ticket)) {
        policy_.Finished(ticket);  // never begun; the newest starts instead
        return;
    }
    if (form_.Background().Running()) {
        waitingForRun_ = ticket;
        return;
    }
    try {
        // What escapes the end of a run is no failure of the run: the
        // dispatcher shows it, as it would a START's.
        form_.StartExploredRun([this, ticket](RunOutcome outcome) {
            form_.Commands().Run([this, ticket, &outcome] { Finish(ticket, std::move(outcome)); });
        });
    } catch (const Error&) {
        // A field that does not read: said where the user looks, and the
        // curves of the last run shown stay.
        Tell(std::current_exception());
        policy_.Finished(ticket);
        return;
    }
    launched_ = ticket;
}

void Exploration::StopForStart() {
    policy_.Abandon();
    waitingForRun_.reset();
    if (launched_ == 0) return;
    form_.Background().CancelAndWait();  // the finished handler is not called
    RunOutcome cancelled;
    cancelled.Failure = std::make_exception_ptr(RunCancelled());
    Finish(launched_, std::move(cancelled));
}

void Exploration::Finish(RunTicket ticket, RunOutcome outcome) {
    launched_ = 0;
    const bool show = policy_.Finished(ticket) == LatestRunPolicy::Fate::Show && !outcome.Failure;
    const std::exception_ptr failure = outcome.Failure;
    form_.EndExploredRun(std::move(outcome), show);
    if (show) {
        message_.clear();
        QToolTip::hideText();
    } else if (failure && !policy_.Superseded(ticket)) {
        Tell(failure);
    }
}

void Exploration::Tell(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RunCancelled&) {
        return;  // asked for: no news
    } catch (const std::exception& error) {
        message_ = QString::fromStdString(MessageWithPeriod(error.what()));
    }
    if (origin_ && origin_->isVisible())
        QToolTip::showText(origin_->mapToGlobal(QPoint(0, origin_->height())), message_, origin_);
}

}  // namespace zevlon
