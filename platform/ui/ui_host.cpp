/*
 * Runs an ImGui menu bar, settings window and file dialog over the application's picture, and
 * decides which SDL events the interface claims. Events come in through TakeEvent; OnEventsDone
 * then builds one ImGui frame, and DrawOverlay paints its draw data when the device presents.
 * Commands, the device change and the file callback are only noted during the frame and go out
 * after it, while WM_ENTERMENULOOP is sent in the middle of it. m_bBackends is true from a
 * device's creation with a window until its release; without it no event is taken and no frame is
 * built.
 */
#include "platform/ui/ui_host.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstring>
#include <utility>

#include "platform/framework/sdl_messages.h"
#include "platform/gl/gl_device_factory.h"
#include "platform/os/client_area.h"
#include "platform/os/keyboard_state.h"
#include "platform/ui/program_resources.h"

namespace {
// For WM_COMMAND the low word is the command id and the high word tells the source: 1 for an
// accelerator, 0 for a menu item.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return (WPARAM)lo | ((WPARAM)hi << 16); }

unsigned ButtonBit(Uint8 button) { return 1u << button; }

bool IsFullscreen(HWND hWnd) {
    return (SDL_GetWindowFlags((SDL_Window*)hWnd) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

BYTE AcceleratorModifiers(Uint16 mod) {
    BYTE f = 0;
    if (mod & KMOD_SHIFT) f |= FSHIFT;
    if (mod & KMOD_CTRL) f |= FCONTROL;
    if (mod & KMOD_ALT) f |= FALT;
    return f;
}

std::unique_ptr<CMenu> LoadMenu(int nId) {
    size_t nRows = 0;
    const MENUTEMPLATEITEM* pRows = GetMenuResource(nId, &nRows);
    return pRows ? BuildMenuFromTemplate(pRows, nRows) : nullptr;
}

CAcceleratorTable LoadAccelerators(int nId) {
    size_t nEntries = 0;
    const ACCEL* pEntries = GetAcceleratorResource(nId, &nEntries);
    return pEntries ? CAcceleratorTable(pEntries, nEntries) : CAcceleratorTable();
}
}  // namespace

// The application must outlive the host: it is handed this pointer here, and the destructor still
// calls it to take the pointer back.
CUiHost::CUiHost(CD3DApplication* pApp, int nMenuId, int nAcceleratorId)
    : m_pApp(pApp), m_pMenu(LoadMenu(nMenuId)), m_accelerators(LoadAccelerators(nAcceleratorId)) {
    IMGUI_CHECKVERSION();
    m_pContext = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the program keeps no settings between runs
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the framework shows and hides the cursor
    ImGui::StyleColorsLight();
    ImGui::GetStyle().FrameBorderSize = 1.0f;  // unticked boxes show on the light background
    const ImFont* pFont = io.Fonts->AddFontDefault();
    io.Fonts->Build();  // the font's size is known once it is built
    // With the default font of 13 pixels and a vertical padding of 3 this gives 19. ClientTop
    // reports it, so it is worked out before the hook is set.
    m_nBarHeight = (int)(pFont->FontSize + 2.0f * ImGui::GetStyle().FramePadding.y);
    m_pApp->SetWindowOverlay(this);
    m_pApp->SetSettingsDialog([this](CD3DApplication*, D3DAppSettings* pSettings) {
        // Without a window there is nothing to show: the settings are applied as they are.
        if (!m_bBackends) return true;
        OpenSettings(*pSettings);
        return false;  // applied later, from the window's Apply
    });
    OsSetClientTopHook(ClientTop, this);
}

// The backends go first, since they need the live context, and the hooks holding this pointer are
// cleared before the object is gone.
CUiHost::~CUiHost() {
    ShutdownBackends();
    OsSetClientTopHook(nullptr, nullptr);
    m_pApp->SetSettingsDialog(nullptr);
    m_pApp->SetWindowOverlay(nullptr);
    ImGui::DestroyContext(m_pContext);
}

// Full screen, or no menu, gives 0, and a height of 0 is what turns off the bar's drawing, its hit
// test and the Alt mnemonics.
int CUiHost::ClientTop(void* pUser, void* pWindow) {
    const CUiHost* pHost = static_cast<const CUiHost*>(pUser);
    return pHost->m_pMenu && !IsFullscreen(pWindow) ? pHost->m_nBarHeight : 0;
}

// ---- the device ---------------------------------------------------------------------------------

void CUiHost::OnDeviceCreated(IDirect3DDevice9* pDevice, HWND hWnd) {
    if (!hWnd) return;  // headless
    m_pDevice = pDevice;
    m_hWnd = hWnd;
    ImGui_ImplSDL2_InitForOpenGL((SDL_Window*)hWnd, SDL_GL_GetCurrentContext());
    ImGui_ImplOpenGL3_Init("#version 450");
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    InvalidateDeviceStateShadow(pDevice);
    SetPresentOverlayCallback(pDevice, DrawOverlay, this);
    m_bBackends = true;
    // Nothing is painted until BuildFrame has rendered once on these backends, as a present may
    // come earlier.
    m_bDrawReady = false;
}

void CUiHost::OnDeviceReleasing(IDirect3DDevice9* pDevice) {
    if (pDevice == m_pDevice) ShutdownBackends();
}

void CUiHost::ShutdownBackends() {
    if (!m_bBackends) return;
    SetPresentOverlayCallback(m_pDevice, nullptr, nullptr);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    m_bBackends = false;
    m_bDrawReady = false;
    m_pDevice = nullptr;
    m_aKeyboardEvents.clear();
    m_keysFed.reset();
    m_uiHeldKeys.reset();
    m_bEnterAsSpace = false;
}

void CUiHost::DrawOverlay(void* pUser) {
    CUiHost* pHost = static_cast<CUiHost*>(pUser);
    if (pHost->m_bDrawReady) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// ---- events ------------------------------------------------------------------------------------------

bool CUiHost::TakeEvent(const SDL_Event& event) {
    if (!m_bBackends) return false;
    bool bTaken = false;
    switch (event.type) {
        case SDL_KEYDOWN: bTaken = TakeKeyDown(event); break;
        case SDL_KEYUP: TakeKeyUp(event); break;
        case SDL_TEXTINPUT:
            bTaken = IsDialogOpen();
            if (bTaken) FeedKeyboardEvent(event);
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: bTaken = TakeMouse(event); break;
        default: ImGui_ImplSDL2_ProcessEvent(&event); break;
    }
    m_bTookEvent = m_bTookEvent || bTaken;
    return bTaken;
}

void CUiHost::FeedKeyboardEvent(const SDL_Event& event) {
    m_aKeyboardEvents.push_back(event);
    FeedWaitingKeyboardEvents();
}

// ImGui looks at key states once per frame, so a press and a release within one frame could go
// unseen. If Tab goes down and up between two frames, the press is fed and the release waits at
// the front until OnEventsDone clears m_keysFed. Whatever is behind it waits too, which keeps the
// order.
void CUiHost::FeedWaitingKeyboardEvents() {
    while (!m_aKeyboardEvents.empty()) {
        const SDL_Event& event = m_aKeyboardEvents.front();
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            const int nScancode = event.key.keysym.scancode;
            if (nScancode >= 0 && nScancode < SDL_NUM_SCANCODES) {
                if (m_keysFed[(size_t)nScancode]) return;  // this key changes once per frame
                m_keysFed[(size_t)nScancode] = true;
            }
        }
        // The reference points at the queue's front, so the event may be removed only after it has
        // been passed on.
        ImGui_ImplSDL2_ProcessEvent(&event);
        m_aKeyboardEvents.pop_front();
    }
}

void CUiHost::TakeKeyUp(const SDL_Event& event) {
    const BYTE dik = DikFromScancode(event.key.keysym.scancode);
    if (dik) m_uiHeldKeys[dik] = false;
    // Releases always reach both, so that no key stays down on either side.
    SDL_Event key = event;
    // The release must name the same key as the press did, or Space would stay down in ImGui. A
    // flag remembers this because the menu may have closed in between.
    if (m_bEnterAsSpace && key.key.keysym.scancode == SDL_SCANCODE_RETURN) {
        m_bEnterAsSpace = false;
        key.key.keysym.scancode = SDL_SCANCODE_SPACE;
        key.key.keysym.sym = SDLK_SPACE;
    }
    FeedKeyboardEvent(key);
}

bool CUiHost::HasKeyboard() const {
    return m_bBackends && (IsDialogOpen() || m_bInMenuLoop || ImGui::GetIO().WantCaptureKeyboard);
}

void CUiHost::HideHeldKeys(BYTE abKeyState[256]) const {
    // While the interface has the keyboard, the application sees no key as down. Afterwards only
    // keys whose press the interface took stay hidden until released, so an Escape that closed a
    // dialog does not show up as held.
    if (HasKeyboard()) {
        std::memset(abKeyState, 0, 256);
        return;
    }
    for (size_t i = 0; i < m_uiHeldKeys.size(); ++i)
        if (m_uiHeldKeys[i]) abKeyState[i] = 0;
}

bool CUiHost::TakeKeyDown(const SDL_Event& event) {
    if (IsDialogOpen() || m_bInMenuLoop) {
        SDL_Event key = event;
        // In a menu, Enter chooses the item as Space does.
        if (m_bInMenuLoop && key.key.keysym.scancode == SDL_SCANCODE_RETURN) {
            key.key.keysym.scancode = SDL_SCANCODE_SPACE;
            key.key.keysym.sym = SDLK_SPACE;
            m_bEnterAsSpace = true;
        }
        // The key stays the interface's until it is released, even when the dialog closes first.
        if (const BYTE dik = DikFromScancode(event.key.keysym.scancode)) m_uiHeldKeys[dik] = true;
        FeedKeyboardEvent(key);
        return true;
    }
    const WORD vk = (WORD)VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
    const BYTE fModifiers = AcceleratorModifiers(event.key.keysym.mod);
    if (vk && TranslateAccelerator(vk, fModifiers)) return true;
    // Alt and a top-level mnemonic open that menu.
    if (m_pMenu && fModifiers == FALT && vk >= 'A' && vk <= 'Z' && OsGetClientTop(m_hWnd) > 0) {
        const int nPos = m_pMenu->FindMnemonic((char)vk);
        if (nPos >= 0) {
            m_nOpenRequest = nPos;
            return true;
        }
    }
    return false;
}

bool CUiHost::TranslateAccelerator(WORD vk, BYTE fModifiers) {
    const WORD id = m_accelerators.Translate(vk, fModifiers);
    if (!id) return false;
    // As with a native menu, an accelerator of a greyed or inactive item is swallowed.
    const MenuItem* pItem = m_pMenu ? m_pMenu->FindItem(id) : nullptr;
    // An id that no menu item carries is sent all the same.
    if (!pItem || !(pItem->uFlags & (MF_GRAYED | MF_DISABLED))) m_pApp->SendMessage(WM_COMMAND, MAKEWPARAM(id, 1), 0);
    return true;
}

bool CUiHost::TakeMouse(const SDL_Event& event) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool bInBar = [&] {
        const int nTop = OsGetClientTop(m_hWnd);
        if (event.type == SDL_MOUSEMOTION) return event.motion.y < nTop;
        // A wheel event's y is a scroll amount, not a position.
        if (event.type == SDL_MOUSEWHEEL) return false;
        return event.button.y < nTop;
    }();
    const bool bUiWants = IsDialogOpen() || m_bInMenuLoop || bInBar || io.WantCaptureMouse;
    bool bTake = false;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // A press goes to the interface only if no button pressed on the picture is still
            // down, so a second button during a drag stays with the application.
            bTake = bUiWants && !m_uAppButtons;
            (bTake ? m_uUiButtons : m_uAppButtons) |= ButtonBit(event.button.button);
            break;
        case SDL_MOUSEBUTTONUP:
            // A release goes where its press went.
            bTake = (m_uUiButtons & ButtonBit(event.button.button)) != 0;
            m_uUiButtons &= ~ButtonBit(event.button.button);
            m_uAppButtons &= ~ButtonBit(event.button.button);
            break;
        default:
            // Dragging on the picture goes on over the menu bar.
            bTake = m_uUiButtons || (bUiWants && !m_uAppButtons);
            break;
    }
    if (bTake || event.type == SDL_MOUSEMOTION) ImGui_ImplSDL2_ProcessEvent(&event);
    return bTake;
}

