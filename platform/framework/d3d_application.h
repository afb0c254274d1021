// CD3DApplication: the application framework — window, device, main loop and device lifecycle.
//
// What it is for: the base class of the base layer (CD3DAppDemo) and so of the application. It
// opens an SDL2 window (or none in headless mode), creates the device, calls the lifecycle
// callbacks in their fixed order, runs the idle loop, resets the device when the window's size changes, toggles windowed
// and full screen (SDL desktop full screen), recreates the device when the settings change, turns
// SDL events into window messages for MsgProc, and tears everything down on close.
// What it is not: the frame content; derived classes override the callbacks.
// How it is used: derive, set the title and sizes in the constructor, override callbacks; then
//   if (FAILED(app.Create(nullptr))) return 1;  return app.Run();
// Headless: SetHeadlessRun(frames, step) before Create; Run renders that many frames with a
// fixed frame step on the headless device, then closes. Callback order of Create:
//   ConfirmDevice, OneTimeSceneInit, InitDeviceObjects (failure: DeleteDeviceObjects),
//   RestoreDeviceObjects (failure: InvalidateDeviceObjects); a reset is Invalidate, device Reset,
//   Restore; a device change is Invalidate, Delete, ConfirmDevice, Init, Restore; close is
//   Invalidate, Delete, FinalCleanup.
#pragma once

#include <functional>
#include <string>

#include "platform/d3d/d3d9.h"
#include "platform/d3d/device_quirks.h"
#include "platform/framework/frame_timer.h"
#include "platform/framework/window_messages.h"
#include "platform/framework/window_overlay.h"

// What the settings window chooses.
struct D3DAppSettings {
    bool IsWindowed = true;
    D3DFORMAT AdapterFormat = D3DFMT_X8R8G8B8;  // the display mode's format (the desktop's when windowed)
    D3DFORMAT DepthStencilFormat = D3DFMT_D24S8;
    D3DMULTISAMPLE_TYPE MultisampleType = D3DMULTISAMPLE_NONE;
    bool bVSync = false;
    std::string strDeviceProfile;  // empty: the default profile
    UINT WindowWidth = 0;          // 0: keep the current window size
    UINT WindowHeight = 0;
};

// How devices are made; tests substitute their own.
struct D3DAppDeviceFactory {
    HRESULT (*pfnCreate)(const char* pszProfile, D3DPRESENT_PARAMETERS* pPresent, IDirect3DDevice9** ppDevice);
    const char* (*pfnDescribe)(IDirect3DDevice9* pDevice);
    // DEVICEQUIRK_ bits; null: those known for the description's adapter name.
    DWORD (*pfnQuirks)(IDirect3DDevice9* pDevice) = nullptr;
};

class CD3DApplication {
public:
    CD3DApplication();
    CD3DApplication(const CD3DApplication&) = delete;
    CD3DApplication& operator=(const CD3DApplication&) = delete;

    // ---- virtual operations, in their fixed slot order ----
    virtual HRESULT Render3DEnvironment();    // 0: one frame, called by the main loop
    virtual HRESULT AdjustWindowForChange();  // 1: the window for windowed/full screen
    virtual void UpdateStats() {}             // 2: the frame-statistics text
    virtual HRESULT ConfirmDevice(D3DCAPS9* pCaps, DWORD dwBehavior, D3DFORMAT BackBufferFormat);  // 3
    virtual HRESULT OneTimeSceneInit() { return S_OK; }                                            // 4
    virtual HRESULT InitDeviceObjects() { return S_OK; }                                           // 5
    virtual HRESULT RestoreDeviceObjects() { return S_OK; }                                        // 6
    virtual HRESULT FrameMove() { return S_OK; }                                                   // 7
    virtual HRESULT Render() { return S_OK; }                                                      // 8
    virtual HRESULT InvalidateDeviceObjects() { return S_OK; }                                     // 9
    virtual HRESULT DeleteDeviceObjects() { return S_OK; }                                         // 10
    virtual HRESULT FinalCleanup() { return S_OK; }                                                // 11
    virtual HRESULT Create(HINSTANCE hInstance);                                                   // 12
    virtual INT Run();                                                                             // 13
    virtual LRESULT MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);                   // 14
    virtual void Pause(bool bPause);                                                               // 15
    virtual ~CD3DApplication();                                                                    // 16

    // ---- driving the framework (the program's headless mode, tests) ----
    // Before Create: no window, the headless device, nFrames frames of fFrameStep seconds each.
    void SetHeadlessRun(int nFrames, double fFrameStep);
    void SetDeviceFactory(const D3DAppDeviceFactory& factory) { m_factory = factory; }
    // Handles the waiting events and renders, until nFrames frames were rendered or the window
    // closed. Returns the number rendered.
    int RunFrames(int nFrames);
    bool IsClosed() const { return m_bQuit; }
    // The device while one exists (for reading its counters; the application keeps its reference).
    IDirect3DDevice9* GetDevice() const { return m_pd3dDevice; }
    // Sends a window message through the same path as the SDL events.
    LRESULT SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) { return MsgProc(m_hWnd, uMsg, wParam, lParam); }

    // The settings window's choice is applied here: the device is recreated through the whole
    // lifecycle (back to the previous settings if the new ones fail; the program ends if both do).
    HRESULT ChangeDevice(const D3DAppSettings& settings);
    // Shows the settings window; without one installed the current settings are applied as they
    // are. The window answers false when cancelled.
    using SettingsDialog = std::function<bool(CD3DApplication* pApp, D3DAppSettings* pSettings)>;
    void SetSettingsDialog(SettingsDialog dialog) { m_settingsDialog = std::move(dialog); }
    // The popup menu of a right click in a window (none until one is installed).
    void SetContextMenu(std::function<void(int x, int y)> menu) { m_contextMenu = std::move(menu); }
    // The menu bar and dialogs (null: none). Install before Create; the overlay must outlive the
    // device or be removed first.
    void SetWindowOverlay(IWindowOverlay* pOverlay) { m_pOverlay = pOverlay; }

    const D3DAppSettings& GetSettings() const { return m_d3dSettings; }
    D3DFORMAT GetAdapterFormat() const { return m_d3dSettings.AdapterFormat; }
    D3DFORMAT GetDepthStencilBufferFormat() const { return m_d3dSettings.DepthStencilFormat; }
    D3DMULTISAMPLE_TYPE GetMultisampleType() const { return m_d3dSettings.MultisampleType; }

