/*
 * Runs an application from opening its window and device to teardown, calling the derived class's
 * callbacks on the way. Create makes the window, the device and then the scene and device objects,
 * and lifts the initial pause. Run repeats RunFrames, which passes SDL events to MsgProc and draws
 * through Render3DEnvironment. m_bDeviceObjectsInited and m_bDeviceObjectsRestored record which
 * teardown callbacks are still owed, so that resets, device changes and closing do not repeat one.
 * A failed frame ends in WM_CLOSE, which sets m_bQuit and tears everything down; the loops
 * therefore test that flag after handing out messages.
 */
#include "platform/framework/d3d_application.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/framework/app_errors.h"
#include "platform/framework/sdl_messages.h"
#include "platform/gl/gl_device_factory.h"
#include "platform/os/client_area.h"
#include "platform/os/debug_output.h"
#include "platform/os/message_box.h"

namespace {
HRESULT CreateDefaultWindowDevice(const char* pszProfile, D3DPRESENT_PARAMETERS* pPresent, IDirect3DDevice9** pp) {
    return CreateWindowDevice(pszProfile, pPresent, pp);
}
HRESULT CreateDefaultHeadlessDevice(const char* pszProfile, D3DPRESENT_PARAMETERS* pPresent, IDirect3DDevice9** pp) {
    return CreateHeadlessDevice(pszProfile, pPresent, pp);
}
}  // namespace

CD3DApplication::CD3DApplication() = default;

CD3DApplication::~CD3DApplication() {
    // A program that never closed its window still gives its device back.
    ReleaseDevice();
    // Does nothing after a normal close, which has cleared the handle and the flag. The derived
    // part is already destroyed here, so its cleanup callbacks can only run through WM_CLOSE.
    DestroyWindow();
}

void CD3DApplication::SetHeadlessRun(int nFrames, double fFrameStep) {
    m_bHeadless = true;
    m_nHeadlessFrames = nFrames;
    m_timer.SetFixedStep(fFrameStep);
}

// ---- creation -----------------------------------------------------------------------------------

HRESULT CD3DApplication::ConfirmDevice(D3DCAPS9*, DWORD, D3DFORMAT) { return S_OK; }

HRESULT CD3DApplication::CreateWindow() {
    if (m_bHeadless) return S_OK;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        DebugPrintf("CD3DApplication: no display (%s)\n", SDL_GetError());
        return D3DAPPERR_NOWINDOW;
    }
    // Set before the window is opened, so that DestroyWindow gives the video subsystem back even
    // when SDL_CreateWindow fails.
    m_bVideoInited = true;
    SDL_Window* pWindow = SDL_CreateWindow(m_strWindowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           (int)m_dwCreationWidth, (int)m_dwCreationHeight,
                                           SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!pWindow) {
        DebugPrintf("CD3DApplication: the window could not be opened (%s)\n", SDL_GetError());
        return D3DAPPERR_NOWINDOW;
    }
    m_hWnd = pWindow;
    return S_OK;
}

