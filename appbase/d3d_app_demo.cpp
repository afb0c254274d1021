/*
 * Carries an application from start-up through each frame to clean-up. Start-up creates the
 * helpers that live as long as the application, the device callbacks create and drop what belongs
 * to the Direct3D device, and Render3DEnvironment runs the frame: device check, movement, drawing,
 * statistics, presentation. Window messages change the mouse, camera and animation state that the
 * next FrameMove reads. Message text goes out through the platform's message call and comes back
 * through a hook to be drawn on the back buffer. The lasting CTexUtil reference taken in
 * OneTimeSceneInit must outlive the device callbacks.
 */
#include "appbase/d3d_app_demo.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "appbase/screenshot.h"
#include "hdr/resource_registry.h"
#include "hdr/tex_util.h"
#include "platform/framework/app_errors.h"
#include "platform/framework/format_names.h"
#include "platform/os/file_system.h"
#include "platform/os/media_paths.h"
#include "platform/os/show_message.h"

namespace {
// A null name becomes the empty string, which FindMediaFile then rejects.
std::string WithSlashes(const char* pszName) {
    std::string name = pszName ? pszName : "";
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

bool FileExists(const std::string& path) {
    OsFileInfo info;
    return !path.empty() && OsGetFileInfo(path.c_str(), &info) && info.bRegular;
}

// Type 4 gives " (4x Multisample)". The numbered texts share one static buffer, so a result must
// be used before the next call overwrites it; UpdateStats formats it at once.
const char* MultisampleText(D3DMULTISAMPLE_TYPE type) {
    static char s_text[32];
    if (type == D3DMULTISAMPLE_NONMASKABLE) return " (Nonmaskable Multisample)";
    if (type >= 2 && type <= 16) {
        std::snprintf(s_text, sizeof s_text, " (%dx Multisample)", (int)type);
        return s_text;
    }
    return "";
}
}  // namespace

CD3DAppDemo::CD3DAppDemo() {
    m_strWindowTitle = "D3DAppDemo";
    m_dwCreationWidth = 640;
    m_dwCreationHeight = 480;
    // UpdateCursor hides an idle cursor for this value alone; with another value it leaves the
    // cursor untouched.
    m_dwShowCursorWhenFullscreen = 2;
}

namespace {
// The prepared glyph texture ("<name>.tga" with its glyph table "<name>.ftc") in the media directory.
const char* const kFontTexture = "HGPSEKPOP_192_512x512";
const char kLoadingText[] = "Loading... Please wait";
constexpr DWORD kOverlayColor = 0xFFFFFFC0;
}  // namespace

CD3DAppDemo::~CD3DAppDemo() {
    // An application destroyed without its final clean-up must not stay the message hook, nor keep
    // the shared texture utilities (and their objects of this device) alive for the next one.
    OsSetShowMessageHook(nullptr, nullptr);
    // FinalCleanup clears this flag and nulls the pointers below, so running the destructor after
    // it releases nothing twice.
    if (m_bTexUtilHeld) CTexUtil::ReleaseInstance();
    delete m_pFont;
    delete m_pCamera;
    delete m_pMouse;
    SafeRelease(m_pBackBuffer);
    SafeRelease(m_pDepthStencil);
    if (m_pKeyboard) m_pKeyboard->Release();
    m_pKeyboard = nullptr;
}

// ---- services --------------------------------------------------------------------------------------

std::string CD3DAppDemo::FindMediaFile(const char* pszName, const std::string& dir) const {
    const std::string name = WithSlashes(pszName);
    // A name ending in a separator can only mean a directory, so it is refused before the disk is
    // asked.
    if (name.empty() || name.back() == '/') return std::string();
    // With dir "/data", the name "tex\a.dds" is tried as "/data/tex/a.dds", while "/a.dds" stays
    // as it is. With an empty dir the name is used unchanged and is thus relative to the current
    // directory.
    const std::string inDir = name[0] == '/' || dir.empty() ? name : dir + "/" + name;
    if (FileExists(inDir)) return inDir;
    // Only a bare name may come from the media directory; a name with a directory is that file.
    if (name.find('/') != std::string::npos || m_strMediaDir.empty()) return std::string();
    const std::string inMedia = m_strMediaDir + "/" + name;
    return FileExists(inMedia) ? inMedia : std::string();
}

void CD3DAppDemo::ShowMessage(const char* pszText) { OsShowMessage(m_hWnd, pszText); }

// OneTimeSceneInit registers this function with the object's address as pUser, so the hook has to
// be removed before the object goes away.
void CD3DAppDemo::DrawMessageHook(void* pUser, void*, const char* pszText) {
    static_cast<CD3DAppDemo*>(pUser)->DrawMessage(pszText);
}

// The text is shown at once and kept for the coming frames. Called at application time 10 with 3
// seconds, it is redrawn by Render3DEnvironment while m_fTime is below 13, then cleared. The end
// follows application time, not the wall clock.
void CD3DAppDemo::HoldMessage(const std::string& strText, float fSeconds) {
    m_strHeldMessage = strText;
    m_fHeldMessageEnd = m_fTime + fSeconds;
    ShowMessage(strText.c_str());
}

// Presents only after the box could be drawn; otherwise a back buffer without the message would
// reach the window.
void CD3DAppDemo::DrawMessage(const char* pszText) {
    if (DrawMessageBox(pszText)) PresentFrame();
}

// Draws into the back buffer without presenting, so Render3DEnvironment can put a held message
// over a finished frame and DrawMessage can show one between frames. It opens its own scene and
// must therefore be called outside BeginScene and EndScene.
bool CD3DAppDemo::DrawMessageBox(const char* pszText) {
    float fWidth = 0.0f, fHeight = 0.0f;
    if (!m_pd3dDevice || !m_pBackBuffer || !m_pFont || m_bDeviceLost ||
        FAILED(m_pFont->GetTextExtent(pszText, &fWidth, &fHeight)))
        return false;
    D3DSURFACE_DESC desc;
    if (FAILED(m_pBackBuffer->GetDesc(&desc))) return false;
    IDirect3DSurface9* pTarget = nullptr;
    D3DVIEWPORT9 viewport;
    if (FAILED(m_pd3dDevice->GetRenderTarget(0, &pTarget))) pTarget = nullptr;
    // Setting a render target resets the viewport to the whole surface, so the caller's viewport
    // is read before the switch and put back after the old target.
    const bool bViewport = SUCCEEDED(m_pd3dDevice->GetViewport(&viewport));
    m_pd3dDevice->SetRenderTarget(0, m_pBackBuffer);
    if (SUCCEEDED(m_pd3dDevice->BeginScene())) {
        // Whole pixels, so the text is as sharp as the window's own.
        const float x = std::floor(((float)desc.Width - fWidth) * 0.5f);
        const float y = std::floor(((float)desc.Height - fHeight) * 0.5f);
        // For a 640x480 buffer and text of 201x16, x is 219 and y is 232, so the box runs from 215
        // to 424 across and from 232 to 248 down. The 4 pixels at each side are a margin around
        // the text.
        const RECT rcBox = {(LONG)x - 4, (LONG)y, (LONG)std::ceil(x + fWidth) + 4, (LONG)std::ceil(y + fHeight)};
        m_pd3dDevice->Clear(1, &rcBox, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        m_pFont->DrawText(x, y, 0xFF000000, pszText, FONT_FILTERED);
        m_pd3dDevice->EndScene();
    }
    if (pTarget) m_pd3dDevice->SetRenderTarget(0, pTarget);
    if (bViewport) m_pd3dDevice->SetViewport(&viewport);
    // GetRenderTarget added a reference, which is given back here once the device holds the target
    // again.
    SafeRelease(pTarget);
    return true;
}

HRESULT CD3DAppDemo::CheckResourceFormat(DWORD dwUsage, D3DRESOURCETYPE type, D3DFORMAT format) {
    if (!m_pd3dDevice) return E_NOTIMPL;
    return m_pd3dDevice->CheckDeviceFormat(dwUsage, type, format);
}

// The step is limited to a tenth of a second, so a very slow frame rate cannot cause large jumps.
// 50 fps gives 0.02, 5 fps gives 0.1, and zero or a negative rate gives 1/60.
void CD3DAppDemo::SetFrameRate(float fFPS) {
    m_fFPS = fFPS;
    m_fFrameStep = fFPS > 0.0f ? 1.0f / std::max(fFPS, 10.0f) : 1.0f / 60.0f;
}

HRESULT CD3DAppDemo::ToggleFullscreenOrExit() {
    if (SUCCEEDED(ToggleFullscreen())) return S_OK;
    DisplayErrorMsg(D3DAPPERR_RESETFAILED, true);
    return E_FAIL;
}

// ---- lifecycle ---------------------------------------------------------------------------------------

HRESULT CD3DAppDemo::OneTimeSceneInit() {
    // The hook is in place before the WM_PAINT below, whose handler calls ShowMessage while
    // m_bLoading is set.
    OsSetShowMessageHook(&CD3DAppDemo::DrawMessageHook, this);
    // Nothing can be drawn yet; the message comes with the device and the font (ShowStartupMessage).
    SendMessage(WM_PAINT, 0, 0);
    m_strStartDir = OsGetCurrentDirectory();
    m_strMediaDir = m_strMediaDirOverride.empty() ? OsFindMediaDirectory() : m_strMediaDirOverride;
    // Without a keyboard start-up goes on and the key state stays cleared.
    if (SUCCEEDED(CKeyboardDevice::Create(&m_pKeyboard))) m_pKeyboard->Acquire();
    m_pFont = new (std::nothrow) CBitmapFont("Arial", 12, FONT_BOLD);
    m_pCamera = new (std::nothrow) CViewCamera();
    if (m_pCamera) m_pCamera->Reset(1.0f, D3DX_PI / 4.0f);
    m_pMouse = new (std::nothrow) CMouseController(m_abKeyState);
    m_bAutoAnimate = true;
    m_nStatsSkip = 2;
    m_fLastMessageTime = (float)m_timer.GetAbsoluteTime();
    CTexUtil::GetInstance();
    m_bTexUtilHeld = true;
    // The keyboard is left out of this test because it is optional. After a failure the objects
    // that were created stay in their members for FinalCleanup or the destructor to free.
    return m_pCamera && m_pMouse && m_pFont ? S_OK : E_OUTOFMEMORY;
}

HRESULT CD3DAppDemo::InitDeviceObjects() {
    // Without its effect the passes draw nothing and are not restored; the application still runs.
    CTexUtil* pTexUtil = CTexUtil::GetInstance();
    // Gives back just the reference GetInstance took above. The pointer remains usable because
    // OneTimeSceneInit's reference is still held; RestoreDeviceObjects relies on the same rule.
    CTexUtil::ReleaseInstance();
    if (pTexUtil) pTexUtil->SetEffectDirectory(m_strMediaDir + "/effect");
    m_bTexUtilReady = pTexUtil && SUCCEEDED(pTexUtil->InitDeviceObjects(m_pd3dDevice));
    // Without any glyphs the overlay is simply not drawn.
    if (m_pFont) m_pFont->InitFromTexture(m_pd3dDevice, (m_strMediaDir + "/" + kFontTexture).c_str(), 4.0f);
    m_bCursorIdle = false;
    // Happens for the first device alone: clearing m_bLoading keeps later devices, and later
    // WM_PAINT messages, from bringing the loading text back.
    if (m_bLoading) ShowStartupMessage();
    m_bLoading = false;
    return S_OK;
}

void CD3DAppDemo::ShowStartupMessage() {
    // The first presented frame, before the application loads its first media. The font's and
    // the back buffer's default-pool objects are made for it and let go before the device is
    // restored. Headless runs have no window to show it in.
    if (!m_hWnd || !m_pFont || FAILED(m_pFont->RestoreDeviceObjects())) return;
    if (SUCCEEDED(m_pd3dDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pBackBuffer)))
        ShowMessage(kLoadingText);
    // RestoreDeviceObjects stores a new back-buffer reference in this member without releasing an
    // old one, so it has to be empty by then.
    SafeRelease(m_pBackBuffer);
    m_pFont->InvalidateDeviceObjects();
}

HRESULT CD3DAppDemo::RestoreDeviceObjects() {
    CTexUtil* pTexUtil = CTexUtil::GetInstance();
    CTexUtil::ReleaseInstance();
    if (pTexUtil && m_bTexUtilReady) {
        // A failure here ends the call before any surface reference is taken. Passes whose
        // InitDeviceObjects failed are skipped and do not stop the application.
        HRESULT hr = pTexUtil->RestoreDeviceObjects();
        if (FAILED(hr)) return hr;
    }
    if (m_pFont) m_pFont->RestoreDeviceObjects();
    // This call and GetDepthStencilSurface each add a reference and overwrite the member, so
    // InvalidateDeviceObjects must have run since the previous restore.
    m_pd3dDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pBackBuffer);
    // Stays unknown when the device has no depth surface, so a format from an earlier device
    // setting is not carried over.
    m_fmtDepthStencil = D3DFMT_UNKNOWN;
    if (SUCCEEDED(m_pd3dDevice->GetDepthStencilSurface(&m_pDepthStencil)) && m_pDepthStencil) {
        D3DSURFACE_DESC desc;
        if (SUCCEEDED(m_pDepthStencil->GetDesc(&desc))) m_fmtDepthStencil = desc.Format;
    }
    m_dwBackBufferUsage = 0;
    // Each capability is asked for separately, so support for one is recorded even when the other
    // is missing.
    for (DWORD dwFlag : {D3DUSAGE_QUERY_SRGBWRITE, D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING}) {
        if (SUCCEEDED(CheckResourceFormat(dwFlag | D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, m_d3dsdBackBuffer.Format)))
            m_dwBackBufferUsage |= dwFlag;
    }
    // Goes back to the 1/60 step until UpdateStats has measured the rate under the new device
    // settings.
    SetFrameRate(0.0f);
    return S_OK;
}

