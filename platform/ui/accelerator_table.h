// CAcceleratorTable: keys with modifiers that stand for menu commands ("Ctrl+O" → 40013).
//
// What it is for: the window layer looks every key press up here before the application sees
// it; a match becomes a WM_COMMAND instead of a WM_KEYDOWN.
// What it is not: held keys (the keyboard state) or key messages the application handles.
// How it is used: CAcceleratorTable table(kAccel, std::size(kAccel));
//   WORD id = table.Translate(VK_RETURN, FALT);  // 0 when no entry matches
#pragma once

#include <cstddef>
#include <vector>

#include "platform/ui/menu_flags.h"

struct ACCEL {
    BYTE fVirt;  // FVIRTKEY with FSHIFT, FCONTROL, FALT
    WORD key;    // the virtual-key code
    WORD cmd;
};

class CAcceleratorTable {
public:
    CAcceleratorTable() = default;
    CAcceleratorTable(const ACCEL* pEntries, size_t nEntries) : m_aEntries(pEntries, pEntries + nEntries) {}

    // The command of the first entry for this key whose modifiers are exactly fModifiers
    // (FSHIFT, FCONTROL, FALT; other bits are ignored), or 0.
    WORD Translate(WORD vk, BYTE fModifiers) const;

private:
    std::vector<ACCEL> m_aEntries;
};
