// CMyD3DApplication: selections, menu commands, key presses, the keys held each frame and the
// unattended demonstration.
#include <cmath>

#include "app/auto_demo.h"
#include "app/command_ids.h"
#include "app/my_d3d_application.h"
#include "app/option_select.h"
#include "app/option_tables.h"
#include "content/lightenv_build/picture_light_environment.h"
#include "content/path.h"
#include "glare/glare_tables.h"
#include "platform/framework/window_messages.h"
#include "platform/os/debug_output.h"
#include "platform/os/keyboard_state.h"
#include "platform/ui/ui_host.h"

namespace {
// Each key has one byte in the array, and its high bit says that the key is held; the other bits
// are masked off.
bool IsDown(const BYTE* abKeys, BYTE dik) { return (abKeys[dik] & 0x80) != 0; }

// +1 for the first key alone, -1 for the second alone, 0 for both or none.
float KeyAxis(const BYTE* abKeys, BYTE dikPlus, BYTE dikMinus) {
    return (IsDown(abKeys, dikPlus) ? 1.0f : 0.0f) - (IsDown(abKeys, dikMinus) ? 1.0f : 0.0f);
}

// Held keys move their target by this many stops per second.
constexpr float kHeldKeyRate = 2.0f;
}  // namespace

// ---- selections ------------------------------------------------------------------------------------

HRESULT CMyD3DApplication::SelectGlareType(int nValue, bool bRelative) {
    // With bRelative set, nValue is a step from the current index (the menu passes 1 or -1);
    // otherwise it is the index itself. The other selections work the same way.
    m_nGlareType = SelectIndex(m_nGlareType, nValue, 0, NUM_GLARETYPES - 1, bRelative);
    return S_OK;
}

HRESULT CMyD3DApplication::SelectDofType(int nValue, bool bRelative) {
    m_nDofType = SelectIndex(m_nDofType, nValue, 0, DOFTYPE_COUNT - 1, bRelative);
    return S_OK;
}

HRESULT CMyD3DApplication::SelectShowInfo(int nValue, bool bRelative) {
    m_nShowInfo = SelectIndex(m_nShowInfo, nValue, 0, 1, bRelative);
    m_fInfoAlphaTarget = m_nShowInfo == 1 ? 1.0f : 0.0f;
    return S_OK;
}

HRESULT CMyD3DApplication::SelectMaterial(int nValue, bool bRelative) {
    m_nMaterial = SelectIndex(m_nMaterial, nValue, 0, MATERIAL_COUNT - 1, bRelative);
    // The index changes at once, but m_CurrentMaterial does not jump: UpdateFrameControls blends
    // it towards this target each frame.
    m_TargetMaterial = m_pMaterials[m_nMaterial];
    return S_OK;
}

HRESULT CMyD3DApplication::SelectMultisample(int nValue, bool bRelative) {
    const int nOld = m_nMultisample;
    m_nMultisample = SelectIndex(m_nMultisample, nValue, 0, MULTISAMPLE_COUNT - 1, bRelative);
    // An unchanged index needs no new textures, and before there is a device the choice is just
    // stored. Otherwise the render textures are created again and the caller gets that call's
    // result.
    if (m_nMultisample == nOld || !m_pd3dDevice) return S_OK;
    return CreateRenderTextures();
}

// ---- commands --------------------------------------------------------------------------------------

