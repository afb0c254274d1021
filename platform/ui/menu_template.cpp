/*
 * Builds a menu tree from flat rows in one pass, with a stack of open menus whose bottom is the
 * bar and whose top receives the next item.
 */
#include "platform/ui/menu_template.h"

#include <vector>

std::unique_ptr<CMenu> BuildMenuFromTemplate(const MENUTEMPLATEITEM* pItems, size_t nItems) {
    auto pBar = std::make_unique<CMenu>();
    std::vector<CMenu*> open{pBar.get()};
    for (size_t i = 0; i < nItems; ++i) {
        const MENUTEMPLATEITEM& row = pItems[i];
        if (row.uFlags & MF_END) {
            // The bar at the bottom must stay, or the next row would have no menu to go to.
            if (open.size() == 1) return nullptr;
            open.pop_back();
        } else if (row.uFlags & MF_POPUP) {
            open.push_back(open.back()->AppendPopup(row.uFlags, row.pszText));
        } else {
            open.back()->AppendItem(row.uFlags, row.uId, row.pszText);
        }
    }
    if (open.size() != 1) return nullptr;
    return pBar;
}
