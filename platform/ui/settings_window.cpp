/*
 * Edits a private copy of the device settings in a modal popup and reports, frame by frame,
 * whether it was applied or cancelled. Open fills the copy and the size list; Draw then lets the
 * controls write straight into the copy. The copy outlives the popup, so the caller can still read
 * it after Draw has returned kApplied. Open has to come first, since the size section indexes a
 * list that only Open fills.
 */
#include "platform/ui/settings_window.h"

#include <imgui.h>

#include <cstdio>

#include "platform/gl/gl_device_factory.h"

namespace {
const char kTitle[] = "Config Display";
constexpr float kDescriptionWidth = 320.0f;
constexpr int kStandardSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1600, 1200}};
}  // namespace

void CSettingsWindow::Open(const D3DAppSettings& current, int nWindowWidth, int nWindowHeight) {
    m_bOpen = true;
    m_bAppearing = true;
    m_choice = current;
    m_choice.WindowWidth = m_choice.WindowHeight = 0;  // unless another size is chosen
    size_t nProfiles = 0;
    const DeviceProfileInfo* pProfiles = GetDeviceProfiles(&nProfiles);
    // No name is the default profile, the first one.
    if (m_choice.strDeviceProfile.empty() && nProfiles) m_choice.strDeviceProfile = pProfiles[0].name;
    // The window's own size leads the list, and the loop leaves it out of the standard sizes so
    // that it does not show twice. An 800 x 600 window gets 800 x 600, 640 x 480, 1024 x 768, 1280
    // x 960 and 1600 x 1200.
    m_aSizes.assign(1, {nWindowWidth, nWindowHeight});
    for (const auto& size : kStandardSizes)
        if (size[0] != nWindowWidth || size[1] != nWindowHeight) m_aSizes.push_back({size[0], size[1]});
    m_nSize = 0;
}

void CSettingsWindow::DrawDisplayMode() {
    ImGui::TextUnformatted("Display mode");
    if (ImGui::RadioButton("Windowed", m_choice.IsWindowed)) m_choice.IsWindowed = true;
    ImGui::SameLine();
    if (ImGui::RadioButton("Full screen", !m_choice.IsWindowed)) m_choice.IsWindowed = false;
}

void CSettingsWindow::DrawWindowSize() {
    char szSize[32];
    std::snprintf(szSize, sizeof szSize, "%d x %d", m_aSizes[(size_t)m_nSize].nWidth,
                  m_aSizes[(size_t)m_nSize].nHeight);
    ImGui::BeginDisabled(!m_choice.IsWindowed);
    // Draw reads this later in the same frame, so the size section has to run before the test for
    // Enter and Escape.
    m_bListOpen = ImGui::BeginCombo("Window size", szSize);
    if (m_bListOpen) {
        for (int i = 0; i < (int)m_aSizes.size(); ++i) {
            std::snprintf(szSize, sizeof szSize, "%d x %d", m_aSizes[(size_t)i].nWidth, m_aSizes[(size_t)i].nHeight);
            if (ImGui::Selectable(szSize, i == m_nSize)) m_nSize = i;
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    // The first entry is the size the window has; choosing it keeps the window as it is.
    m_choice.WindowWidth = m_nSize ? (UINT)m_aSizes[(size_t)m_nSize].nWidth : 0;
    m_choice.WindowHeight = m_nSize ? (UINT)m_aSizes[(size_t)m_nSize].nHeight : 0;
}

void CSettingsWindow::DrawProfiles() {
    size_t nProfiles = 0;
    const DeviceProfileInfo* pProfiles = GetDeviceProfiles(&nProfiles);
    ImGui::TextUnformatted("Device profile");
    // Plain rows rather than a list box: the arrow keys go straight through them.
    ImGui::Indent();
    for (size_t i = 0; i < nProfiles; ++i) {
        const std::string strName = pProfiles[i].name;
        const bool bSelected = m_choice.strDeviceProfile == strName;
        if (ImGui::Selectable(pProfiles[i].name, bSelected)) m_choice.strDeviceProfile = strName;
        // As in a list box, moving with the arrow keys selects.
        if (ImGui::IsItemFocused() && !bSelected) m_choice.strDeviceProfile = strName;
        // When the window appears, keyboard focus starts on the chosen profile. A focused row
        // becomes the choice, so starting on another row would change the profile.
        if (bSelected) ImGui::SetItemDefaultFocus();
    }
    ImGui::Unindent();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kDescriptionWidth);
    // Looked up after the rows, so the description follows a selection made in this same frame. A
    // null result leaves the text empty.
    const DeviceProfileInfo* pChosen = FindDeviceProfile(m_choice.strDeviceProfile.c_str());
    ImGui::TextDisabled("%s", pChosen ? pChosen->description : "");
    ImGui::PopTextWrapPos();
}

CSettingsWindow::Result CSettingsWindow::Draw() {
    if (!m_bOpen) return kNone;
    const ImGuiViewport* pViewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(pViewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // Only the first Draw after Open opens the popup; from then on BeginPopupModal keeps it up
    // until CloseCurrentPopup.
    if (m_bAppearing) {
        ImGui::SetNextWindowFocus();
        ImGui::OpenPopup(kTitle);
    }
    Result result = kNone;
    if (ImGui::BeginPopupModal(kTitle, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        DrawDisplayMode();
        DrawWindowSize();
        ImGui::Checkbox("Vertical sync", &m_choice.bVSync);
        ImGui::Separator();
        DrawProfiles();
        ImGui::Separator();
        // Enter and Escape belong to the size list while it is open.
        const bool bKeys = !m_bListOpen;
        if (ImGui::Button("Apply") || (bKeys && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false)))
            result = kApplied;
        ImGui::SameLine();
        if (ImGui::Button("Cancel") || (bKeys && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)))
            result = kCancelled;
        if (result != kNone) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    m_bAppearing = false;
    if (result != kNone) m_bOpen = false;
    return result;
}
