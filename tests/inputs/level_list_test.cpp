// The levels field read as the window reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inputs/level_list.h"
#include "numeric/math_errors.h"

namespace zevlon {
namespace {

// Pins how ReadLevelList splits a field at semicolons, drops blank entries, reads the others with
// the given decimal separator, and throws NumberTextError for one that does not read.
TEST(LevelList, ReadsEveryEntryWithTheSeparatorAndSkipsEmptyOnes) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<double> levels;
    };
    const Case cases[] = {
        {"", ",", {}},
        {"  ;  ", ",", {}},
        {"1", ".", {1}},
        {"1,5; -2 ;0,25E1;", ",", {1.5, -2, 2.5}},
        {"0.5;0.5", ".", {0.5, 0.5}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadLevelList(c.text, c.separator), c.levels) << c.text;
}

TEST(LevelList, AnUnreadableEntryIsNamedInTheMessage) {
    // The entry is quoted without its outer spaces: " 3 4" gives '3 4'. Only ";" splits, so under
    // "." the text "1,5" is one bad entry, not two levels.
    const std::pair<const char*, const char*> cases[] = {{"1; x ;2", "'x'"}, {"1,5", "'1,5'"}, {"1;;2; 3 4", "'3 4'"}};
    for (const auto& [text, quoted] : cases) {
        try {
            ReadLevelList(text, ".");
            ADD_FAILURE() << text;
        } catch (const NumberTextError& error) {
            EXPECT_EQ(std::string(error.what()), std::string(quoted) + " is not a valid floating point value");
        }
    }
}

}  // namespace
}  // namespace zevlon