protected:
    // ---- pieces of the frame step, shared by the overrides of slot 0 ----
    // Lost-device handling; *pbSkip when the frame is not to be drawn (the result is returned).
    HRESULT HandleLostDevice(bool* pbSkip);
    // Timer and FrameMove; *pbSkip when no time has passed.
    HRESULT MoveFrame(bool* pbSkip);
    // Present; a lost device is noted for the next frame.
    HRESULT PresentFrame();
    // The keys of the menus and dialogs taken out of a keyboard state (IWindowOverlay::HideHeldKeys).
    void HideOverlayKeys(BYTE abKeyState[256]) const {
        if (m_pOverlay) m_pOverlay->HideHeldKeys(abKeyState);
    }

    HRESULT Reset3DEnvironment();
    HRESULT ToggleFullscreen();
    // Shows the error box for hr; when bExit, with the exit text, and closes the window.
    void DisplayErrorMsg(HRESULT hr, bool bExit);

    // ---- read by derived classes ----
    IDirect3DDevice9* m_pd3dDevice = nullptr;
    D3DPRESENT_PARAMETERS m_d3dpp{};
    D3DSURFACE_DESC m_d3dsdBackBuffer{};
    D3DCAPS9 m_d3dCaps{};
    D3DAppSettings m_d3dSettings;
    HWND m_hWnd = nullptr;  // the SDL_Window*, null when headless
    bool m_bWindowed = true;
    bool m_bActive = false;
    bool m_bDeviceLost = false;
    bool m_bFrameMoving = true;
    bool m_bSingleStep = false;
    bool m_bDeviceObjectsInited = false;
    bool m_bDeviceObjectsRestored = false;
    float m_fTime = 0.0f;         // application time of the frame, seconds
    float m_fElapsedTime = 0.0f;  // since the previous frame, seconds
    float m_fFPS = 0.0f;
    char m_strDeviceStats[90] = {};
    DWORD m_dwDeviceQuirks = 0;  // DEVICEQUIRK_ bits (platform/d3d/device_quirks.h)
    CFrameTimer m_timer;

    // ---- written by derived classes ----
    std::string m_strWindowTitle = "D3D9 Application";
    DWORD m_dwCreationWidth = 400;
    DWORD m_dwCreationHeight = 300;
    DWORD m_dwMinFullscreenWidth = 640;
    DWORD m_dwMinFullscreenHeight = 480;
    bool m_bUseDepthBuffer = false;
    // Full screen shows the cursor for any non-zero mode.
    DWORD m_dwShowCursorWhenFullscreen = 0;
    bool m_bStartFullscreen = false;
    char m_strFrameStats[90] = {};

private:
    HRESULT CreateWindow();
    void DestroyWindow();
    // Device, ConfirmDevice, back-buffer description and device statistics.
    HRESULT CreateDevice();
    // InitDeviceObjects and RestoreDeviceObjects with their failure steps.
    HRESULT InitAndRestore();
    // RestoreDeviceObjects; what it restored is invalidated again when it fails.
    HRESULT Restore();
    void ReleaseDevice();
    void Cleanup3DEnvironment();
    void FillPresentParameters();
    void ReadBackBufferDesc();
    void ApplyWindowMode();
    void HandleSizeChange(WPARAM wParam, LPARAM lParam);
    void DispatchEvents(bool bWait);
    void UserSelectNewDevice();

    D3DAppDeviceFactory m_factory{};
    SettingsDialog m_settingsDialog;
    std::function<void(int, int)> m_contextMenu;
    IWindowOverlay* m_pOverlay = nullptr;
    int m_nPauseCount = 1;  // paused until Create has finished
    bool m_bMinimized = false;
    int m_nWindowedWidth = 0;  // the window's size before full screen
    int m_nWindowedHeight = 0;
    bool m_bHeadless = false;
    int m_nHeadlessFrames = 0;
    bool m_bQuit = false;
    bool m_bSceneInited = false;
    bool m_bVideoInited = false;
};
