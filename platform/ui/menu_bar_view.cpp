#include "platform/ui/menu_bar_view.h"

#include <imgui.h>

#include <string>

#include "platform/ui/menu_text.h"

namespace {
// A line under the mnemonic letter of a label drawn at textPos.
void UnderlineMnemonic(ImDrawList* pList, const MenuItemText& parts, ImVec2 textPos) {
    if (parts.nMnemonic < 0) return;
    const char* pszLabel = parts.strLabel.c_str();
    const float fLeft = ImGui::CalcTextSize(pszLabel, pszLabel + parts.nMnemonic).x;
    const float fWidth = ImGui::CalcTextSize(pszLabel + parts.nMnemonic, pszLabel + parts.nMnemonic + 1).x;
    const float fY = textPos.y + ImGui::GetFontSize();
    pList->AddLine(ImVec2(textPos.x + fLeft, fY), ImVec2(textPos.x + fLeft + fWidth, fY),
                   ImGui::GetColorU32(ImGuiCol_Text));
}

// Menus and items draw their text where the cursor was; menu-bar items first move it right by
// half the item spacing, and their line puts the text a frame padding lower. Opening a menu switches the current window, so the place and the
// draw list are taken before.
struct TextPlace {
    ImDrawList* pList;
    ImVec2 pos;
};
TextPlace PlaceOfNextText(bool bInBar) {
    ImVec2 pos = ImGui::GetCursorScreenPos();
    if (bInBar) {
        pos.x += (float)(int)(ImGui::GetStyle().ItemSpacing.x * 0.5f);
        pos.y += ImGui::GetStyle().FramePadding.y;
    }
    return {ImGui::GetWindowDrawList(), pos};
}

void DrawItems(const CMenu& menu, IMenuBarListener* pListener) {
    for (int i = 0; i < menu.GetItemCount(); ++i) {
        const MenuItem& item = *menu.GetItem(i);
        if (item.uFlags & MF_SEPARATOR) {
            ImGui::Separator();
            continue;
        }
        const MenuItemText parts = ParseMenuItemText(item.strText);
        const bool bEnabled = !(item.uFlags & MF_GRAYED);
        ImGui::PushID(i);
        const TextPlace place = PlaceOfNextText(false);
        if (item.pSubMenu) {
            const bool bOpen = ImGui::BeginMenu(parts.strLabel.c_str(), bEnabled);
            UnderlineMnemonic(place.pList, parts, place.pos);
            if (bOpen) {
                DrawItems(*item.pSubMenu, pListener);
                ImGui::EndMenu();
            }
        } else {
            const char* pszShortcut = parts.strShortcut.empty() ? nullptr : parts.strShortcut.c_str();
            const bool bChosen = ImGui::MenuItem(parts.strLabel.c_str(), pszShortcut, (item.uFlags & MF_CHECKED) != 0,
                                                 bEnabled);
            UnderlineMnemonic(place.pList, parts, place.pos);
            // An inactive item looks like the others but chooses nothing.
            if (bChosen && !(item.uFlags & MF_DISABLED)) pListener->OnMenuCommand(item.uId);
        }
        ImGui::PopID();
    }
}
}  // namespace

bool DrawMenuBar(const CMenu& bar, int nOpenRequest, bool bDisabled, IMenuBarListener* pListener) {
    if (!ImGui::BeginMainMenuBar()) return false;
    ImGui::BeginDisabled(bDisabled);
    bool bAnyOpen = false;
    for (int i = 0; i < bar.GetItemCount(); ++i) {
        const MenuItem& item = *bar.GetItem(i);
        if (!item.pSubMenu) continue;  // a bar holds popups only
        const MenuItemText parts = ParseMenuItemText(item.strText);
        ImGui::PushID(i);
        if (i == nOpenRequest) ImGui::OpenPopup(parts.strLabel.c_str());
        const TextPlace place = PlaceOfNextText(true);
        const bool bOpen = ImGui::BeginMenu(parts.strLabel.c_str(), !(item.uFlags & MF_GRAYED));
        UnderlineMnemonic(place.pList, parts, place.pos);
        if (bOpen) {
            bAnyOpen = true;
            pListener->OnMenuOpen();
            DrawItems(*item.pSubMenu, pListener);
            ImGui::EndMenu();
        }
        ImGui::PopID();
    }
    ImGui::EndDisabled();
    ImGui::EndMainMenuBar();
    return bAnyOpen;
}
