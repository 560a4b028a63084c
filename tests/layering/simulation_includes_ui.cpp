// Must not build: the simulation knows nothing of the window.
#include "ui/form/commands.h"