void CD3DApplication::DestroyWindow() {
    if (m_hWnd) SDL_DestroyWindow((SDL_Window*)m_hWnd);
    m_hWnd = nullptr;
    if (m_bVideoInited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_bVideoInited = false;
}

void CD3DApplication::FillPresentParameters() {
    // The old size has to be read before the structure is cleared below. Without a window it is
    // the size that is kept, with the creation size standing in for zero.
    UINT width = m_d3dpp.BackBufferWidth ? m_d3dpp.BackBufferWidth : m_dwCreationWidth;
    UINT height = m_d3dpp.BackBufferHeight ? m_d3dpp.BackBufferHeight : m_dwCreationHeight;
    if (m_hWnd) {
        int w = 0, h = 0;
        // The drawable size is in pixels and can differ from the window size on high-density
        // displays. A drawable of 800x600 with a client top of 20 gives an 800x580 back buffer.
        SDL_GL_GetDrawableSize((SDL_Window*)m_hWnd, &w, &h);
        h -= OsGetClientTop(m_hWnd);  // the back buffer is the client area below the menu bar
        if (w > 0 && h > 0) width = (UINT)w, height = (UINT)h;
    }
    m_d3dpp = D3DPRESENT_PARAMETERS();
    m_d3dpp.BackBufferWidth = width;
    m_d3dpp.BackBufferHeight = height;
    m_d3dpp.BackBufferFormat = m_d3dSettings.AdapterFormat;
    m_d3dpp.BackBufferCount = 1;
    m_d3dpp.MultiSampleType = m_d3dSettings.MultisampleType;
    m_d3dpp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_d3dpp.hDeviceWindow = m_hWnd;
    m_d3dpp.Windowed = m_bWindowed ? TRUE : FALSE;
    m_d3dpp.EnableAutoDepthStencil = m_bUseDepthBuffer ? TRUE : FALSE;
    m_d3dpp.AutoDepthStencilFormat = m_d3dSettings.DepthStencilFormat;
    m_d3dpp.PresentationInterval = m_d3dSettings.bVSync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
}

void CD3DApplication::ReadBackBufferDesc() {
    IDirect3DSurface9* pBackBuffer = nullptr;
    m_d3dsdBackBuffer = D3DSURFACE_DESC();
    // GetBackBuffer adds a reference. It must be released here, because a back buffer still held
    // makes a later device Reset fail.
    if (SUCCEEDED(m_pd3dDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer)) && pBackBuffer) {
        pBackBuffer->GetDesc(&m_d3dsdBackBuffer);
        pBackBuffer->Release();
    }
}

HRESULT CD3DApplication::CreateDevice() {
    // The defaults are chosen this late because SetHeadlessRun may be called any time before
    // Create. A factory with its own pfnCreate is kept whole, including null pfnDescribe or
    // pfnQuirks.
    if (!m_factory.pfnCreate) {
        m_factory.pfnCreate = m_bHeadless ? CreateDefaultHeadlessDevice : CreateDefaultWindowDevice;
        m_factory.pfnDescribe = GetDeviceDescription;
        m_factory.pfnQuirks = GetDeviceQuirks;
    }
    FillPresentParameters();
    const char* pszProfile = m_d3dSettings.strDeviceProfile.empty() ? nullptr : m_d3dSettings.strDeviceProfile.c_str();
    HRESULT hr = m_factory.pfnCreate(pszProfile, &m_d3dpp, &m_pd3dDevice);
    if (FAILED(hr)) {
        m_pd3dDevice = nullptr;
        return hr;
    }
    // The overlay hears of the device before ConfirmDevice can reject it, so the OnDeviceReleasing
    // call in ReleaseDevice always has its counterpart.
    if (m_pOverlay) m_pOverlay->OnDeviceCreated(m_pd3dDevice, m_hWnd);
    m_pd3dDevice->GetDeviceCaps(&m_d3dCaps);
    hr = ConfirmDevice(&m_d3dCaps, D3DCREATE_HARDWARE_VERTEXPROCESSING, m_d3dpp.BackBufferFormat);
    if (FAILED(hr)) {
        ReleaseDevice();
        return hr;
    }
    ReadBackBufferDesc();
    const char* pszDescription = m_factory.pfnDescribe ? m_factory.pfnDescribe(m_pd3dDevice) : "";
    // Cuts the description to 89 characters and the terminator. The quirk lookup below uses the
    // full text instead.
    std::snprintf(m_strDeviceStats, sizeof m_strDeviceStats, "%s", pszDescription ? pszDescription : "");
    m_dwDeviceQuirks = m_factory.pfnQuirks ? m_factory.pfnQuirks(m_pd3dDevice) : DeviceQuirksOfAdapter(pszDescription);
    m_bDeviceLost = false;
    return S_OK;
}

HRESULT CD3DApplication::InitAndRestore() {
    HRESULT hr = InitDeviceObjects();
    // A failed InitDeviceObjects is cleaned up at once and leaves its flag false, so closing does
    // not call DeleteDeviceObjects again. If only Restore fails, the flag stays true and the
    // deletion is still owed.
    if (FAILED(hr)) {
        DeleteDeviceObjects();
        return hr;
    }
    m_bDeviceObjectsInited = true;
    return Restore();
}

