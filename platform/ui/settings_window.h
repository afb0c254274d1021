// CSettingsWindow: the "Config Display" settings window (command 40002), drawn with Dear ImGui.
//
// What it is for: choosing windowed or full screen, the window size, vertical sync and the
// device profile; the host applies the choice through CD3DApplication::ChangeDevice, which
// recreates the device through the whole lifecycle. Cancel (or Escape) changes nothing.
// What it is not: applying anything itself, or drawing outside an ImGui frame.
// How it is used: Open(current settings, window size) when the command arrives; call Draw each
// ImGui frame while IsOpen(); on kApplied read GetChoice(). Keyboard: Tab and the arrow keys
// move between the choices, Space changes the focused one, Enter applies, Escape cancels.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/d3d_application.h"

class CSettingsWindow {
public:
    enum Result { kNone, kApplied, kCancelled };

    void Open(const D3DAppSettings& current, int nWindowWidth, int nWindowHeight);
    bool IsOpen() const { return m_bOpen; }
    Result Draw();
    const D3DAppSettings& GetChoice() const { return m_choice; }

private:
    struct WindowSize {
        int nWidth, nHeight;
    };
    void DrawDisplayMode();
    void DrawWindowSize();
    void DrawProfiles();

    bool m_bOpen = false;
    bool m_bAppearing = false;
    bool m_bListOpen = false;  // the window-size list
    D3DAppSettings m_choice;
    std::vector<WindowSize> m_aSizes;  // the current size first
    int m_nSize = 0;
};
