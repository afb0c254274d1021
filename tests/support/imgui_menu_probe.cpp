/*
 * Looks into Dear ImGui's internal state to find menu windows, open popups and the hovered item,
 * and recomputes item ids by repeating the library's own hashing. Without an ImGui context the
 * lookups yield 0, null or false.
 */
#include "tests/support/imgui_menu_probe.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>

namespace {
ImGuiWindow* MenuWindow(int nDepth) {
    char szName[16];
    std::snprintf(szName, sizeof szName, "##Menu_%02d", nDepth);
    return ImGui::GetCurrentContext() ? ImGui::FindWindowByName(szName) : nullptr;
}
// Seed, PushID(nPos), then the label, as ImGui hashes an id stack.
unsigned ItemId(ImGuiID seed, int nPos, const std::string& strLabel) {
    // The raw bytes of the int are hashed, as PushID(int) does, so nPos must stay an int.
    const ImGuiID pos = ImHashData(&nPos, sizeof nPos, seed);
    // Length 0 makes ImHashStr read up to the terminating null.
    return ImHashStr(strLabel.c_str(), 0, pos);
}
}  // namespace

unsigned MenuBarItemId(int nPos, const std::string& strLabel) {
    ImGuiWindow* pBar = ImGui::GetCurrentContext() ? ImGui::FindWindowByName("##MainMenuBar") : nullptr;
    if (!pBar) return 0;
    // The bar's items sit under the id its menu-bar scope pushes.
    return ItemId(ImHashStr("##menubar", 0, pBar->ID), nPos, strLabel);
}

unsigned OpenMenuItemId(int nDepth, int nPos, const std::string& strLabel) {
    ImGuiWindow* pMenu = MenuWindow(nDepth);
    return pMenu ? ItemId(pMenu->ID, nPos, strLabel) : 0;
}

bool OpenMenuRect(int nDepth, MenuRect* pRect) {
    ImGuiWindow* pMenu = MenuWindow(nDepth);
    // ImGui keeps a window after its menu closes, so finding it by name is not enough; WasActive
    // tells whether it was shown in the last frame.
    if (!pMenu || !pMenu->WasActive) return false;
    *pRect = {pMenu->Pos.x, pMenu->Pos.y, pMenu->Size.x, pMenu->Size.y};
    return true;
}

unsigned HoveredItemId() { return ImGui::GetCurrentContext() ? ImGui::GetCurrentContext()->HoveredId : 0; }

unsigned OpenMenuId(int nDepth) {
    const ImGuiContext* pContext = ImGui::GetCurrentContext();
    return pContext && nDepth < pContext->OpenPopupStack.Size ? pContext->OpenPopupStack[nDepth].PopupId : 0;
}
