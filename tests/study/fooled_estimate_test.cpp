// Whether Runge's rule was fooled: the accepted pass's true error against
// the tolerance, and the warning's two texts.
#include "study/fooled_estimate.h"

#include <gtest/gtest.h>

namespace zevlon::study {
namespace {

PassTableRow Row(std::int32_t steps, double endZ) {
    PassTableRow row;
    row.StepCount = steps;
    row.EndZ = endZ;
    return row;
}

// The T = 100 run with RK4 at 1E-4: passes of 80 and 160 steps end close
// together, far from the reference.
const PassTableRow kPasses[] = {Row(80, 0.524728528934461), Row(160, 0.5247332717086638)};
constexpr double kReference = 0.5241657001837047;

struct Case {
    const char* name;
    std::optional<std::int32_t> accepted;
    double tolerance;
    bool withReference;
    bool fooled;
};

TEST(FooledEstimate, OnlyAnAcceptedPassBeyondTheTolerance) {
    const Case cases[] = {
        {"true error above the tolerance", 160, 1e-4, true, true},
        {"true error within the tolerance", 160, 1e-3, true, false},
        {"true error equal to the tolerance is within", 160, 0.5247332717086638 - kReference, true, false},
        {"no accepted pass", std::nullopt, 1e-4, true, false},
        {"an accepted count no pass has", 320, 1e-4, true, false},
        {"no reference", 160, 1e-4, false, false},
    };
    for (const Case& c : cases) {
        const std::vector<StudyRow> study = c.withReference ? StudyRows(kPasses, kReference) : std::vector<StudyRow>{};
        const std::optional<FooledEstimate> fooled = FindFooledEstimate(kPasses, study, c.accepted, c.tolerance);
        EXPECT_EQ(fooled.has_value(), c.fooled) << c.name;
    }
}

TEST(FooledEstimate, WarningsNameTheAcceptedPassAndBothNumbers) {
    const std::optional<FooledEstimate> fooled = FindFooledEstimate(kPasses, StudyRows(kPasses, kReference), 160, 1e-4);
    ASSERT_TRUE(fooled);
    // Shortest, as every number the batch tool prints.
    EXPECT_EQ(FooledWarningLine(*fooled),
              "warning: accepted N = 160 with true error 0.0005675715249591207 above the tolerance 1e-04");
    EXPECT_EQ(FooledWarningText(*fooled, ","),
              "Принят проход N = 160, но истинная погрешность 5,7E-4 больше допуска 1E-4: оценка Рунге обманулась");
    // Two digits that round up to the next power of ten, and a large error.
    EXPECT_EQ(FooledWarningText({.StepCount = 20, .TrueError = 12.5, .Tolerance = 9.96e-5}, "."),
              "Принят проход N = 20, но истинная погрешность 1.2E1 больше допуска 1E-4: оценка Рунге обманулась");
}

}  // namespace
}  // namespace zevlon::study
