// CD3DAppDemo: the application base layer between the framework (CD3DApplication) and the application.
//
// What it is for: the surroundings every application on it shares — media and effect directories, the
// keyboard state read each frame, the mouse controller and the camera it drives, the text font
// (m_pFont), the lasting reference to the shared texture utilities (CTexUtil) with their device
// callbacks, a frame rate with a per-frame time step (m_fFrameStep), the frame-statistics text,
// the loading message drawn centred over the window, automatic hiding of the cursor in full
// screen, screenshots while the C key is held, back-buffer and depth-surface bookkeeping with
// their format checks, and the report of device resources left registered when the device
// objects are deleted.
// What it is not: the picture; the application overrides Render and DrawOverlay.
// How it is used: derive; call the base version first in OneTimeSceneInit, InitDeviceObjects,
// RestoreDeviceObjects and FrameMove, and last in InvalidateDeviceObjects, DeleteDeviceObjects
// and FinalCleanup; pass unhandled messages to CD3DAppDemo::MsgProc.
#pragma once

#include <string>

#include "appbase/bitmap_font.h"
#include "appbase/mouse_controller.h"
#include "appbase/view_camera.h"
#include "platform/framework/d3d_application.h"
#include "platform/os/keyboard_state.h"

class CD3DAppDemo : public CD3DApplication {
public:
    CD3DAppDemo();
    ~CD3DAppDemo() override;

    // ---- framework slots the layer overrides ----
    HRESULT Render3DEnvironment() override;
    void UpdateStats() override;
    HRESULT OneTimeSceneInit() override;
    HRESULT InitDeviceObjects() override;
    HRESULT RestoreDeviceObjects() override;
    HRESULT FrameMove() override;
    HRESULT Render() override;
    HRESULT InvalidateDeviceObjects() override;
    HRESULT DeleteDeviceObjects() override;
    HRESULT FinalCleanup() override;
    LRESULT MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // ---- the layer's own virtual operations ----
    // Called when the window's menu is about to open.
    virtual HRESULT UpdateMenuState() { return S_OK; }
    // The text overlay, drawn inside the scene.
    virtual HRESULT DrawOverlay();
    // Called with every finished frame, just before it is presented.
    virtual void OnFrameFinished() {}

    // ---- services for the rest of the program ----
    // The path of an existing regular file, or "" when none is found. An absolute name is that
    // file; a name with a directory part is that name under pszDir; a bare name is looked for in
    // pszDir, then in the media directory. '\' separates directories as '/' does.
    std::string FindMediaFile(const char* pszName, const std::string& dir) const;
    // A one-line centred message over the window until the next frame is presented (nothing
    // is shown before the device and the font are there).
    void ShowMessage(const char* pszText);
    // The same message drawn over every frame for fSeconds of application time: for a refusal
    // the user must have time to read. A later one replaces it.
    void HoldMessage(const std::string& strText, float fSeconds);
    // CheckDeviceFormat on the current device; E_NOTIMPL without one.
    HRESULT CheckResourceFormat(DWORD dwUsage, D3DRESOURCETYPE type, D3DFORMAT format);
    // Frames per second; m_fFrameStep = 1 / max(fps, 10) when fps > 0, else 1/60.
    void SetFrameRate(float fFPS);
    // The framework's windowed/full-screen toggle; a failure ends the program.
    HRESULT ToggleFullscreenOrExit();

    float GetFrameStep() const { return m_fFrameStep; }
    // Before Create: this directory instead of the default lookup (platform/os/media_paths.h);
    // "" restores the lookup.
    void SetMediaDirectory(const std::string& dir) { m_strMediaDirOverride = dir; }
    int GetStatsSkip() const { return m_nStatsSkip; }

protected:
    std::string m_strMediaDir;
    std::string m_strMediaDirOverride;
    // The working directory at start: what names the user typed are relative to.
    std::string m_strStartDir;
    CViewCamera* m_pCamera = nullptr;
    CMouseController* m_pMouse = nullptr;
    bool m_bAutoAnimate = false;
    bool m_bLoading = true;
    CBitmapFont* m_pFont = nullptr;
    CKeyboardDevice* m_pKeyboard = nullptr;
    BYTE m_abKeyState[256] = {};
    float m_fFrameStep = 1.0f / 60.0f;
    float m_fCursorHideDelay = 1.0f;
    bool m_bCursorIdle = false;
    float m_fLastMessageTime = 0.0f;
    int m_nStatsSkip = 0;
    IDirect3DSurface9* m_pBackBuffer = nullptr;
    IDirect3DSurface9* m_pDepthStencil = nullptr;
    D3DFORMAT m_fmtDepthStencil = D3DFMT_UNKNOWN;
    DWORD m_dwBackBufferUsage = 0;

private:
    void ReadKeyboard();
    // "Loading... Please wait" over the window while the first media load.
    void ShowStartupMessage();
    void UpdateCursor();
    void ResetMouse();
    void SetMouseButtons(WPARAM dwButtons);
    // The message hook's drawing: the text in black on white, centred on the back buffer
    // (DrawMessageBox), then presented.
    static void DrawMessageHook(void* pUser, void* pWindow, const char* pszText);
    void DrawMessage(const char* pszText);
    // False when nothing can be drawn yet (no device, back buffer or font).
    bool DrawMessageBox(const char* pszText);

    // Mouse buttons down (MK_ flags) and whether the cursor moved since the last frame; the
    // cursor hiding reads them.
    WPARAM m_dwMouseButtons = 0;
    // The shared texture utilities got their device objects (their effect was found).
    bool m_bTexUtilReady = false;
    // Start-up took a reference to the shared texture utilities that the final clean-up gives back.
    bool m_bTexUtilHeld = false;
    bool m_bMouseMoved = false;
    std::string m_strHeldMessage;  // HoldMessage's text, drawn until m_fTime passes the end
    float m_fHeldMessageEnd = 0.0f;
    double m_fCursorIdleStart = 0.0;
    // Frame-rate measurement.
    int m_nStatsFrames = 0;
    double m_fStatsStart = 0.0;
};