HRESULT CD3DApplication::Restore() {
    const HRESULT hr = RestoreDeviceObjects();
    if (FAILED(hr)) {
        InvalidateDeviceObjects();
        return hr;
    }
    m_bDeviceObjectsRestored = true;
    return S_OK;
}

void CD3DApplication::ReleaseDevice() {
    // The overlay is told while the device still exists, so it can let go of what it made with it.
    if (m_pd3dDevice && m_pOverlay) m_pOverlay->OnDeviceReleasing(m_pd3dDevice);
    if (m_pd3dDevice) m_pd3dDevice->Release();
    m_pd3dDevice = nullptr;
}

HRESULT CD3DApplication::Create(HINSTANCE) {
    m_bWindowed = !m_bStartFullscreen;
    m_d3dSettings.IsWindowed = m_bWindowed;
    HRESULT hr = CreateWindow();
    if (SUCCEEDED(hr)) {
        ApplyWindowMode();
        hr = CreateDevice();
    }
    if (SUCCEEDED(hr)) {
        m_timer.Start();
        // Set before the callback runs, so FinalCleanup follows even when OneTimeSceneInit fails.
        // When the window or device fails, the flag stays false and FinalCleanup is not called.
        m_bSceneInited = true;
        hr = OneTimeSceneInit();
    }
    if (SUCCEEDED(hr)) hr = InitAndRestore();
    if (FAILED(hr)) {
        // Also closes the application through WM_CLOSE, which undoes whatever part of the creation
        // succeeded.
        DisplayErrorMsg(hr, true);
        return hr;
    }
    Pause(false);
    return S_OK;
}

// ---- the main loop -------------------------------------------------------------------------------

void CD3DApplication::DispatchEvents(bool bWait) {
    if (!m_hWnd) return;
    SDL_Event event;
    // Only the first event is waited for, at most 100 ms, which keeps a paused application from
    // spinning. The rest of the queue is then drained without waiting.
    bool bGot = bWait ? SDL_WaitEventTimeout(&event, 100) != 0 : SDL_PollEvent(&event) != 0;
    std::vector<WindowMessage> messages;
    while (bGot && !m_bQuit) {
        messages.clear();
        // The overlay gets each event first; one it takes produces no window message.
        if (!m_pOverlay || !m_pOverlay->TakeEvent(event)) TranslateSdlEvent(event, (SDL_Window*)m_hWnd, &messages);
        // SDL hands the dropped file's name over to the receiver.
        if (event.type == SDL_DROPFILE) SDL_free(event.drop.file);
        for (const WindowMessage& m : messages) {
            // An earlier message of the same event may have closed the window.
            if (m_bQuit) break;
            // For WM_DROPFILES, wParam carries a pointer to the file name. It is valid only during
            // the call, since the message list is cleared for the next event, so a handler must
            // copy the name to keep it.
            MsgProc(m_hWnd, m.uMsg, m.uMsg == WM_DROPFILES ? (WPARAM)m.strFile.c_str() : m.wParam, m.lParam);
        }
        bGot = SDL_PollEvent(&event) != 0;
    }
    if (m_pOverlay && !m_bQuit) m_pOverlay->OnEventsDone();
}

int CD3DApplication::RunFrames(int nFrames) {
    int nRendered = 0;
    while (!m_bQuit && nRendered < nFrames) {
        DispatchEvents(!m_bActive);
        // Rounds spent paused do not count towards nFrames.
        if (m_bQuit || !m_bActive) continue;
        if (FAILED(Render3DEnvironment())) {
            SendMessage(WM_CLOSE, 0, 0);
            break;
        }
        ++nRendered;
    }
    return nRendered;
}

