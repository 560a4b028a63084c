// Must not build: the simulation knows nothing of the charts.
#include "chart/point_store.h"
