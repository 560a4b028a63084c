// The events as text: their names (English keys for the batch tool's lines
// and JSON, Russian captions for the tables) and the table of their
// convergence, tab-separated, as the batch tool prints it after the pass
// table.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/run_event.h"
#include "study/event_convergence.h"

namespace zevlon::study {

// "apex", "lowest", "up", "down".
std::string_view EventKindKey(EventKind kind);
// "вершина 1", "нижняя точка 2", "z = 1 вверх 1": the kind, the level and
// which of its kind it is, counted from 1.
std::string EventCaption(const RunEvent& event, int ordinal, std::span<const double> levels);

std::vector<std::string> EventTableColumnNames();

// For each event one row a pass and the reference's row ("эталон" in the
// pass column; none without the reference), numbers shortest with ".".
std::vector<std::vector<std::string>> EventTableRows(std::span<const EventConvergence> events,
                                                     std::span<const double> levels);

// The header line and the rows, tab-separated.
std::string TabSeparatedEventTable(std::span<const EventConvergence> events, std::span<const double> levels);
// The same with ",": no cell holds a comma.
std::string EventTableCsv(std::span<const EventConvergence> events, std::span<const double> levels);

}  // namespace zevlon::study
