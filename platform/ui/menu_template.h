// Menus written as tables, the way a resource script writes them: a row per item, MF_POPUP
// rows open a popup whose items follow, up to its MF_END row.
//
//   const MENUTEMPLATEITEM kMenu[] = {
//       {MF_POPUP, 0, "&File"},
//           {MF_STRING, 40019, "Show Infos\tF1"},
//           {MF_SEPARATOR, 0, nullptr},
//       {MF_END, 0, nullptr},
//   };
//   std::unique_ptr<CMenu> pBar = BuildMenuFromTemplate(kMenu, std::size(kMenu));
#pragma once

#include <cstddef>
#include <memory>

#include "platform/ui/menu.h"

struct MENUTEMPLATEITEM {
    UINT uFlags;  // MF_STRING, MF_SEPARATOR, MF_POPUP or MF_END, with MF_CHECKED/MF_GRAYED/MF_DISABLED
    UINT uId;
    const char* pszText;
};

// Null when the rows do not nest (an MF_END with no open popup, or a popup left open).
std::unique_ptr<CMenu> BuildMenuFromTemplate(const MENUTEMPLATEITEM* pItems, size_t nItems);
