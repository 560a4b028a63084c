// When the inputs rest, from the clock's readings the test gives: no clock
// is read and nothing sleeps. The times are binary fractions, so the
// differences are exact.
#include <gtest/gtest.h>

#include <optional>

#include "simulation/input_rest.h"

namespace zevlon {
namespace {

constexpr double kQuiet = 0.25;

TEST(InputRest, RestsAQuietWhileAfterTheNewestInputOnceItsRunHasEnded) {
    InputRest rest(kQuiet);
    EXPECT_EQ(rest.RestsIn(0), 0.0) << "before any input nothing is waited for";

    rest.Input(10);
    EXPECT_EQ(rest.RestsIn(10.5), std::nullopt) << "a run under way is waited for, however long it takes";
    rest.RunEnded();
    EXPECT_EQ(rest.RestsIn(10.0625), 0.1875);
    // A wheel turned on: each notch starts the quiet while again.
    rest.Input(10.125);
    rest.RunEnded();
    EXPECT_EQ(rest.RestsIn(10.25), 0.125);
    EXPECT_EQ(rest.RestsIn(10.375), 0.0);
    EXPECT_EQ(rest.RestsIn(11), 0.0);
}

TEST(InputRest, ARunLongerThanTheQuietWhileRestsAsItEnds) {
    InputRest rest(kQuiet);
    rest.Input(1);
    rest.RunEnded();
    EXPECT_EQ(rest.RestsIn(3), 0.0);
    // An input whose clock was read before the one already given does not
    // shorten the wait for the newer.
    rest.Input(4);
    rest.Input(3.875);
    rest.RunEnded();
    EXPECT_EQ(rest.RestsIn(4), kQuiet);
}

}  // namespace
}  // namespace zevlon
