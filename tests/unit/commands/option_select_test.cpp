// The index rule of the select commands and the demonstration's sequences.
#include <gtest/gtest.h>

#include "app/option_select.h"

namespace {
TEST(SelectIndexTest, RelativeStepsWrapAndAbsoluteValuesOutsideTheRangeAreIgnored) {
    struct Case {
        int current, value, lo, hi;
        bool relative;
        int expected;
    } cases[] = {
        {21, 1, 0, 21, true, 0},                          // next material on "Light 6400!" gives "Marble"
        {0, -1, 0, 21, true, 21},                         // previous material on "Marble" gives "Light 6400!"
        {12, 1, 0, 12, true, 0},                          // glare types
        {0, -1, 0, 12, true, 12}, {4, 1, 0, 4, true, 0},  // depth-of-field types
        {0, -1, 0, 4, true, 4},   {1, 1, 0, 1, true, 0},  // the overlay switch
        {0, 1, 0, 1, true, 1},    {5, 1, 0, 12, true, 6}, {5, -1, 0, 12, true, 4},
        {5, 0, 0, 12, true, 5},   {3, 7, 0, 7, false, 7},  // the 8 key: "16x Multisample"
        {3, 0, 0, 7, false, 0},                            // the 1 key: "None"
        {3, 8, 0, 7, false, 3},                            // the 9 key selects nothing
        {3, -1, 0, 7, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << (c.relative ? " + " : " := ") << c.value);
        EXPECT_EQ(SelectIndex(c.current, c.value, c.lo, c.hi, c.relative), c.expected);
    }
}

TEST(NextInSequenceTest, GivesTheFirstGreaterEntryOrStartsAgain) {
    struct Case {
        const OPTIONSEQUENCE* sequence;
        int current, expected;
    } cases[] = {
        {&g_AutoDemoMaterialSequence, 0, 1},   {&g_AutoDemoMaterialSequence, 1, 4},
        {&g_AutoDemoMaterialSequence, 2, 4},   {&g_AutoDemoMaterialSequence, 12, 17},
        {&g_AutoDemoMaterialSequence, 13, 17},  // "Diamond" is not in the sequence: "Sapphire"
        {&g_AutoDemoMaterialSequence, 17, 0},  {&g_AutoDemoMaterialSequence, 21, 0},
        {&g_AutoDemoGlareSequence, 0, 1},      {&g_AutoDemoGlareSequence, 4, 6},
        {&g_AutoDemoGlareSequence, 9, 11},     {&g_AutoDemoGlareSequence, 11, 1},
        {&g_AutoDemoGlareSequence, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(NextInSequence(c.current, *c.sequence), c.expected);
    }
}
}  // namespace
