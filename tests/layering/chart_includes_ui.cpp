// Must not build: the charts know nothing of the window that holds them.
#include "ui/main_window.h"
