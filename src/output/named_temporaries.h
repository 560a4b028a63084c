// Temporary files that have a name for a while (where the file system has no
// unnamed ones, and for the instant between naming a finished file and
// renaming it over its target), removed should a signal end the program
// first: Ctrl-C, a closed pipe, `kill`. A name is registered before the call
// that gives it, so that no instant is left in which a signal finds it
// unregistered. Unnamed temporary files need none of this, which is why they
// are preferred: no signal can leave them behind. Only SIGKILL (and the
// out-of-memory killer) can leave a name, in the instant it exists.
#pragma once

#include <string>

namespace zevlon::output {

// Registers `path` before the file gets that name. `file`, when not -1, is
// the open file the name is to hold: the name is then removed only while it
// holds that file, so a name another file took first (EEXIST) is left
// alone. Returns a handle for ForgetNamedTemporary, or -1 when all are in
// use (the file is then only removed by its owner).
int RemoveOnSignals(const std::string& path, int file = -1);
// The name is gone, in place or was never given: a signal no longer removes
// it.
void ForgetNamedTemporary(int handle);

}  // namespace zevlon::output