// Lets go of everything that would block a device reset: Direct3D 9 refuses to reset while
// default-pool objects or references to the swap chain's surfaces remain.
HRESULT CD3DAppDemo::InvalidateDeviceObjects() {
    if (m_pFont) m_pFont->InvalidateDeviceObjects();
    SafeRelease(m_pBackBuffer);
    SafeRelease(m_pDepthStencil);
    m_fmtDepthStencil = D3DFMT_UNKNOWN;
    if (CTexUtil* pTexUtil = CTexUtil::GetInstance()) pTexUtil->InvalidateDeviceObjects();
    CTexUtil::ReleaseInstance();
    return S_OK;
}

HRESULT CD3DAppDemo::DeleteDeviceObjects() {
    if (m_pFont) m_pFont->DeleteDeviceObjects();
    if (CTexUtil* pTexUtil = CTexUtil::GetInstance()) pTexUtil->DeleteDeviceObjects();
    CTexUtil::ReleaseInstance();
    m_bTexUtilReady = false;
    // Comes after the font and the texture utilities have deleted their objects, so that these are
    // not reported as left over.
    D3DResourceManage::ReportUnregistered();
    return S_OK;
}

HRESULT CD3DAppDemo::FinalCleanup() {
    OsSetShowMessageHook(nullptr, nullptr);
    delete m_pFont;
    m_pFont = nullptr;
    delete m_pCamera;
    m_pCamera = nullptr;
    delete m_pMouse;
    m_pMouse = nullptr;
    if (m_bTexUtilHeld) CTexUtil::ReleaseInstance();
    m_bTexUtilHeld = false;
    if (m_pKeyboard) {
        m_pKeyboard->Unacquire();
        m_pKeyboard->Release();
        m_pKeyboard = nullptr;
    }
    return S_OK;
}

