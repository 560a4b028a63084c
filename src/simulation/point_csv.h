// The text of trajectory points in a CSV file: the header "t,z,v" and one line
// a point, each number the shortest text with "." that reads back to the same
// double. The batch tool and the window write points with it, so their files
// are the same byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "numeric/shortest_double.h"
#include "simulation/model.h"
#include "simulation/run_observer.h"

namespace zevlon {

inline constexpr std::string_view kPointCsvHeader = "t,z,v\n";
// The room a line needs: three shortest doubles (the last may store up to
// kShortestDoubleRoom), two commas, a newline.
inline constexpr std::size_t kMaxPointCsvLine = 2 * (kMaxShortestDouble + 1) + kShortestDoubleRoom + 1;

// Writes one line at `out`, which has room for kMaxPointCsvLine characters;
// returns the end of what it wrote. The rest of that room may be overwritten.
char* WritePointCsvLine(char* out, const TrajectoryPoint& point);

// The columns of a points file: "t,z,v", or with the mechanical energy of
// the model `EnergyOf` as a fourth column "t,z,v,E".
struct PointCsvColumns {
    std::optional<ModelParams> EnergyOf;

    std::string_view Header() const { return EnergyOf ? kPointEnergyCsvHeader : kPointCsvHeader; }
    std::size_t MaxLine() const { return EnergyOf ? kMaxPointEnergyCsvLine : kMaxPointCsvLine; }
    // Writes one line at `out`, which has room for MaxLine() characters.
    char* WriteLine(char* out, const TrajectoryPoint& point) const;

    static constexpr std::string_view kPointEnergyCsvHeader = "t,z,v,E\n";
    static constexpr std::size_t kMaxPointEnergyCsvLine = kMaxPointCsvLine + kMaxShortestDouble + 1;
};

}  // namespace zevlon