HRESULT CMyD3DApplication::OnCommand(UINT uId) {
    HRESULT hr = S_OK;
    switch (uId) {
        case IDM_SHOWINFO: SelectShowInfo(1, true); break;
        case IDM_AUTOANIMATE: m_bAutoAnimate = !m_bAutoAnimate; break;
        case IDM_RESETVIEW:
            if (m_pMouse) m_pMouse->Reset();
            if (m_pCamera) m_pCamera->Reset(0.0f, 0.0f);
            break;
        case IDM_OPENLIGHTENV: hr = OpenFileCommand(false); break;
        case IDM_OPENMODEL: hr = OpenFileCommand(true); break;
        case IDM_NEXTLIGHTENV:
            SkipStats();
            NextLightEnvironment();
            break;
        case IDM_NEXTMODEL:
            SkipStats();
            if (m_pModelLoader) m_pModelLoader->NextModel();
            break;
        case IDM_NEXTGLARETYPE: SelectGlareType(1, true); break;
        case IDM_PREVGLARETYPE: SelectGlareType(-1, true); break;
        case IDM_NEXTDOFTYPE:
            SelectDofType(1, true);
            SkipStats();
            break;
        case IDM_PREVDOFTYPE:
            SelectDofType(-1, true);
            SkipStats();
            break;
        case IDM_FOCUSFAR: m_Lens.AdjustFocus(1.0f); break;
        case IDM_FOCUSNEARER: m_Lens.AdjustFocus(-1.0f); break;
        case IDM_FOCUSCENTER: m_Lens.AdjustFocus(0.0f); break;
        case IDM_NEXTMATERIAL: SelectMaterial(1, true); break;
        case IDM_PREVMATERIAL: SelectMaterial(-1, true); break;
        case IDM_FILLINSIDE: m_bFillInside = !m_bFillInside; break;
        case IDM_PLANETDEMO: SetPlanetDemo(true, true); break;
        case IDM_AUTOEXPOSURE: m_Lens.ToggleAutoExposure(); break;
        default:
            // Items added at run time carry base + index, so subtracting the base gives the index:
            // 60301 is depth-of-field type 1. The bases lie 100, 200 and 100 apart; a table that
            // outgrew its gap would run into the next range.
            if (uId >= ID_MATERIAL_BASE && uId < ID_MATERIAL_BASE + MATERIAL_COUNT) {
                SelectMaterial((int)(uId - ID_MATERIAL_BASE), false);
            } else if (uId >= ID_GLARETYPE_BASE && uId < ID_GLARETYPE_BASE + NUM_GLARETYPES) {
                SelectGlareType((int)(uId - ID_GLARETYPE_BASE), false);
            } else if (uId >= ID_DOFTYPE_BASE && uId < ID_DOFTYPE_BASE + DOFTYPE_COUNT) {
                SelectDofType((int)(uId - ID_DOFTYPE_BASE), false);
                SkipStats();
            } else if (uId >= ID_MULTISAMPLE_BASE && uId < ID_MULTISAMPLE_BASE + MULTISAMPLE_COUNT) {
                SelectMultisample((int)(uId - ID_MULTISAMPLE_BASE), false);
                SkipStats();
            }
            break;
    }
    BuildStatusText();
    return hr;
}

// m_fFocus is the current value, not the target, so setting it to OUT_OF_FOCUS leaves SmoothFocus
// to bring it back over the following frames. S_FALSE is the one result that leaves the focus
// alone.
void CMyD3DApplication::NextLightEnvironment() {
    // Whether or not the load worked, the view comes into focus again as after start-up.
    if (m_LightEnv.NextLightEnvironment() != S_FALSE) m_Lens.m_fFocus = CExposureLens::OUT_OF_FOCUS;
}

// Opens the dialog and leaves the loading to the callback. S_OK says that the window switches made
// here worked, not that a file was chosen or loaded.
HRESULT CMyD3DApplication::OpenFileCommand(bool bModel) {
    SkipStats();
    // The dialog lives in the window.
    const bool bFromFullscreen = !m_bWindowed;
    if (bFromFullscreen && FAILED(ToggleFullscreenOrExit())) return E_FAIL;
    FileOpenRequest request;
    if (bModel) {
        request.strTitle = "Open Model File (*.x/*.pvi)";
        request.strFilter =
            "Mesh Files (*.x;*.pvi;*.obj;*.ply;*.stl;*.off;*.gltf;*.glb;*.fbx;*.dae;*.3ds)|"
            "*.x;*.pvi;*.obj;*.ply;*.stl;*.off;*.gltf;*.glb;*.fbx;*.dae;*.3ds||";
        request.strStartDir = m_pModelLoader->GetModelDir().GetString();
        request.strInitialName = GetPathFile(m_pModelLoader->GetModelPath()).GetString();
    } else {
        request.strTitle = "Open LightEnvMap File";
        request.strFilter = "LightEnvMap Files(*.lem;*.hdr;*.pic;*.exr)|*.lem;*.hdr;*.pic;*.exr||";
        request.strDefaultExt = "lem";
        request.strStartDir = m_LightEnv.GetLightEnvDir().GetString();
        request.strInitialName = GetPathFile(m_LightEnv.GetLightEnvPath()).GetString();
    }
    // bModel and bFromFullscreen are captured by value, so the callback does not depend on this
    // call's locals if the host runs it after OpenFileCommand has returned. The application object
    // itself must still exist then.
    auto onChosen = [this, bModel, bFromFullscreen](bool bChosen, const std::string& strPath) {
        if (bChosen) {
            if (bModel)
                m_pModelLoader->LoadModel(strPath.c_str(), true);
            else
                m_LightEnv.LoadLightEnvironment(strPath.c_str(), true);
        }
        if (bFromFullscreen) ToggleFullscreenOrExit();
        BuildStatusText();
    };
    // Without a window (or with another dialog open) nothing is chosen.
    if (!m_pUiHost || !m_pUiHost->OpenFileDialog(request, onChosen)) {
        // With no dialog opened there is no answer to wait for, so the return to full screen is
        // made here instead of in the callback.
        if (bFromFullscreen && FAILED(ToggleFullscreenOrExit())) return E_FAIL;
    }
    return S_OK;
}

