// What the batch tool prints of the events (--events): one line an event of
// the accepted pass after the result lines, with --study the table of how
// each converges through the passes toward the reference's, and the same in
// the JSON document.
#pragma once

#include <optional>
#include <vector>

#include "cli/checked_output.h"
#include "cli/json_report.h"
#include "cli/options.h"
#include "simulation/run_event.h"
#include "simulation/run_observer.h"

namespace zevlon::cli {

class EventOutput {
public:
    EventOutput(const Options& options, const ResultStream& out);

    const EventRequest& Request() const { return request_; }
    void Record(const PassReport& report) { reports_.push_back(report); }
    // "event KIND t z v steps" a line; with --study the table.
    void WriteAfterResult();
    // "events", and with --study "event_study", among the document's members.
    void AddJson(JsonReport& report);

private:
    const std::vector<RunEvent>& Accepted() const;
    // The reference's events, or none where the reference is unavailable.
    const std::vector<RunEvent>* Reference();

    ResultStream out_;
    ModelParams params_;
    RunSettings settings_;
    bool study_;
    EventRequest request_;
    std::vector<PassReport> reports_;
    std::optional<std::vector<RunEvent>> reference_;
    bool referenceTried_ = false;
};

}  // namespace zevlon::cli
