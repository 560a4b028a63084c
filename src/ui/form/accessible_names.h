// What a screen reader hears of the window: the window is a frame, each
// chart a chart with its name, what it plots and, once it shows a curve,
// the ranges of its axes. (The fields take their captions as names from
// their labels; the buttons and the method selector are named by their texts.)
#pragma once

namespace zevlon {

class MainWindow;

// Once for the program, before the first window is shown.
void InstallAccessibleRoles();

// Names both charts and describes what each shows now; called at start and
// whenever the charts change (a START, NEW).
void DescribeCharts(MainWindow& form);

}  // namespace zevlon
