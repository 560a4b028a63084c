/*
 * Compares each pass's end position with the reference and derives the study values of its row.
 * Rows are filled in pass order because the observed order needs the true error of the row before.
 * A value that cannot be formed, or is not finite, stays empty.
 */
#include "study/study_rows.h"

#include <cmath>

namespace zevlon::study {
namespace {

std::optional<double> Finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::vector<StudyRow> StudyRows(std::span<const PassTableRow> passes, double referenceZ) {
    std::vector<StudyRow> rows(passes.size());
    for (std::size_t i = 0; i < passes.size(); ++i) {
        if (passes[i].Failure) continue;
        StudyRow& row = rows[i];
        row.TrueError = Finite(referenceZ - passes[i].EndZ);
        // An error of 0 leaves no ratio to form, neither here nor for the next row's order.
        if (!row.TrueError || *row.TrueError == 0) continue;
        if (passes[i].Error) row.Effectivity = Finite(*passes[i].Error / *row.TrueError);
        if (i == 0 || !rows[i - 1].TrueError || *rows[i - 1].TrueError == 0) continue;
        // Errors of 0.08 and then 0.005 give log2(16) = 4.
        row.TrueOrder = Finite(std::log2(std::fabs(*rows[i - 1].TrueError) / std::fabs(*row.TrueError)));
    }
    return rows;
}

}  // namespace zevlon::study
