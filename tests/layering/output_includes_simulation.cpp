// Must not build: the files layer knows nothing of what is written into them.
#include "simulation/run.h"
