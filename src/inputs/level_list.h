// The heights whose crossings the user asks for, as one field holds them:
// numbers in the window's text, one after another, ";" between them.
#pragma once

#include <string_view>
#include <vector>

namespace zevlon {

// In the order written; an entry of spaces only (a ";" at the end, an empty
// field) is no level. An unreadable entry throws TextToFloat's error naming
// that entry.
std::vector<double> ReadLevelList(std::string_view text, std::string_view separator);

}  // namespace zevlon