// ---- frames ------------------------------------------------------------------------------------------

void CD3DAppDemo::ReadKeyboard() {
    std::fill(std::begin(m_abKeyState), std::end(m_abKeyState), 0);
    if (m_pKeyboard && FAILED(m_pKeyboard->GetDeviceState(sizeof m_abKeyState, m_abKeyState))) {
        m_pKeyboard->Acquire();
        std::fill(std::begin(m_abKeyState), std::end(m_abKeyState), 0);
    }
    // Keys typed into a dialog or a menu move nothing in the scene.
    HideOverlayKeys(m_abKeyState);
}

HRESULT CD3DAppDemo::FrameMove() {
    // Done before the early return, because Render3DEnvironment reads the key state for
    // screenshots even without a mouse controller or camera.
    ReadKeyboard();
    if (!m_pMouse || !m_pCamera) return S_OK;
    m_pMouse->Update(m_hWnd, m_fFPS);
    // The first drag takes the view over from the animation.
    if (m_bAutoAnimate && m_pMouse->IsActive()) m_bAutoAnimate = false;
    if (m_bAutoAnimate)
        m_pCamera->AutoStep(m_fFPS);
    else
        m_pCamera->MouseStep(m_pMouse->m_Drag);
    return S_OK;
}

HRESULT CD3DAppDemo::Render() {
    if (SUCCEEDED(m_pd3dDevice->BeginScene())) {
        DrawOverlay();
        m_pd3dDevice->EndScene();
    }
    return S_OK;
}

