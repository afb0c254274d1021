/*
 * Scans the entries in order and compares the three modifier bits for equality, so Ctrl+Shift+O
 * does not trigger a Ctrl+O entry.
 */
#include "platform/ui/accelerator_table.h"

namespace {
constexpr BYTE kModifiers = FSHIFT | FCONTROL | FALT;
}  // namespace

WORD CAcceleratorTable::Translate(WORD vk, BYTE fModifiers) const {
    for (const ACCEL& entry : m_aEntries)
        if (entry.key == vk && (entry.fVirt & kModifiers) == (fModifiers & kModifiers)) return entry.cmd;
    return 0;
}
