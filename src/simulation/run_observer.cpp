#include "simulation/run_observer.h"

namespace zevlon {

// Out of line, so the pool's threads all run the library's one copy.
void TrajectorySink::Finish() {}
std::vector<TrajectorySink*> TrajectorySink::IndependentParts() { return {this}; }

}  // namespace zevlon
