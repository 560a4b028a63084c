// Must not build: the charts draw overlays they are given, of any model.
#include "phase_plane/nullclines.h"