// ---- the frame ------------------------------------------------------------------------------------------

void CUiHost::OpenSettings(const D3DAppSettings& current) {
    int w = 0, h = 0;
    SDL_GetWindowSize((SDL_Window*)m_hWnd, &w, &h);
    m_settings.Open(current, w, h);
}

bool CUiHost::OpenFileDialog(const FileOpenRequest& request, FileOpenCallback callback) {
    // There is one callback slot, so a request is refused while a dialog is open or its result has
    // not been delivered. A refused callback is never called.
    if (!m_bBackends || m_fileDialog.IsOpen() || m_fileResult != CFileOpenDialog::kNone) return false;
    m_fileDialog.Open(request);
    m_fileCallback = std::move(callback);
    return true;
}

void CUiHost::OnMenuOpen() {
    // DrawMenuBar calls this in every frame with an open menu, but the message goes out once per
    // menu loop. Its handler runs while the bar's items are being walked, so it may change flags
    // or fill popups but must not add top-level items.
    if (m_bInMenuLoop) return;
    m_bInMenuLoop = true;
    m_pApp->SendMessage(WM_ENTERMENULOOP, 0, 0);
}

// Only queued, as this is called in the middle of an ImGui frame; OnEventsDone sends the commands
// once the frame is done.
void CUiHost::OnMenuCommand(UINT uId) { m_aCommands.push_back(uId); }

