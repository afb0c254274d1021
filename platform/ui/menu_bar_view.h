// Drawing a CMenu as the window's menu bar with Dear ImGui, inside an ImGui frame.
//
// Item texts are shown without their "&" marks, the mnemonic letter underlined and the part
// after the tab right-aligned; check marks and greyed items follow the item flags; separators
// and popups nest as in the menu. What happens is reported through the listener: the menu
// opening (called before the items of an open menu are drawn, every frame a menu is open, so
// that state set there is what the user sees) and the chosen command.
#pragma once

#include "platform/ui/menu.h"

class IMenuBarListener {
public:
    virtual ~IMenuBarListener() = default;
    virtual void OnMenuOpen() = 0;
    virtual void OnMenuCommand(UINT uId) = 0;
};

// nOpenRequest: the position of a top-level menu to open now (keyboard access), or -1.
// bDisabled greys the whole bar. True while one of its menus is open.
bool DrawMenuBar(const CMenu& bar, int nOpenRequest, bool bDisabled, IMenuBarListener* pListener);
