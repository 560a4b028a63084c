// What the reference says of each pass: its true error beside Runge's
// estimate, how honest the estimate is, and the order the true errors show.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "simulation/pass_table.h"

namespace zevlon::study {

struct StudyRow {
    // e = reference z(T) - z(T), signed as Runge's estimate is: the estimate
    // estimates exactly this correction.
    std::optional<double> TrueError;
    // estimate / e: 1 honest, between 0 and 1 an under-estimate, above 1 an
    // over-estimate, negative the wrong sign.
    std::optional<double> Effectivity;
    // log2(|e of the pass before| / |e|).
    std::optional<double> TrueOrder;
};

// One row a pass, in the passes' order; a faulted pass's row stays empty.
std::vector<StudyRow> StudyRows(std::span<const PassTableRow> passes, double referenceZ);

}  // namespace zevlon::study
