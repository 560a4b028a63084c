/*
 * Turns the convergence of events into rows of ready text cells and joins them into lines with a
 * tab or a comma. The column names, the pass rows and the reference row share one fixed order of
 * eleven columns, and rows with less to show are padded with empty cells to keep it. Both exported
 * formats go through the same joining code, so they differ only in the delimiter.
 */
#include "study/event_table_text.h"

#include "numeric/number_text.h"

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
    // Reached only by a value that is none of the enumerators; the switch has no default.
    return "";
}

// The level of an event is an index into `levels`, so the caller must pass the list the events
// were searched with. The turning points return early and never look at it.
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
    // The sign is tested before the cast, because a negative index turned into size_t would become
    // a huge number. An index outside the list shows "?" and the caption is still made.
    const std::string level = event.Level >= 0 && static_cast<std::size_t>(event.Level) < levels.size()
                                  ? ShortestText(levels[static_cast<std::size_t>(event.Level)])
                                  : std::string("?");
    return "z = " + level + (event.Kind == EventKind::LevelUp ? " вверх " : " вниз ") + count;
}

std::vector<std::string> EventTableColumnNames() {
    return {"Событие",
            "Проход",
            "N",
            "t",
            "z",
            "v",
            "Разность t",
            "Порядок",
            "Истинная погрешность t",
            "Погрешность z или v",
            "Истинный порядок"};
}

// A pass row is built from 3 cells for the caption and pass, 3 for the event and 5 for the study,
// 11 in all. A new column has to be added here, in the reference row and in the names at the same
// position.
std::vector<std::vector<std::string>> EventTableRows(std::span<const EventConvergence> events,
                                                     std::span<const double> levels) {
    std::vector<std::vector<std::string>> rows;
    for (const EventConvergence& event : events) {
        const std::string caption = EventCaption(event.Accepted, event.Ordinal, levels);
        for (const EventInPass& pass : event.Passes) {
            std::vector<std::string> cells = {caption, std::to_string(pass.Pass), std::to_string(pass.StepCount)};
            if (pass.Event) {
                for (double value : {pass.Event->T, pass.Event->Z, pass.Event->V}) cells.push_back(ShortestText(value));
            } else {
                // Grows the row from 3 to 6 cells, so that t, z and v stay empty and the
                // differences still land under their own headers.
                cells.resize(6);
            }
            for (const std::optional<double>& value :
                 {pass.TimeDifference, pass.ObservedOrder, pass.TimeError, pass.ValueError, pass.TrueOrder})
                cells.push_back(Optional(value));
            rows.push_back(std::move(cells));
        }
        if (event.Reference) {
            std::vector<std::string> cells = {caption,
                                              "эталон",
                                              "",
                                              ShortestText(event.Reference->T),
                                              ShortestText(event.Reference->Z),
                                              ShortestText(event.Reference->V)};
            // The reference has no differences or orders: its 6 cells are padded to the 11 of the
            // header.
            cells.resize(EventTableColumnNames().size());
            rows.push_back(std::move(cells));
        }
    }
    return rows;
}

namespace {

// The cells are written as they are, with no quoting or escaping, so a caption or column name must
// not contain the delimiter or a newline. The last line ends with a newline too.
std::string Joined(std::span<const EventConvergence> events, std::span<const double> levels, char delimiter) {
    std::string text;
    const auto append = [&text, delimiter](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) text += delimiter;
            text += cells[i];
        }
        text += '\n';
    };
    append(EventTableColumnNames());
    for (const std::vector<std::string>& row : EventTableRows(events, levels)) append(row);
    return text;
}

}  // namespace

std::string TabSeparatedEventTable(std::span<const EventConvergence> events, std::span<const double> levels) {
    return Joined(events, levels, '\t');
}

std::string EventTableCsv(std::span<const EventConvergence> events, std::span<const double> levels) {
    return Joined(events, levels, ',');
}

}  // namespace zevlon::study
