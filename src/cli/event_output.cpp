/*
 * Gathers the reports of a run's passes and prints the events of the last one, as text lines or as
 * JSON members. Accepted reads the newest report, so both writers belong after the run has ended.
 * With the study on, they also set the recorded passes against the reference's events, which
 * Reference computes at first use and keeps for later calls.
 */
#include "cli/event_output.h"

#include <string>

#include "cli/json_text.h"
#include "numeric/number_text.h"
#include "study/event_convergence.h"
#include "study/event_table_text.h"
#include "study/reference_events.h"

namespace zevlon::cli {

EventOutput::EventOutput(const Options& options, const ResultStream& out)
    : out_(out),
      params_(options.Params),
      settings_(options.Settings),
      study_(options.Study),
      request_{.Levels = options.Levels} {}

const std::vector<RunEvent>& EventOutput::Accepted() const {
    // The result is a reference, so the empty case needs a list that outlives the call. A
    // reference into reports_ holds only until the next Record, which may move the reports.
    static const std::vector<RunEvent> none;
    return reports_.empty() ? none : reports_.back().Events;
}

// Computed after the run, on this thread: a few milliseconds for the
// defaults, bounded by the series' own work bound.
const std::vector<RunEvent>* EventOutput::Reference() {
    if (!referenceTried_) {
        // Set before the attempt, so that a failed computation counts as tried: reference_ stays
        // empty and later calls return null at once without repeating the work.
        referenceTried_ = true;
        try {
            reference_ = study::ComputeReferenceEvents(params_, settings_, request_);
        } catch (const study::ReferenceUnavailable&) {
            // The pass table's reference line says why.
        }
    }
    // The pointer leads into this object and must not outlive it; null means that there is no
    // reference.
    return reference_ ? &*reference_ : nullptr;
}

void EventOutput::WriteAfterResult() {
    // All the event lines end with this same count, as their events come from one pass. The 0 is
    // not printed, because without a report there are no events either.
    const std::int32_t steps = reports_.empty() ? 0 : reports_.back().StepCount;
    std::string text;
    for (const RunEvent& event : Accepted()) {
        text += "event " + std::string(study::EventKindKey(event.Kind)) + " " + ShortestText(event.T) + " " +
                ShortestText(event.Z) + " " + ShortestText(event.V) + " " + std::to_string(steps) + "\n";
    }
    if (study_) {
        // A null reference is passed on as it is, so the table is still written when the reference
        // is unavailable.
        const std::vector<study::EventConvergence> convergence = study::EventConvergenceOf(reports_, Reference());
        text += study::TabSeparatedEventTable(convergence, request_.Levels);
    }
    out_.Write(text);
    out_.Flush();
}

namespace {

std::string JsonLevel(const RunEvent& event, const std::vector<double>& levels) {
    // A negative level marks an event that belongs to no level and becomes null. Otherwise it is
    // an index: with levels 0.5 and 2, index 1 gives 2.
    return event.Level < 0 ? std::string(kJsonNull) : JsonNumber(levels[static_cast<std::size_t>(event.Level)]);
}

// Used for the plain events and for the study's rows alike, so a reader can match the two by the
// same leading members.
JsonObject JsonEventHead(const RunEvent& event, const std::vector<double>& levels) {
    JsonObject object;
    object.Add("kind", JsonString(study::EventKindKey(event.Kind))).Add("level", JsonLevel(event, levels));
    return object;
}

}  // namespace

void EventOutput::AddJson(JsonReport& report) {
    const std::int32_t steps = reports_.empty() ? 0 : reports_.back().StepCount;
    std::vector<std::string> events;
    for (const RunEvent& event : Accepted()) {
        JsonObject object = JsonEventHead(event, request_.Levels);
        object.Add("t", JsonNumber(event.T))
            .Add("z", JsonNumber(event.Z))
            .Add("v", JsonNumber(event.V))
            .Add("steps", JsonNumber(std::int64_t{steps}));
        events.push_back(object.Text());
    }
    // What is added through this reference lands in the report itself, so this has to run before
    // the report is written.
    JsonObject& members = report.Study();
    members.Add("events", JsonArray(events));
    // The events member is there even when its list is empty; the study member appears only with
    // the study on.
    if (!study_) return;
    std::vector<std::string> rows;
    for (const study::EventConvergence& event : study::EventConvergenceOf(reports_, Reference())) {
        JsonObject object = JsonEventHead(event.Accepted, request_.Levels);
        // Ordinals count from 0 inside the program and from 1 in the document.
        object.Add("ordinal", JsonNumber(std::int64_t{event.Ordinal + 1}));
        std::vector<std::string> passes;
        for (const study::EventInPass& pass : event.Passes) {
            JsonObject row;
            row.Add("pass", JsonNumber(std::int64_t{pass.Pass})).Add("steps", JsonNumber(std::int64_t{pass.StepCount}));
            // A pass without this event keeps its row, with null for t, z and v, so the list still
            // shows which passes lack it.
            row.Add("t", pass.Event ? JsonNumber(pass.Event->T) : std::string(kJsonNull))
                .Add("z", pass.Event ? JsonNumber(pass.Event->Z) : std::string(kJsonNull))
                .Add("v", pass.Event ? JsonNumber(pass.Event->V) : std::string(kJsonNull))
                .Add("t_difference", JsonNumber(pass.TimeDifference))
                .Add("order", JsonNumber(pass.ObservedOrder))
                .Add("true_t_err", JsonNumber(pass.TimeError))
                .Add("true_value_err", JsonNumber(pass.ValueError))
                .Add("true_order", JsonNumber(pass.TrueOrder));
            passes.push_back(row.Text());
        }
        object.Add("passes", JsonArray(passes));
        // Without a matching reference event both reference members are null but still present, so
        // the rows keep one shape.
        object.Add("reference_t", event.Reference ? JsonNumber(event.Reference->T) : std::string(kJsonNull));
        object.Add("reference_value",
                   event.Reference ? JsonNumber(study::EventValue(*event.Reference)) : std::string(kJsonNull));
        rows.push_back(object.Text());
    }
    members.Add("event_study", JsonArray(rows));
}

}  // namespace zevlon::cli
