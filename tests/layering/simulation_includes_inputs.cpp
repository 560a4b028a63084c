// Must not build: the simulation knows nothing of the files its inputs come from.
#include "inputs/scenario.h"
