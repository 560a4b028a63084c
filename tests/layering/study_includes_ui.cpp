// Must not build: the study of the method knows nothing of the window.
#include "ui/form/commands.h"
