// What happens between the steps that a student asks about: where the ball
// turns (its velocity passes through zero) and where it crosses a height the
// user names.
#pragma once

#include <vector>

namespace zevlon {

enum class EventKind {
    Apex,         // v goes from + to -
    LowestPoint,  // v goes from - to +
    LevelUp,      // z passes a level going up
    LevelDown,    // and going down
};

struct RunEvent {
    EventKind Kind = EventKind::Apex;
    int Level = -1;  // the index of the level in the request's; -1 for a turning point
    double T = 0;
    double Z = 0;
    double V = 0;
};

// Turning points always; level crossings for each of Levels.
struct EventRequest {
    std::vector<double> Levels;
};

inline bool IsTurningPoint(EventKind kind) { return kind == EventKind::Apex || kind == EventKind::LowestPoint; }

}  // namespace zevlon
