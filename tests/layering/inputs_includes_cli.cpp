// Must not build: the inputs layer serves the batch tool, never the other way round.
#include "cli/options.h"