void CUiHost::BuildFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const bool bDialogWasOpen = IsDialogOpen();
    bool bMenuOpen = false;
    if (m_pMenu && OsGetClientTop(m_hWnd) > 0) bMenuOpen = DrawMenuBar(*m_pMenu, m_nOpenRequest, IsDialogOpen(), this);
    m_nOpenRequest = -1;
    if (m_settings.Draw() == CSettingsWindow::kApplied) m_bApply = true;
    const CFileOpenDialog::Result fileResult = m_fileDialog.Draw();
    // Only a real result is stored, so one still waiting for delivery is not overwritten by kNone.
    if (fileResult != CFileOpenDialog::kNone) m_fileResult = fileResult;
    ImGui::Render();
    m_bDrawReady = true;
    // A chosen item closes the menu before its command arrives.
    if (m_bInMenuLoop && (!bMenuOpen || !m_aCommands.empty())) {
        m_bInMenuLoop = false;
        ImGui::SetWindowFocus(nullptr);  // the keyboard goes back to the picture
    }
    if (bDialogWasOpen && !IsDialogOpen()) ImGui::SetWindowFocus(nullptr);
}

void CUiHost::OnEventsDone() {
    if (!m_bBackends) return;
    const bool bWasInMenuLoop = m_bInMenuLoop;
    BuildFrame();
    // The keys that waited for this frame go to the next one.
    m_keysFed.reset();
    FeedWaitingKeyboardEvents();
    // Somebody is at work while the interface takes input or a menu or dialog is open.
    if ((m_bTookEvent || IsDialogOpen() || m_bInMenuLoop) && !m_pApp->IsClosed())
        m_pApp->SendMessage(WM_ENTERIDLE, IsDialogOpen() ? MSGF_DIALOGBOX : MSGF_MENU, 0);
    m_bTookEvent = false;
    if (bWasInMenuLoop && !m_bInMenuLoop) m_pApp->SendMessage(WM_EXITMENULOOP, 0, 0);
    std::vector<UINT> aCommands;
    // Swapped out first, so the loop runs over a list that no handler can add to.
    aCommands.swap(m_aCommands);
    for (UINT uId : aCommands) {
        // A handler may close the application, and the commands left are then dropped.
        if (m_pApp->IsClosed()) return;
        m_pApp->SendMessage(WM_COMMAND, MAKEWPARAM((WORD)uId, 0), 0);
    }
    if (m_bApply && !m_pApp->IsClosed()) {
        m_bApply = false;
        m_pApp->ChangeDevice(m_settings.GetChoice());
    }
    if (m_fileResult != CFileOpenDialog::kNone && !m_pApp->IsClosed()) {
        const bool bChosen = m_fileResult == CFileOpenDialog::kChosen;
        // OpenFileDialog refuses while a result is pending, so this has to be reset before the
        // callback runs.
        m_fileResult = CFileOpenDialog::kNone;
        // Taken first: the callback may open the next dialog.
        FileOpenCallback callback = std::move(m_fileCallback);
        m_fileCallback = nullptr;
        if (callback) callback(bChosen, bChosen ? m_fileDialog.GetPath() : std::string());
    }
}