void CMyD3DApplication::OpenDroppedFile(const char* pszPath) {
    CStr ext = GetPathExt(pszPath);
    ext.MakeLower();
    const std::string name = GetPathFile(pszPath).GetString();
    const bool bModel = ext == ".pvi" || IsImportedMeshFile(pszPath);
    const bool bLightEnv = ext == ".lem" || IsHdrPictureFile(pszPath);
    // Starts as a failure so that a file of neither kind reaches the refusal message without a
    // load. If both tests are true, the model loader gets the file.
    HRESULT hr = E_FAIL;
    if (bModel)
        hr = m_pModelLoader->LoadModel(pszPath, true);
    else if (bLightEnv)
        hr = m_LightEnv.LoadLightEnvironment(pszPath, true);
    if (FAILED(hr)) {
        // One line the user can read in the window; the loaders put their reasons before it.
        const std::string text = name + (bModel || bLightEnv ? ": cannot be loaded; the scene stays as it was"
                                                             : ": not opened: neither a model nor a light environment");
        DebugPrintf("%s\n", text.c_str());
        HoldMessage(text, kDropRefusalSeconds);
    }
    BuildStatusText();
}

// ---- messages --------------------------------------------------------------------------------------

LRESULT CMyD3DApplication::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Anybody there stops the demonstration; it restarts when left alone.
    m_bAutoDemo = false;
    if (uMsg == WM_KEYDOWN) {
        if (wParam == VK_HOME) m_Lens.AdjustFocus(0.0f);
        if (wParam == 'S') m_bShowCredit = !m_bShowCredit;
        // Key n selects index n - 1, so '3' selects index 2. The multisample menu shows the same
        // digits beside its items.
        if (wParam >= '1' && wParam <= '8') {
            SelectMultisample((int)(wParam - '1'), false);
            SkipStats();
        }
        BuildStatusText();
    } else if (uMsg == WM_COMMAND) {
        OnCommand((UINT)(wParam & 0xFFFF));
    } else if (uMsg == WM_DROPFILES && wParam) {
        // Here wParam carries a pointer to the path text, not a drop handle as in Win32; a null
        // one is skipped.
        OpenDroppedFile((const char*)wParam);
    }
    // The base layer shows the loading message on WM_PAINT and handles Home and Pause too.
    return CD3DAppDemo::MsgProc(hWnd, uMsg, wParam, lParam);
}

// ---- held keys and the demonstration ---------------------------------------------------------------

