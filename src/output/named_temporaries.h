// Temporary files that have a name for a while (where the file system has no
// unnamed ones, and for the instant between naming a finished file and
// renaming it over its target), removed should a signal end the program
// first: Ctrl-C, a closed pipe, `kill`. Unnamed temporary files need none of
// this, which is why they are preferred: no signal can leave them behind.
#pragma once

#include <string>

namespace zevlon::output {

// Returns a handle for ForgetNamedTemporary, or -1 when all are in use (the
// file is then only removed by its owner).
int RemoveOnSignals(const std::string& path);
// The file is gone or in place: a signal no longer removes it.
void ForgetNamedTemporary(int handle);

}  // namespace zevlon::output
