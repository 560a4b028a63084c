#include "simulation/input_rest.h"

#include <algorithm>

namespace zevlon {

void InputRest::Input(double now) {
    // A clock read late by its caller never moves the quiet while back.
    lastInput_ = lastInput_ ? std::max(*lastInput_, now) : now;
    running_ = true;
}

std::optional<double> InputRest::RestsIn(double now) const {
    if (running_) return std::nullopt;
    if (!lastInput_) return 0.0;
    return std::max(0.0, *lastInput_ + quiet_ - now);
}

}  // namespace zevlon
