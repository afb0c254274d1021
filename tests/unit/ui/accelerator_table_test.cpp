/*
 * Checks how a key press becomes a menu command. The first test feeds keys and modifiers to a
 * table built from the program's own accelerator resource, the second uses small hand-made tables
 * to fix the search order. Translate answers a command id, or 0 when no entry fits.
 */
#include <gtest/gtest.h>

#include "platform/framework/window_messages.h"
#include "platform/ui/program_resources.h"

namespace {
TEST(AcceleratorTable, KeysMatchOnlyWithExactlyTheirModifiers) {
    size_t nEntries = 0;
    const ACCEL* pEntries = GetAcceleratorResource(IDR_MAINACCEL, &nEntries);
    CAcceleratorTable table(pEntries, nEntries);
    struct Case {
        WORD vk;
        BYTE modifiers;
        WORD command;
    };
    // Expected command per key and modifier set. G shows the rule: plain gives 40029, with Shift
    // 40060, with Control nothing.
    const Case cases[] = {
        {(WORD)VK_F1, 0, 40019},
        {(WORD)VK_F1 + 1, 0, 40002},
        {(WORD)VK_F1 + 4, 0, 40025},
        {'L', 0, 40033},
        {'L', FCONTROL, 40016},
        {'O', FCONTROL, 40013},
        {'G', 0, 40029},
        {'G', FSHIFT, 40060},
        {'M', FSHIFT, 40059},
        {(WORD)VK_RETURN, FALT, 40003},
        {(WORD)VK_ESCAPE, 0, 40006},
        {'X', FALT, 40006},
        // Extra or missing modifiers match nothing.
        {'G', FCONTROL, 0},
        {'G', FSHIFT | FCONTROL, 0},
        {'L', FCONTROL | FALT, 0},
        {(WORD)VK_RETURN, 0, 0},
        {(WORD)VK_ESCAPE, FSHIFT, 0},
        {'X', 0, 0},
        // Keys the application handles itself are no accelerators.
        {(WORD)VK_HOME, 0, 0},
        {(WORD)VK_PAUSE, 0, 0},
        {'S', 0, 0},
        {'1', 0, 0},
        {(WORD)VK_PRIOR, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "vk " << c.vk << " modifiers " << (int)c.modifiers);
        EXPECT_EQ(table.Translate(c.vk, c.modifiers), c.command);
        // FVIRTKEY and other bits in the query are ignored.
        EXPECT_EQ(table.Translate(c.vk, c.modifiers | FVIRTKEY), c.command);
    }
}

TEST(AcceleratorTable, TheFirstMatchingEntryWins) {
    // Shift+A passes over the first two entries because their modifiers differ, and reaches 3.
    // Entry 2 is shadowed by entry 1.
    const ACCEL kEntries[] = {{FVIRTKEY, 'A', 1}, {FVIRTKEY, 'A', 2}, {FVIRTKEY | FSHIFT, 'A', 3}};
    CAcceleratorTable table(kEntries, 3);
    EXPECT_EQ(table.Translate('A', 0), 1);
    EXPECT_EQ(table.Translate('A', FSHIFT), 3);
    EXPECT_EQ(CAcceleratorTable().Translate('A', 0), 0);
}
}  // namespace
