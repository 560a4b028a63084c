// Must not compile: the simulation cannot see the Python module above it.
#include "python/inputs.h"
