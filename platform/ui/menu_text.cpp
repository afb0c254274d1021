#include "platform/ui/menu_text.h"

MenuItemText ParseMenuItemText(const std::string& strText) {
    MenuItemText parts;
    const size_t nTab = strText.find('\t');
    const std::string strLabel = strText.substr(0, nTab);
    if (nTab != std::string::npos) parts.strShortcut = strText.substr(nTab + 1);
    for (size_t i = 0; i < strLabel.size(); ++i) {
        if (strLabel[i] != '&') {
            parts.strLabel += strLabel[i];
            continue;
        }
        if (i + 1 == strLabel.size()) break;  // a trailing mark marks nothing
        ++i;
        // The first single mark names the mnemonic; later ones only disappear.
        if (strLabel[i] != '&' && parts.nMnemonic < 0) parts.nMnemonic = (int)parts.strLabel.size();
        parts.strLabel += strLabel[i];
    }
    return parts;
}
