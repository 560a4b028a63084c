// Must not build: the study of the method knows nothing of the charts.
#include "chart/point_store.h"