void CMyD3DApplication::ApplyHeldKeys() {
    const BYTE* k = m_abKeyState;
    // Scaling by the frame's time makes the speed independent of the frame rate: a 0.05 s frame
    // moves a target by 0.1 stops, and twenty of them by 2.
    const float fStep = m_fFrameStep * kHeldKeyRate;
    const float fUpDown = KeyAxis(k, DIK_UP, DIK_DOWN);
    const float fRightLeft = KeyAxis(k, DIK_RIGHT, DIK_LEFT);
    const float fPage = KeyAxis(k, DIK_PRIOR, DIK_NEXT);
    const bool bLeftShift = IsDown(k, DIK_LSHIFT);
    const bool bOtherModifier = IsDown(k, DIK_RSHIFT) || IsDown(k, DIK_LCONTROL) || IsDown(k, DIK_RCONTROL);
    const bool bEnd = IsDown(k, DIK_END);

    // The arrow keys serve two settings: exposure with no modifier, glare level with left Shift.
    // Right Shift and the Ctrl keys shut off the exposure branch alone; the Page keys still move
    // the focus with them.
    if (!bLeftShift && !bOtherModifier) {
        // Up and Down go before Left and Right. Held together they give 0, so a sideways arrow
        // then still gets through; either sideways arrow passes 0.0f, whatever its direction.
        if (fUpDown != 0.0f)
            m_Lens.AdjustExposure(fStep * fUpDown);
        else if (fRightLeft != 0.0f)
            m_Lens.AdjustExposure(0.0f);
    }
    if (bLeftShift) {
        if (fUpDown != 0.0f)
            m_Lens.AdjustGlareLevel(fStep * fUpDown);
        else if (fRightLeft != 0.0f)
            m_Lens.AdjustGlareLevel(0.0f);
    }
    m_Lens.SmoothGlareLevel(m_fFrameStep);
    if (!bLeftShift) {
        if (fPage != 0.0f)
            m_Lens.AdjustFocus(fStep * fPage);
        else if (bEnd)
            m_Lens.AdjustFocus(0.0f);
    }
    if (m_bAutoDemo) {
        // The depth grows with the model: a radius of 5 gives 4, or 10 in the planet
        // demonstration. With the camera 20 away and a depth of 4, the sweep peaks at log2(24/20),
        // about 0.26 stops, behind the centre and at log2(16/20), about -0.32, in front.
        const float fDepth = (m_bPlanetDemo ? 2.0f : 0.8f) * m_fModelRadius;
        // The sweep replaces whatever target the keys have just set, and it has to come before
        // SmoothFocus for the focus to follow it in this frame.
        m_Lens.m_fFocusTarget = SweepAutoDemoFocus(&m_fAutoDemoFocusPhase, m_fFrameStep, m_pCamera->m_fDistance,
                                                   fDepth);
    }
    m_Lens.SmoothFocus(m_fFrameStep);
    if (bLeftShift) {
        if (fPage != 0.0f)
            m_Lens.AdjustAperture(fStep * fPage);
        else if (bEnd)
            m_Lens.AdjustAperture(0.0f);
    }
}

void CMyD3DApplication::UpdateFrameControls() {
    ApplyHeldKeys();
    const float fStep = m_fFrameStep;
    m_Lens.SmoothAperture(fStep);
    m_CurrentMaterial = BlendMaterial(m_CurrentMaterial, m_TargetMaterial, MaterialBlendFactor(fStep));
    m_fInfoAlpha = SmoothInfoAlpha(m_fInfoAlpha, m_fInfoAlphaTarget, fStep);

    // The timers' view of the application: the clock and the changes they ask for.
    struct CAutoDemoHost final : IAutoDemoHost {
        // Being local to a member function, the struct can reach the application's private
        // members. The host lives on the stack for one RunAutoDemoTimers call, which uses the
        // pointer before it returns.
        CMyD3DApplication* p;
        explicit CAutoDemoHost(CMyD3DApplication* pApp) : p(pApp) {}
        double GetAbsoluteTime() override { return p->m_timer.GetAbsoluteTime(); }
        void StartAutoDemo() override { p->StartAutoDemo(); }
        void NextAutoDemoLightEnvironment() override {
            p->SkipStats();
            p->NextLightEnvironment();
        }
        void NextAutoDemoGlareType() override {
            p->SelectGlareType(NextInSequence(p->m_nGlareType, g_AutoDemoGlareSequence), false);
        }
        void NextAutoDemoMaterial() override {
            p->SelectMaterial(NextInSequence(p->m_nMaterial, g_AutoDemoMaterialSequence), false);
        }
    } host(this);
    // --no-auto-demo keeps the demonstration from starting again when the program is left alone.
    if (m_bAutoDemo || !m_CommandLine.bNoAutoDemo)
        RunAutoDemoTimers(m_bAutoDemo, m_fLastMessageTime, &m_AutoDemoTimes, &host);
    BuildStatusText();
}

// RunAutoDemoTimers calls it through the host once the last message is more than
// AUTODEMO_IDLE_RESTART seconds old. The focus phase is not reset here, so the sweep goes on from
// where it stood.
void CMyD3DApplication::StartAutoDemo() {
    m_bAutoDemo = true;
    m_bAutoAnimate = true;
    m_Lens.m_bAutoExposure = true;
    m_Lens.m_fFocusTarget = 0.0f;
    m_Lens.m_fGlareLevelTarget = 0.0f;
    const double fNow = m_timer.GetAbsoluteTime();
    // The three timers start from the same moment, so in an undisturbed run the first material
    // change comes after 11 s, the first glare change after 19 s and the first new environment
    // after 51 s.
    m_AutoDemoTimes = {fNow, fNow, fNow};
}
