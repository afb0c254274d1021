// CUiHost: the menu bar, accelerators, settings window and file-open dialogs of the windowed
// program, on Dear ImGui.
//
// What it is for: it sits between the SDL window and the application (IWindowOverlay). Every SDL
// event reaches it first: key presses that match the accelerator table become WM_COMMAND, Alt
// with a menu's mnemonic opens that menu, and the events the menus and dialogs take (the mouse
// over the menu bar or an open menu, the keyboard while a menu or the settings window is open)
// never reach the application, so menu clicks never move the camera; while a menu or dialog has
// the keyboard, the application's keyboard state is empty (HideHeldKeys). Whatever the interface
// takes, and every frame with a menu or dialog open, reaches the application as WM_ENTERIDLE, so
// that it knows somebody is at work. Keyboard events reach ImGui in order with at most one change
// of each key per frame: ImGui reads key states once per frame, and a press and release in the
// same frame (a quick tap on a slow frame) would be lost. Once per frame, before
// the frame, it builds the ImGui frame: opening a menu sends WM_ENTERMENULOOP (the application
// sets check marks and greyed items then, and nothing is paused), choosing an item sends
// WM_COMMAND with its id, Apply in the settings window recreates the device through
// CD3DApplication::ChangeDevice. The drawing happens in Present, after the back buffer was put
// in the window (the stock SDL2 and OpenGL3 backends); the device's state shadow is marked dirty
// afterwards. As in a Windows program the menu bar sits above the picture: the client area,
// and so the back buffer, is the window below the bar (none in full screen).
// What it is not: the application's menu logic (it supplies the tables and reacts to messages),
// or anything in headless runs, where it does nothing.
// How it is used, before Create:
//   CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);   // installs itself, removes itself when gone
//   ... in OneTimeSceneInit: ui.GetMenu()->FindSubMenu("Material")->AppendItem(...);
//   ... in UpdateMenuState:  ui.GetMenu()->CheckItem(40017, m_bAutoAnimate);
//   ... in OnCommand:        ui.OpenFileDialog(request, [this](bool bChosen, const std::string& strPath) {...});
// One host at a time.
#pragma once

#include <SDL_scancode.h>

#include <bitset>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/d3d_application.h"
#include "platform/ui/accelerator_table.h"
#include "platform/ui/file_open_dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_bar_view.h"
#include "platform/ui/settings_window.h"

struct ImGuiContext;

// The outcome of a file-open dialog: the chosen file's absolute path, or bChosen false on cancel.
using FileOpenCallback = std::function<void(bool bChosen, const std::string& strPath)>;

class CUiHost final : public IWindowOverlay, private IMenuBarListener {
public:
    // The menu and accelerator resources by id (program_resources.h); 0 for none.
    CUiHost(CD3DApplication* pApp, int nMenuId, int nAcceleratorId);
    ~CUiHost() override;
    CUiHost(const CUiHost&) = delete;
    CUiHost& operator=(const CUiHost&) = delete;

    // The menu bar; null when the host has none.
    CMenu* GetMenu() const { return m_pMenu.get(); }
    const CSettingsWindow& GetSettingsWindow() const { return m_settings; }
    // Shows a file-open dialog in the window and returns at once; the callback runs once, after
    // the frame in which the user chose a file or cancelled (menus, keys and the mouse on the
    // picture wait until then). False, and no callback, without a window (headless) or while
    // another file dialog is open.
    bool OpenFileDialog(const FileOpenRequest& request, FileOpenCallback callback);
    const CFileOpenDialog& GetFileDialog() const { return m_fileDialog; }
    bool IsInMenuLoop() const { return m_bInMenuLoop; }
    // A menu or dialog is open, or ImGui wants the keys.
    bool HasKeyboard() const;
    // Rows of the menu bar above the client area while windowed.
    int GetMenuBarHeight() const { return m_nBarHeight; }

    // IWindowOverlay
    bool TakeEvent(const SDL_Event& event) override;
    void OnEventsDone() override;
    void HideHeldKeys(BYTE abKeyState[256]) const override;
    void OnDeviceCreated(IDirect3DDevice9* pDevice, HWND hWnd) override;
    void OnDeviceReleasing(IDirect3DDevice9* pDevice) override;

private:
    // IMenuBarListener
    void OnMenuOpen() override;
    void OnMenuCommand(UINT uId) override;

    static void DrawOverlay(void* pUser);
    static int ClientTop(void* pUser, void* pWindow);
    void OpenSettings(const D3DAppSettings& current);
    bool TakeKeyDown(const SDL_Event& event);
    bool IsDialogOpen() const { return m_settings.IsOpen() || m_fileDialog.IsOpen(); }
    bool TakeMouse(const SDL_Event& event);
    void TakeKeyUp(const SDL_Event& event);
    // Keyboard events to ImGui: now, or after the frames that already change their keys.
    void FeedKeyboardEvent(const SDL_Event& event);
    void FeedWaitingKeyboardEvents();
    bool TranslateAccelerator(WORD vk, BYTE fModifiers);
    void BuildFrame();
    void ShutdownBackends();

    CD3DApplication* m_pApp;
    std::unique_ptr<CMenu> m_pMenu;
    CAcceleratorTable m_accelerators;
    CSettingsWindow m_settings;
    ImGuiContext* m_pContext = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
    HWND m_hWnd = nullptr;
    bool m_bBackends = false;   // SDL2 and OpenGL3 backends initialised on the current device
    bool m_bDrawReady = false;  // the last frame was built on the current device
    int m_nBarHeight = 0;
    bool m_bInMenuLoop = false;
    int m_nOpenRequest = -1;        // top-level menu to open next frame
    unsigned m_uUiButtons = 0;      // mouse buttons pressed on the menus or dialogs
    unsigned m_uAppButtons = 0;     // mouse buttons pressed on the picture
    std::vector<UINT> m_aCommands;  // chosen during the frame, sent after it
    bool m_bApply = false;          // the settings window's choice waits to be applied
    CFileOpenDialog m_fileDialog;
    FileOpenCallback m_fileCallback;
    CFileOpenDialog::Result m_fileResult = CFileOpenDialog::kNone;  // waits to be handed over
    bool m_bTookEvent = false;                                      // an event was the interface's since the last frame
    bool m_bEnterAsSpace = false;                                   // a menu got Enter as Space; its release too
    std::deque<SDL_Event> m_aKeyboardEvents;                        // waiting for ImGui's next frames
    std::bitset<SDL_NUM_SCANCODES> m_keysFed;                       // keys that changed for ImGui's coming frame
    std::bitset<256> m_uiHeldKeys;  // DirectInput codes pressed for the interface, until released
};