HRESULT CD3DAppDemo::DrawOverlay() {
    if (!m_pFont) return S_OK;
    m_pFont->DrawText(8, 8, kOverlayColor, m_strFrameStats, FONT_FILTERED);
    m_pFont->DrawText(8, 28, kOverlayColor, m_strDeviceStats, FONT_FILTERED);
    return S_OK;
}

void CD3DAppDemo::UpdateCursor() {
    bool bMoved = m_bMouseMoved;
    // Cleared before the early return, so a movement made while windowed does not count as fresh
    // after a change to full screen.
    m_bMouseMoved = false;
    if (m_bWindowed || m_dwShowCursorWhenFullscreen != 2 || !m_hWnd) return;
    if (bMoved || m_dwMouseButtons) {
        m_bCursorIdle = false;
        SDL_ShowCursor(SDL_ENABLE);
    } else if (!m_bCursorIdle) {
        // The first idle frame just starts the clock. With the default delay of 1 second, a cursor
        // idle from 10.0 is hidden by the first frame at or after 11.0; movement or a held button
        // shows it again and ends the idle period.
        m_bCursorIdle = true;
        SDL_ShowCursor(SDL_ENABLE);
        m_fCursorIdleStart = m_timer.GetAbsoluteTime();
    } else if (m_timer.GetAbsoluteTime() - m_fCursorIdleStart >= m_fCursorHideDelay) {
        SDL_ShowCursor(SDL_DISABLE);
    }
}

