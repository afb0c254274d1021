#include <gtest/gtest.h>

#include <string>

#include "platform/ui/menu_text.h"

namespace {
TEST(MenuItemText, MnemonicMarksAndShortcutsAreSeparated) {
    struct Case {
        const char* text;
        const char* label;
        int mnemonic;
        const char* shortcut;
    };
    const Case cases[] = {
        {"Config &Display...\tF2", "Config Display...", 7, "F2"},
        {"E&xit\tESC", "Exit", 1, "ESC"},
        {"&File", "File", 0, ""},
        {"Show Infos\tF1", "Show Infos", -1, "F1"},
        // Misspellings and odd shortcuts are kept byte for byte.
        {"Auto Exposure Adjustmentt\tLeft|Right", "Auto Exposure Adjustmentt", -1, "Left|Right"},
        {"2x Multisample\t2", "2x Multisample", -1, "2"},
        // "&&" is a plain ampersand and marks nothing.
        {"Salt && &Pepper", "Salt & Pepper", 7, ""},
        {"A&&B", "A&B", -1, ""},
        // Only the first mark names the mnemonic; a trailing mark disappears.
        {"&One &Two", "One Two", 0, ""},
        {"Trail&", "Trail", -1, ""},
        // Only the first tab separates; an "&" after it stays in the shortcut.
        {"Left\tRight\tMore", "Left", -1, "Right\tMore"},
        {"Keys\tA&B", "Keys", -1, "A&B"},
        {"", "", -1, ""},
        {"\t", "", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MenuItemText parts = ParseMenuItemText(c.text);
        EXPECT_EQ(parts.strLabel, c.label);
        EXPECT_EQ(parts.nMnemonic, c.mnemonic);
        EXPECT_EQ(parts.strShortcut, c.shortcut);
    }
}
}  // namespace
