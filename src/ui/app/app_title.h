// The application title: what the task-bar button and the error boxes show.
#pragma once

#include <QString>

namespace zevlon {

// The executable's file name without its directory and without everything from
// its first ".", every character after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// Makes the title of the running executable the application name. The name,
// not the display name: on X11 Qt appends a set display name to every window
// caption, and the main window's caption is "ЗЕВЛОН" alone.
void InstallApplicationTitle();

}  // namespace zevlon
