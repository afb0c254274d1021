/*
 * Keeps a menu as a tree: a vector of items in display order, where a popup item owns its submenu.
 * Appending adds at the end, and lookups go by position, text, mnemonic or command id. CheckItem
 * and EnableItem share the id search, then rewrite only their own flag bits. An item pointer is
 * good until the next append to the same menu, which may move the vector; a submenu pointer
 * survives that, because the submenu itself is on the heap.
 */
#include "platform/ui/menu.h"

#include <cctype>

#include "platform/ui/menu_text.h"

namespace {
constexpr UINT kEnableMask = MF_GRAYED | MF_DISABLED;
}  // namespace

void CMenu::AppendItem(UINT uFlags, UINT uId, const char* pszText) {
    MenuItem item;
    item.uFlags = uFlags & ~MF_POPUP;
    if (!(uFlags & MF_SEPARATOR)) {
        item.uId = uId;
        item.strText = pszText ? pszText : "";
    }
    m_aItems.push_back(std::move(item));
}

CMenu* CMenu::AppendPopup(UINT uFlags, const char* pszText) {
    MenuItem item;
    item.uFlags = (uFlags & ~MF_SEPARATOR) | MF_POPUP;
    item.strText = pszText ? pszText : "";
    item.pSubMenu = std::make_unique<CMenu>();
    m_aItems.push_back(std::move(item));
    return m_aItems.back().pSubMenu.get();
}

const MenuItem* CMenu::GetItem(int nPos) const {
    return nPos >= 0 && nPos < GetItemCount() ? &m_aItems[(size_t)nPos] : nullptr;
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    const MenuItem* pItem = GetItem(nPos);
    return pItem ? pItem->pSubMenu.get() : nullptr;
}

CMenu* CMenu::FindSubMenu(const char* pszText) const {
    for (const MenuItem& item : m_aItems)
        if (item.pSubMenu && item.strText == pszText) return item.pSubMenu.get();
    for (const MenuItem& item : m_aItems)
        if (item.pSubMenu)
            if (CMenu* pFound = item.pSubMenu->FindSubMenu(pszText)) return pFound;
    return nullptr;
}

const MenuItem* CMenu::FindItem(UINT uId) const { return const_cast<CMenu*>(this)->FindMutableItem(uId); }

MenuItem* CMenu::FindMutableItem(UINT uId) {
    for (MenuItem& item : m_aItems) {
        // Popups and separators have id 0, so they are kept out of the match. A popup's items are
        // searched before the items that follow it.
        if (!(item.uFlags & (MF_POPUP | MF_SEPARATOR)) && item.uId == uId) return &item;
        if (item.pSubMenu)
            if (MenuItem* pFound = item.pSubMenu->FindMutableItem(uId)) return pFound;
    }
    return nullptr;
}

int CMenu::FindMnemonic(char chLetter) const {
    const int nWanted = std::tolower((unsigned char)chLetter);
    for (int i = 0; i < GetItemCount(); ++i) {
        const MenuItemText parts = ParseMenuItemText(m_aItems[(size_t)i].strText);
        if (parts.nMnemonic >= 0 && std::tolower((unsigned char)parts.strLabel[(size_t)parts.nMnemonic]) == nWanted)
            return i;
    }
    return -1;
}

int CMenu::CheckItem(UINT uId, bool bCheck) {
    MenuItem* pItem = FindMutableItem(uId);
    if (!pItem) return -1;
    const int nPrevious = (int)(pItem->uFlags & MF_CHECKED);
    pItem->uFlags = (pItem->uFlags & ~MF_CHECKED) | (bCheck ? MF_CHECKED : MF_UNCHECKED);
    return nPrevious;
}

int CMenu::EnableItem(UINT uId, UINT uEnable) {
    MenuItem* pItem = FindMutableItem(uId);
    if (!pItem) return -1;
    const int nPrevious = (int)(pItem->uFlags & kEnableMask);
    // MF_ENABLED is 0, so passing it clears both bits; the mask keeps other bits of uEnable out
    // and leaves a check mark as it was.
    pItem->uFlags = (pItem->uFlags & ~kEnableMask) | (uEnable & kEnableMask);
    return nPrevious;
}
