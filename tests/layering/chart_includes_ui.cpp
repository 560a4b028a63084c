// Must not build: the charts know nothing of the window that holds them.
#include "ui/form/main_window.h"
