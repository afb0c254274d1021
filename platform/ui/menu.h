// CMenu: a window's menu bar or one of its popups, as data.
//
// What it is for: the application builds its menu from tables (menu_template.h), appends items
// at run time, and sets check marks and greyed states by command id each time a menu opens
// (WM_ENTERMENULOOP); the menu bar view draws it and reports the chosen id.
// What it is not: drawing or input; see menu_bar_view.h and ui_host.h.
// How it is used:
//   CMenu* pPopup = pBar->FindSubMenu("Material");
//   pPopup->AppendItem(MF_STRING, 60000, "1: Marble");
//   pBar->CheckItem(60000, true);  pBar->EnableItem(40022, MF_GRAYED);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/menu_flags.h"

class CMenu;

struct MenuItem {
    UINT uFlags = MF_STRING;          // MF_SEPARATOR, MF_POPUP, MF_CHECKED, MF_GRAYED, MF_DISABLED
    UINT uId = 0;                     // the WM_COMMAND id; 0 for separators and popups
    std::string strText;              // with its "&" marks and "\t" shortcut, as given
    std::unique_ptr<CMenu> pSubMenu;  // for MF_POPUP items
};

class CMenu {
public:
    // uFlags: MF_STRING or MF_SEPARATOR, with MF_CHECKED, MF_GRAYED or MF_DISABLED. A separator
    // keeps no id or text.
    void AppendItem(UINT uFlags, UINT uId, const char* pszText);
    // A popup item; its submenu is returned for filling.
    CMenu* AppendPopup(UINT uFlags, const char* pszText);

    int GetItemCount() const { return (int)m_aItems.size(); }
    // Null when nPos is out of range.
    const MenuItem* GetItem(int nPos) const;
    CMenu* GetSubMenu(int nPos) const;

    // The submenu of the first item whose text is exactly pszText: the items of a menu are
    // compared by position first, then the submenus are searched in order. Null when none is.
    CMenu* FindSubMenu(const char* pszText) const;
    // By command id, in this menu and its submenus (the first match).
    const MenuItem* FindItem(UINT uId) const;
    // The position of the first item of this menu whose mnemonic is chLetter (either case), or -1.
    int FindMnemonic(char chLetter) const;

    // Both return the previous state (MF_CHECKED or MF_UNCHECKED; MF_ENABLED, MF_GRAYED or
    // MF_DISABLED), or -1 when no item has the id. uEnable is one of those three.
    int CheckItem(UINT uId, bool bCheck);
    int EnableItem(UINT uId, UINT uEnable);

private:
    MenuItem* FindMutableItem(UINT uId);

    std::vector<MenuItem> m_aItems;
};
