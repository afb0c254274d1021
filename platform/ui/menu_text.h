// The parts of a menu item's text: "&" marks the mnemonic letter ("&&" is a plain "&") and a
// tab separates the shortcut shown right-aligned ("Config &Display...\tF2").
#pragma once

#include <string>

struct MenuItemText {
    std::string strLabel;     // without the mnemonic marks
    int nMnemonic = -1;       // byte index of the underlined letter in strLabel, -1 for none
    std::string strShortcut;  // after the first tab, exactly as written; empty without a tab
};

MenuItemText ParseMenuItemText(const std::string& strText);