INT CD3DApplication::Run() {
    if (m_bHeadless) {
        // A failed frame may already have closed the application, hence the test before WM_CLOSE.
        // With a window, RunFrames is asked for 2^30 frames at a time until m_bQuit is set.
        RunFrames(m_nHeadlessFrames);
        if (!m_bQuit) SendMessage(WM_CLOSE, 0, 0);
        return 0;
    }
    while (!m_bQuit) RunFrames(1 << 30);
    return 0;
}

HRESULT CD3DApplication::HandleLostDevice(bool* pbSkip) {
    *pbSkip = false;
    if (!m_bDeviceLost) return S_OK;
    HRESULT hr = m_pd3dDevice->TestCooperativeLevel();
    // The device cannot be reset yet. The frame is skipped with S_OK, because RunFrames would
    // close the application on a failure.
    if (hr == D3DERR_DEVICELOST) {
        *pbSkip = true;
        return S_OK;
    }
    if (hr == D3DERR_DEVICENOTRESET) {
        *pbSkip = true;
        // The display may have changed while the device was lost.
        if (m_bWindowed) m_d3dpp.BackBufferFormat = m_d3dSettings.AdapterFormat;
        // m_bDeviceLost stays set after a successful reset; the next frame clears it once
        // TestCooperativeLevel reports success.
        return Reset3DEnvironment();
    }
    if (FAILED(hr)) {
        *pbSkip = true;
        return hr;
    }
    m_bDeviceLost = false;
    return S_OK;
}

HRESULT CD3DApplication::MoveFrame(bool* pbSkip) {
    *pbSkip = false;
    double fElapsed = m_timer.GetElapsedTime();
    double fAppTime = m_timer.GetAppTime();
    // Skips only while the animation runs. With m_bFrameMoving off the picture is still drawn, and
    // m_bSingleStep lets a single FrameMove through.
    if (fElapsed == 0.0 && m_bFrameMoving) {
        *pbSkip = true;
        return S_OK;
    }
    if (m_bFrameMoving || m_bSingleStep) {
        m_fTime = (float)fAppTime;
        m_fElapsedTime = (float)fElapsed;
        HRESULT hr = FrameMove();
        if (FAILED(hr)) return hr;
        m_bSingleStep = false;
    }
    return S_OK;
}

HRESULT CD3DApplication::PresentFrame() {
    HRESULT hr = m_pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
    // The loss is left to HandleLostDevice in the next frame instead of being returned, since a
    // failure here would end the application.
    if (hr == D3DERR_DEVICELOST) m_bDeviceLost = true;
    return S_OK;
}

HRESULT CD3DApplication::Render3DEnvironment() {
    bool bSkip = false;
    HRESULT hr = HandleLostDevice(&bSkip);
    if (bSkip || FAILED(hr)) return hr;
    hr = MoveFrame(&bSkip);
    if (bSkip || FAILED(hr)) return hr;
    hr = Render();
    if (FAILED(hr)) return hr;
    UpdateStats();
    return PresentFrame();
}

void CD3DApplication::Pause(bool bPause) {
    // Pauses nest: a device change during a window drag takes the count through 1, 2, 1, 0, and
    // only the last step resumes. The timer stops at the first pause alone, and surplus resumes
    // are held at zero.
    m_nPauseCount += bPause ? 1 : -1;
    if (m_nPauseCount < 0) m_nPauseCount = 0;
    m_bActive = m_nPauseCount == 0 && !m_bMinimized;
    if (!m_bFrameMoving) return;
    if (bPause && m_nPauseCount == 1) m_timer.Stop();
    if (m_nPauseCount == 0) m_timer.Start();
}

// ---- resets, window modes and device changes ---------------------------------------------------------

HRESULT CD3DApplication::Reset3DEnvironment() {
    if (m_bDeviceObjectsRestored) {
        m_bDeviceObjectsRestored = false;
        InvalidateDeviceObjects();
    }
    // Direct3D 9 refuses a Reset while default-pool resources exist, so InvalidateDeviceObjects
    // has to come first. After a failure the restored flag stays false and closing does not
    // invalidate again.
    const HRESULT hr = m_pd3dDevice->Reset(&m_d3dpp);
    if (FAILED(hr)) return hr;
    ReadBackBufferDesc();
    return Restore();
}

