// Must not build: what the phase plane shows is computed without the charts.
#include "chart/chart_widget.h"
