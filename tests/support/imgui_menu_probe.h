// Where the menu bar's items are on the screen, as Dear ImGui last drew them: the ids that
// platform/ui/menu_bar_view.cpp gives its items (each item pushes its position, then its label
// without "&" and shortcut), the item the pointer was over in the last frame, the items whose
// menus are open and their rectangles. Tests of the real window move the pointer until the item
// they want is hovered or has opened its menu.
#pragma once

#include <string>

struct MenuRect {
    float x = 0, y = 0, w = 0, h = 0;  // window pixels
};

// The id of the top-level menu at nPos of the bar.
unsigned MenuBarItemId(int nPos, const std::string& strLabel);
// The id of the item at nPos in the open menu at nDepth (0: a top-level menu's popup, 1: the
// submenu opened from it, ...).
unsigned OpenMenuItemId(int nDepth, int nPos, const std::string& strLabel);
// The id of the item whose menu is open at nDepth; 0 when none is.
unsigned OpenMenuId(int nDepth);
// False when no menu is open at that depth.
bool OpenMenuRect(int nDepth, MenuRect* pRect);
// 0 when no item was hovered.
unsigned HoveredItemId();