void CD3DApplication::ApplyWindowMode() {
    AdjustWindowForChange();
    if (!m_hWnd) return;
    SDL_ShowCursor(m_bWindowed || m_dwShowCursorWhenFullscreen ? SDL_ENABLE : SDL_DISABLE);
}

HRESULT CD3DApplication::AdjustWindowForChange() {
    if (!m_hWnd) return S_OK;
    SDL_Window* pWindow = (SDL_Window*)m_hWnd;
    bool bFullscreenNow = (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // The size is stored only on the way from windowed to full screen; a repeated call in full
    // screen would otherwise overwrite it with the desktop's size.
    if (!m_bWindowed && !bFullscreenNow) SDL_GetWindowSize(pWindow, &m_nWindowedWidth, &m_nWindowedHeight);
    if (SDL_SetWindowFullscreen(pWindow, m_bWindowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return E_FAIL;
    // Not every window manager gives the window its size back when full screen ends.
    if (m_bWindowed && bFullscreenNow && m_nWindowedWidth > 0)
        SDL_SetWindowSize(pWindow, m_nWindowedWidth, m_nWindowedHeight);
    return S_OK;
}

HRESULT CD3DApplication::ToggleFullscreen() {
    m_bWindowed = !m_bWindowed;
    m_d3dSettings.IsWindowed = m_bWindowed;
    ApplyWindowMode();
    UINT width = m_d3dpp.BackBufferWidth, height = m_d3dpp.BackBufferHeight;
    // Runs after the window has switched, because it measures the window for the new back buffer.
    FillPresentParameters();
    if (!m_hWnd) m_d3dpp.BackBufferWidth = width, m_d3dpp.BackBufferHeight = height;
    HRESULT hr = Reset3DEnvironment();
    if (FAILED(hr)) {
        // Back to the previous mode, so that the window and the device agree.
        m_bWindowed = !m_bWindowed;
        m_d3dSettings.IsWindowed = m_bWindowed;
        ApplyWindowMode();
        FillPresentParameters();
        Reset3DEnvironment();
        return hr;
    }
    return S_OK;
}

HRESULT CD3DApplication::ChangeDevice(const D3DAppSettings& settings) {
    D3DAppSettings previous = m_d3dSettings;
    // Teardown runs in reverse order of creation, and both callbacks come before ReleaseDevice so
    // that they still have a device to work with.
    if (m_bDeviceObjectsRestored) {
        m_bDeviceObjectsRestored = false;
        InvalidateDeviceObjects();
    }
    if (m_bDeviceObjectsInited) {
        m_bDeviceObjectsInited = false;
        DeleteDeviceObjects();
    }
    ReleaseDevice();

    m_d3dSettings = settings;
    m_bWindowed = settings.IsWindowed;
    // A window is resized only in windowed mode. Without one, the size goes into m_d3dpp, where
    // FillPresentParameters picks it up.
    if (m_hWnd && settings.WindowWidth && settings.WindowHeight && m_bWindowed)
        SDL_SetWindowSize((SDL_Window*)m_hWnd, (int)settings.WindowWidth, (int)settings.WindowHeight);
    else if (!m_hWnd && settings.WindowWidth && settings.WindowHeight)
        m_d3dpp.BackBufferWidth = settings.WindowWidth, m_d3dpp.BackBufferHeight = settings.WindowHeight;
    ApplyWindowMode();
    HRESULT hr = CreateDevice();
    if (SUCCEEDED(hr)) hr = InitAndRestore();
    if (SUCCEEDED(hr)) return S_OK;

    ReleaseDevice();
    if (settings.strDeviceProfile != previous.strDeviceProfile || settings.IsWindowed != previous.IsWindowed ||
        settings.AdapterFormat != previous.AdapterFormat) {
        DebugPrintf("CD3DApplication: the new device settings failed (0x%08x); back to the previous ones\n",
                    (unsigned)hr);
        ChangeDevice(previous);
        return hr;
    }
    DisplayErrorMsg(hr, true);
    return hr;
}

void CD3DApplication::UserSelectNewDevice() {
    // The dialog edits a copy, so cancelling leaves the current settings untouched.
    D3DAppSettings settings = m_d3dSettings;
    if (m_settingsDialog && !m_settingsDialog(this, &settings)) return;
    ChangeDevice(settings);
}

void CD3DApplication::HandleSizeChange(WPARAM wParam, LPARAM lParam) {
    if (wParam == SIZE_MINIMIZED) {
        // Repeated minimize messages must not pause twice, as restoring the window resumes only
        // once.
        if (!m_bMinimized) {
            m_bMinimized = true;
            Pause(true);
        }
        return;
    }
    if (m_bMinimized) {
        m_bMinimized = false;
        Pause(false);
    }
    // The low word is the width and the high word the height: 0x02580320 means 800x600.
    UINT width = LOWORD((std::uintptr_t)lParam), height = HIWORD((std::uintptr_t)lParam);
    // Desktop full screen is a window too: its size can change after the switch.
    if (!m_pd3dDevice || width == 0 || height == 0) return;
    // Spares a second reset when the size message merely reports what a mode switch has already
    // applied.
    if (width == m_d3dpp.BackBufferWidth && height == m_d3dpp.BackBufferHeight) return;
    m_d3dpp.BackBufferWidth = width;
    m_d3dpp.BackBufferHeight = height;
    if (FAILED(Reset3DEnvironment())) DisplayErrorMsg(D3DAPPERR_RESETFAILED, true);
}

// ---- teardown ------------------------------------------------------------------------------------------

void CD3DApplication::Cleanup3DEnvironment() {
    if (m_bDeviceObjectsRestored) {
        m_bDeviceObjectsRestored = false;
        InvalidateDeviceObjects();
    }
    if (m_bDeviceObjectsInited) {
        m_bDeviceObjectsInited = false;
        DeleteDeviceObjects();
    }
    // The device goes after its objects and before FinalCleanup, which therefore runs without one.
    ReleaseDevice();
    if (m_bSceneInited) {
        m_bSceneInited = false;
        FinalCleanup();
    }
}

void CD3DApplication::DisplayErrorMsg(HRESULT hr, bool bExit) {
    std::string text = bExit ? AppExitErrorText(hr) : AppErrorText(hr);
    // The box comes before WM_CLOSE because closing destroys the window it belongs to.
    OsShowErrorBox(m_hWnd, m_strWindowTitle.c_str(), text.c_str());
    if (bExit && !m_bQuit) SendMessage(WM_CLOSE, 0, 0);
}

// ---- messages ------------------------------------------------------------------------------------------

LRESULT CD3DApplication::MsgProc(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_SIZE: HandleSizeChange(wParam, lParam); break;
        case WM_ENTERSIZEMOVE: Pause(true); break;
        case WM_EXITSIZEMOVE: Pause(false); break;
        case WM_CONTEXTMENU:
            // The casts to short keep negative coordinates: a word of 0xFFF6 becomes -10 rather
            // than 65526.
            if (m_bWindowed && m_contextMenu)
                m_contextMenu((short)LOWORD((std::uintptr_t)lParam), (short)HIWORD((std::uintptr_t)lParam));
            break;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDM_CHANGEDEVICE:
                    Pause(true);
                    UserSelectNewDevice();
                    Pause(false);
                    return 0;
                case IDM_TOGGLEFULLSCREEN:
                    Pause(true);
                    if (FAILED(ToggleFullscreen())) DisplayErrorMsg(D3DAPPERR_RESETFAILED, true);
                    Pause(false);
                    return 0;
                case IDM_EXIT: SendMessage(WM_CLOSE, 0, 0); return 0;
                default: break;
            }
            break;
        case WM_CLOSE:
            if (m_bQuit) break;
            // Set before the cleanup, so a further WM_CLOSE sent by a callback is ignored. The
            // device is then released while its window still exists.
            m_bQuit = true;
            Cleanup3DEnvironment();
            DestroyWindow();
            return 0;
        default: break;
    }
    return 0;
}