// Runs one frame and stops early when either of the first two steps fails or asks to skip, so a
// lost device is neither drawn to nor presented. UpdateStats runs once per completed frame, which
// is what its frame count depends on.
HRESULT CD3DAppDemo::Render3DEnvironment() {
    bool bSkip = false;
    HRESULT hr = HandleLostDevice(&bSkip);
    if (bSkip || FAILED(hr)) return hr;
    hr = MoveFrame(&bSkip);
    if (bSkip || FAILED(hr)) return hr;
    UpdateCursor();
    hr = Render();
    if (FAILED(hr)) return hr;
    if (!m_strHeldMessage.empty()) {
        if (m_fTime < m_fHeldMessageEnd)
            DrawMessageBox(m_strHeldMessage.c_str());
        else
            m_strHeldMessage.clear();
    }
    UpdateStats();
    // The high bit of a key's byte means it is down. The shot is taken after the overlay and any
    // held message, so both are in the picture, and before presenting, after which the back buffer
    // need not keep its contents.
    if (m_abKeyState[DIK_C] & 0x80) SaveScreenShot(m_pBackBuffer, m_strMediaDir, nullptr);
    OnFrameFinished();
    return PresentFrame();
}

// Counts frames until more than 0.2 seconds have passed, then sets the rate and rewrites the text.
// 12 frames in 0.24 seconds give 50 fps and, through SetFrameRate, a step of 0.02.
void CD3DAppDemo::UpdateStats() {
    double fNow = m_timer.GetAbsoluteTime();
    ++m_nStatsFrames;
    // Skipped frames restart the measurement, so the time spent loading or in a menu does not
    // lower the rate. Counting begins after the last skipped frame, which makes the number of
    // frames equal the number of intervals timed.
    if (m_nStatsSkip > 0) {
        --m_nStatsSkip;
        m_nStatsFrames = 0;
        m_fStatsStart = fNow;
        return;
    }
    if (fNow - m_fStatsStart <= 0.2) return;
    float fFPS = (float)(m_nStatsFrames / (fNow - m_fStatsStart));
    SetFrameRate(fFPS);
    m_nStatsFrames = 0;
    m_fStatsStart = fNow;

    char strFormats[100];
    D3DFORMAT fmtBackBuffer = m_d3dsdBackBuffer.Format;
    // The format is named once when back buffer and adapter agree, and both are named when they
    // differ.
    if (fmtBackBuffer == GetAdapterFormat())
        std::snprintf(strFormats, sizeof strFormats, "%s", D3DUtil_D3DFormatToString(fmtBackBuffer, false));
    else
        std::snprintf(strFormats, sizeof strFormats, "backbuf %s, adapter %s",
                      D3DUtil_D3DFormatToString(fmtBackBuffer, false),
                      D3DUtil_D3DFormatToString(GetAdapterFormat(), false));
    std::string strDepth;
    if (m_bUseDepthBuffer)
        strDepth = std::string(" (") + D3DUtil_D3DFormatToString(GetDepthStencilBufferFormat(), false) + ")";
    char strText[256];
    std::snprintf(strText, sizeof strText, "%.02f fps (%dx%d), %s%s%s", fFPS, (int)m_d3dsdBackBuffer.Width,
                  (int)m_d3dsdBackBuffer.Height, strFormats, strDepth.c_str(), MultisampleText(GetMultisampleType()));
    // The statistics text is cut to its 90 characters.
    std::string text = strText;
    std::snprintf(m_strFrameStats, sizeof m_strFrameStats, "%s", text.c_str());
}

