// The program's menu bar and accelerator table, kept by their Win32 resource ids (a menu
// resource and an accelerator-table resource): the window layer loads menu 141 and accelerator
// table 113 when the window opens, and the application adds its option items at run time.
#pragma once

#include <cstddef>

#include "platform/ui/accelerator_table.h"
#include "platform/ui/menu_template.h"

constexpr int IDR_MAINMENU = 141;
constexpr int IDR_MAINACCEL = 113;

// Null (and *pnCount 0) for an unknown id.
const MENUTEMPLATEITEM* GetMenuResource(int nId, size_t* pnCount);
const ACCEL* GetAcceleratorResource(int nId, size_t* pnCount);
