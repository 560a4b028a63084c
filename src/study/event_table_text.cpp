#include "study/event_table_text.h"

#include "numeric/number_text.h"
#include "study/pass_table_text.h"

namespace zevlon::study {
namespace {

std::string Optional(const std::optional<double>& value) { return value ? ShortestText(*value) : std::string(); }

}  // namespace

std::string_view EventKindKey(EventKind kind) {
    switch (kind) {
        case EventKind::Apex:
            return "apex";
        case EventKind::LowestPoint:
            return "lowest";
        case EventKind::LevelUp:
            return "up";
        case EventKind::LevelDown:
            return "down";
    }
    return "";
}

std::string EventCaption(const RunEvent& event, int ordinal, std::span<const double> levels) {
    const std::string count = std::to_string(ordinal + 1);
    switch (event.Kind) {
        case EventKind::Apex:
            return "вершина " + count;
        case EventKind::LowestPoint:
            return "нижняя точка " + count;
        case EventKind::LevelUp:
        case EventKind::LevelDown:
            break;
    }
    const std::string level = event.Level >= 0 && static_cast<std::size_t>(event.Level) < levels.size()
                                  ? ShortestText(levels[static_cast<std::size_t>(event.Level)])
                                  : std::string("?");
    return "z = " + level + (event.Kind == EventKind::LevelUp ? " вверх " : " вниз ") + count;
}

std::vector<std::string> EventTableColumnNames() {
    return {"Событие", "Проход", "N",
            "t",       "z",      "v",
            "Разность t", "Порядок", "Истинная погрешность t",
            "Погрешность z или v", "Истинный порядок"};
}

std::string TabSeparatedEventTable(std::span<const EventConvergence> events, std::span<const double> levels) {
    std::string text;
    AppendLine(text, EventTableColumnNames());
    for (const EventConvergence& event : events) {
        const std::string caption = EventCaption(event.Accepted, event.Ordinal, levels);
        for (const EventInPass& pass : event.Passes) {
            std::vector<std::string> cells = {caption, std::to_string(pass.Pass), std::to_string(pass.StepCount)};
            if (pass.Event) {
                for (double value : {pass.Event->T, pass.Event->Z, pass.Event->V}) cells.push_back(ShortestText(value));
            } else {
                cells.resize(6);
            }
            for (const std::optional<double>& value :
                 {pass.TimeDifference, pass.ObservedOrder, pass.TimeError, pass.ValueError, pass.TrueOrder})
                cells.push_back(Optional(value));
            AppendLine(text, cells);
        }
        if (event.Reference) {
            AppendLine(text, {caption, "эталон", "", ShortestText(event.Reference->T), ShortestText(event.Reference->Z),
                              ShortestText(event.Reference->V)});
        }
    }
    return text;
}

}  // namespace zevlon::study