// ---- messages ------------------------------------------------------------------------------------------

void CD3DAppDemo::SetMouseButtons(WPARAM dwButtons) {
    m_dwMouseButtons = dwButtons;
    if (!m_pMouse) return;
    m_pMouse->m_bLeft = (dwButtons & MK_LBUTTON) != 0;
    m_pMouse->m_bRight = (dwButtons & MK_RBUTTON) != 0;
    m_pMouse->m_bMiddle = (dwButtons & MK_MBUTTON) != 0;
}

void CD3DAppDemo::ResetMouse() {
    m_dwMouseButtons = 0;
    m_bMouseMoved = false;
    if (m_pMouse) m_pMouse->Reset();
}

LRESULT CD3DAppDemo::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    m_fLastMessageTime = (float)m_timer.GetAbsoluteTime();
    switch (uMsg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // Adds the new button to those already down, so pressing right while holding left
            // reports both to the controller.
            SetMouseButtons(m_dwMouseButtons | (uMsg == WM_LBUTTONDOWN   ? MK_LBUTTON
                                                : uMsg == WM_RBUTTONDOWN ? MK_RBUTTON
                                                                         : MK_MBUTTON));
            // With the mouse captured, a drag that leaves the window still delivers its movement
            // and its button release.
            if (m_hWnd) SDL_CaptureMouse(SDL_TRUE);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            SetMouseButtons(0);
            if (m_hWnd) SDL_CaptureMouse(SDL_FALSE);
            break;
        case WM_MOUSEMOVE: m_bMouseMoved = true; break;
        case WM_KEYDOWN:
            if (wParam == VK_HOME) {
                // Resetting the mouse first keeps an unfinished drag from moving the view that is
                // set next.
                ResetMouse();
                if (m_pCamera) m_pCamera->Reset(0.0f, 0.0f);
            }
            if (wParam == VK_PAUSE) m_bAutoAnimate = !m_bAutoAnimate;
            break;
        case WM_PAINT:
            if (m_bLoading) ShowMessage(kLoadingText);
            break;
        case WM_CONTEXTMENU: return 0;
        default: break;
    }
    // Runs before the base class handles the message, so an override can bring the menu entries up
    // to date.
    if (uMsg == WM_ENTERMENULOOP) UpdateMenuState();
    // These events can interrupt the frame loop or swallow a button release. Two frames are
    // dropped from the rate measurement, and the buttons are cleared so that no drag goes on
    // afterwards.
    if (uMsg == WM_ACTIVATEAPP || uMsg == WM_COMMAND || uMsg == WM_ENTERMENULOOP || uMsg == WM_ENTERSIZEMOVE) {
        m_nStatsSkip = 2;
        ResetMouse();
    }
    return CD3DApplication::MsgProc(hWnd, uMsg, wParam, lParam);
}
