/*
 * Checks that texts from OutputDebugStringA and DebugPrintf are kept in call order until cleared.
 */
#include "platform/os/debug_output.h"

#include <gtest/gtest.h>

TEST(DebugOutput, SinkKeepsTextsInOrderAndClears) {
    SetDebugOutputToStderr(false);
    // Texts left by earlier tests would spoil the count.
    ClearDebugOutput();
    OutputDebugStringA("WORN: first\n");
    DebugPrintf("%s %d", "second", 2);
    auto texts = DebugOutputTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "WORN: first\n");
    EXPECT_EQ(texts[1], "second 2");
    ClearDebugOutput();
    EXPECT_TRUE(DebugOutputTexts().empty());
    SetDebugOutputToStderr(true);
}
