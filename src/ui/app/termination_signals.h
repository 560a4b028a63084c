// Ending the program by a signal the way its close box does.
#pragma once

namespace zevlon {

// From now on SIGTERM, SIGINT and SIGHUP close every window as its close box
// would (a run under way is cancelled, an open message box goes), so the end of
// a session, Ctrl+C in the terminal or `kill` end the program with exit code 0
// instead of killing it. A signal the program was started ignoring (nohup)
// stays ignored. Call once, on the GUI thread, with the application object in
// place.
void CloseWindowsOnTerminationSignals();

}  // namespace zevlon
