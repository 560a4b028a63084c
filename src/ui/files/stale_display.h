// After a scenario is opened the fields hold the file's inputs while the
// step field and the charts still show the previous START: until the next
// START they say so, the step field in grey with a tooltip and each
// chart with a note, so the old curves are not read as the file's.
#pragma once

namespace zevlon {

class MainWindow;

// Marks the step field and the charts, when they show anything.
void MarkDisplayStale(MainWindow& form);
// A START's curves and step, or NEW's empty charts: nothing is stale.
void ClearStaleMarks(MainWindow& form);
// NEW empties the charts: their notes go, the step field keeps its mark.
void ChartsCleared(MainWindow& form);
bool DisplayMarkedStale(const MainWindow& form);

}  // namespace zevlon
