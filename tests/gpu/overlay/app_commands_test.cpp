// The application driven headless through its messages: every command id changes the selection
// it should, the menu reports its check marks and greyed items, held keys follow their modifier
// rules, and the overlay's status text and fade follow the selections.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/command_ids.h"
#include "app/my_d3d_application.h"
#include "app/option_tables.h"
#include "platform/framework/window_messages.h"
#include "platform/os/keyboard_state.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/ui_host.h"
#include "tests/support/registry_guard.h"

namespace {
// The application with keys the test holds down, read each frame as the keyboard would be.
class CKeyedApp : public CMyD3DApplication {
public:
    // The held keys are copied in after the base call, so they replace whatever it left in
    // m_abKeyState. The tests look for a key's effect after a single RunFrames(1), so the state
    // must be in place before the rest of that frame uses it.
    HRESULT FrameMove() override {
        HRESULT hr = CMyD3DApplication::FrameMove();
        std::memcpy(m_abKeyState, abHeld, sizeof abHeld);
        return hr;
    }
    // Replaces the whole set rather than adding to it: Hold({}) releases everything. The bytes are
    // DIK_ scan codes, not virtual keys, and 0x80 is the bit DirectInput sets for a key that is
    // down.
    void Hold(std::initializer_list<BYTE> keys) {
        std::memset(abHeld, 0, sizeof abHeld);
        for (BYTE k : keys) abHeld[k] = 0x80;
    }
    LRESULT Command(UINT uId) { return SendMessage(WM_COMMAND, uId, 0); }
    // Takes a virtual key code and sends one key-down message. It leaves abHeld alone, so a press
    // made here is not a held key.
    LRESULT Key(WPARAM vk) { return SendMessage(WM_KEYDOWN, vk, 0); }
    // A reference to the live lens, so values read through it change as frames run; take a copy to
    // keep an earlier state.
    const CExposureLens& Lens() const { return GetExposureLens(); }
    BYTE abHeld[256] = {};
};

class AppCommandsTest : public RegistryTest {
protected:
    // A small scene; the menu of a headless UI host.
    HRESULT Start(CKeyedApp& app, CUiHost& ui, const char* pszProfile = "") {
        // The command line, the headless run and the UI host are all handed over before Create,
        // which comes last and whose result the caller checks. The device profile is thus fixed
        // for the life of the app, and a test of several profiles needs one app for each.
        COMMANDLINE cl;
        cl.bHeadless = true;
        cl.nWidth = 96;
        cl.nHeight = 72;
        cl.strDeviceProfile = pszProfile;
        app.ApplyCommandLine(cl);
        app.SetHeadlessRun(0, 0.05);
        app.SetUiHost(&ui);
        return app.Create(nullptr);
    }
    // An id without a menu item counts as unchecked, so a true result also proves that the item
    // exists. The tests send WM_ENTERMENULOOP before reading the flags, to have them brought up to
    // date.
    static bool Checked(const CUiHost& ui, UINT uId) {
        const MenuItem* p = ui.GetMenu()->FindItem(uId);
        return p && (p->uFlags & MF_CHECKED);
    }
    static bool Greyed(const CUiHost& ui, UINT uId) {
        const MenuItem* p = ui.GetMenu()->FindItem(uId);
        return p && (p->uFlags & MF_GRAYED);
    }
};

TEST_F(AppCommandsTest, FixedCommandsChangeTheirSelections) {
    CKeyedApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    ASSERT_EQ(Start(app, ui), S_OK);
    app.RunFrames(1);
    // The Next and Prev rows start at the ends of their lists to prove the wrap-around: glare type
    // 12 steps on to 0, and 0 steps back to 12. The two IDM_SHOWINFO rows depend on their order,
    // since no dynamic id sets that value: the first needs the initial 1 and leaves the 0 that the
    // second starts from.
    struct Case {
        UINT uId;
        int (CMyD3DApplication::*get)() const;
        int before, after;
    } cases[] = {
        {IDM_NEXTGLARETYPE, &CMyD3DApplication::GetGlareType, 12, 0},
        {IDM_PREVGLARETYPE, &CMyD3DApplication::GetGlareType, 0, 12},
        {IDM_NEXTDOFTYPE, &CMyD3DApplication::GetDofType, 4, 0},
        {IDM_PREVDOFTYPE, &CMyD3DApplication::GetDofType, 0, 4},
        {IDM_NEXTMATERIAL, &CMyD3DApplication::GetMaterial, 21, 0},
        {IDM_PREVMATERIAL, &CMyD3DApplication::GetMaterial, 0, 21},
        {IDM_SHOWINFO, &CMyD3DApplication::GetShowInfo, 1, 0},
        {IDM_SHOWINFO, &CMyD3DApplication::GetShowInfo, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uId);
        // Put the selection where the case starts, through the dynamic ids.
        if (c.get == &CMyD3DApplication::GetGlareType) app.Command(ID_GLARETYPE_BASE + (UINT)c.before);
        if (c.get == &CMyD3DApplication::GetDofType) app.Command(ID_DOFTYPE_BASE + (UINT)c.before);
        if (c.get == &CMyD3DApplication::GetMaterial) app.Command(ID_MATERIAL_BASE + (UINT)c.before);
        // Confirms the starting point, so that a failed setup is not mistaken for a failed step.
        ASSERT_EQ((app.*c.get)(), c.before);
        app.Command(c.uId);
        EXPECT_EQ((app.*c.get)(), c.after);
    }
    struct Toggle {
        UINT uId;
        bool (CMyD3DApplication::*get)() const;
    } toggles[] = {{IDM_FILLINSIDE, &CMyD3DApplication::IsFillInside},
                   {IDM_AUTOANIMATE, &CMyD3DApplication::IsAutoAnimate}};
    // The starting state is read rather than assumed; only the flip is tested, and the switches
    // stay flipped for the rest of the test.
    for (const Toggle& t : toggles) {
        const bool b = (app.*t.get)();
        app.Command(t.uId);
        EXPECT_EQ((app.*t.get)(), !b) << t.uId;
    }
    // Focus commands move the target a stop; End centres it.
    app.Command(IDM_FOCUSCENTER);
    app.Command(IDM_FOCUSFAR);
    EXPECT_FLOAT_EQ(app.Lens().m_fFocusTarget, 1.0f);
    // Two steps from +1 end at -1, so the target passes through 0 without stopping there.
    app.Command(IDM_FOCUSNEARER);
    app.Command(IDM_FOCUSNEARER);
    EXPECT_FLOAT_EQ(app.Lens().m_fFocusTarget, -1.0f);
    app.Command(IDM_FOCUSCENTER);
    EXPECT_FLOAT_EQ(app.Lens().m_fFocusTarget, 0.0f);
    // Turning the automatic exposure off freezes the exposure where it is.
    ASSERT_TRUE(app.Lens().m_bAutoExposure);
    app.Command(IDM_AUTOEXPOSURE);
    EXPECT_FALSE(app.Lens().m_bAutoExposure);
    // An exact comparison: the target has to be the current exposure itself, not a value close to
    // it.
    EXPECT_EQ(app.Lens().m_fExposureTarget, app.Lens().m_fExposure);
    app.Command(IDM_MULTISAMPLETYPES);  // the inactive item does nothing
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(AppCommandsTest, EveryDynamicIdSelectsItsEntryAndTheMenuChecksIt) {
    CKeyedApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    ASSERT_EQ(Start(app, ui), S_OK);
    struct List {
        UINT uBase;
        int nCount;
        int (CMyD3DApplication::*get)() const;
    } lists[] = {
        {ID_MATERIAL_BASE, MATERIAL_COUNT, &CMyD3DApplication::GetMaterial},
        {ID_GLARETYPE_BASE, 13, &CMyD3DApplication::GetGlareType},
        {ID_DOFTYPE_BASE, DOFTYPE_COUNT, &CMyD3DApplication::GetDofType},
        {ID_MULTISAMPLE_BASE, MULTISAMPLE_COUNT, &CMyD3DApplication::GetMultisample},
    };
    for (const List& l : lists) {
        // Counting down leaves entry 0 selected at the end, which the check after the loop relies
        // on: an id past the list must leave that 0 alone.
        for (int i = l.nCount - 1; i >= 0; --i) {
            SCOPED_TRACE(l.uBase + i);
            app.Command(l.uBase + (UINT)i);
            EXPECT_EQ((app.*l.get)(), i);
            app.SendMessage(WM_ENTERMENULOOP, 0, 0);
            // The whole list is examined, so the mark of the previous selection must be gone as
            // well as the new one set.
            for (int k = 0; k < l.nCount; ++k) EXPECT_EQ(Checked(ui, l.uBase + (UINT)k), k == i) << k;
        }
        // Ids past the list select nothing.
        app.Command(l.uBase + (UINT)l.nCount);
        EXPECT_EQ((app.*l.get)(), 0);
    }
    // The dynamic items follow the fixed ones in their submenus, with the tables' names.
    EXPECT_EQ(ui.GetMenu()->FindItem(ID_MATERIAL_BASE + 21)->strText, "22: Light 6400!");
    EXPECT_EQ(ui.GetMenu()->FindItem(ID_GLARETYPE_BASE + 12)->strText, "12: Cine Camera Vertical Flare");
    EXPECT_EQ(ui.GetMenu()->FindItem(ID_GLARETYPE_BASE)->strText, "Disable");
    EXPECT_EQ(ui.GetMenu()->FindItem(ID_DOFTYPE_BASE + 4)->strText, "4: 6-blade Iris (141 taps)");
    EXPECT_EQ(ui.GetMenu()->FindItem(ID_MULTISAMPLE_BASE + 7)->strText, "16x Multisample\t8");
    const CMenu* pMaterial = ui.GetMenu()->FindSubMenu("Material");
    ASSERT_NE(pMaterial, nullptr);
    // Two fixed items and a separator come before the materials, which puts the separator at
    // position 2 and the first material at 3.
    ASSERT_EQ(pMaterial->GetItemCount(), 2 + 1 + MATERIAL_COUNT);
    EXPECT_EQ(pMaterial->GetItem(2)->uFlags & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(pMaterial->GetItem(3)->strText, "1: Marble");
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(AppCommandsTest, TheMenuChecksTheSwitchesAndGreysDepthOfFieldWhereThereIsNone) {
    struct Case {
        const char* profile;
        bool dofGreyed;
    } cases[] = {{"full-float", false}, {"rgba16-only", true}, {"rgba8-only", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        CKeyedApp app;
        CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
        ASSERT_EQ(Start(app, ui, c.profile), S_OK);
        app.SendMessage(WM_ENTERMENULOOP, 0, 0);
        EXPECT_TRUE(Checked(ui, IDM_AUTOANIMATE));
        EXPECT_TRUE(Checked(ui, IDM_SHOWINFO));
        EXPECT_TRUE(Checked(ui, IDM_FILLINSIDE));
        EXPECT_TRUE(Checked(ui, IDM_AUTOEXPOSURE));
        for (UINT uId :
             std::initializer_list<UINT>{IDM_NEXTDOFTYPE, IDM_PREVDOFTYPE, ID_DOFTYPE_BASE, ID_DOFTYPE_BASE + 4u})
            EXPECT_EQ(Greyed(ui, uId), c.dofGreyed) << uId;
        // The material items act as a control: they stay enabled under each profile, so the
        // greying is confined to depth of field.
        for (UINT uId : std::initializer_list<UINT>{IDM_NEXTMATERIAL, IDM_PREVMATERIAL, ID_MATERIAL_BASE})
            EXPECT_FALSE(Greyed(ui, uId));
        app.Command(IDM_FILLINSIDE);
        app.Command(IDM_SHOWINFO);
        app.Command(IDM_AUTOEXPOSURE);
        app.Command(IDM_AUTOANIMATE);
        // The menu is entered again so that the check marks reflect the four switches just turned
        // off.
        app.SendMessage(WM_ENTERMENULOOP, 0, 0);
        for (UINT uId : std::initializer_list<UINT>{IDM_AUTOANIMATE, IDM_SHOWINFO, IDM_FILLINSIDE, IDM_AUTOEXPOSURE})
            EXPECT_FALSE(Checked(ui, uId)) << uId;
        EXPECT_EQ(app.Run(), 0);
    }
}

TEST_F(AppCommandsTest, KeyPressesSelectMultisampleToggleTheCreditAndStopTheDemonstration) {
    CKeyedApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    ASSERT_EQ(Start(app, ui), S_OK);
    EXPECT_TRUE(app.IsAutoDemo());
    struct Case {
        WPARAM vk;
        int multisample;
    } cases[] = {{'1', 0}, {'8', 7}, {'9', 7}, {'0', 7}, {'4', 3}};
    // The order matters: '9' and '0' come after '8' and must still read 7, then '4' shows that
    // digits continue to select, giving index 3.
    for (const Case& c : cases) {
        app.Key(c.vk);
        EXPECT_EQ(app.GetMultisample(), c.multisample) << (char)c.vk;
    }
    EXPECT_FALSE(app.IsAutoDemo());
    const bool bCredit = app.IsShowCredit();
    app.Key('S');
    EXPECT_EQ(app.IsShowCredit(), !bCredit);
    // Home centres the focus.
    app.Command(IDM_FOCUSFAR);
    // The focus was moved off centre first, so the 0 below has to come from the key.
    app.Key(VK_HOME);
    EXPECT_FLOAT_EQ(app.Lens().m_fFocusTarget, 0.0f);
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(AppCommandsTest, HeldKeysFollowTheirModifierRules) {
    CKeyedApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    ASSERT_EQ(Start(app, ui), S_OK);
    app.SendMessage(WM_KEYDOWN, 'X', 0);  // stops the focus sweep
    app.RunFrames(2);
    // The flags tell which targets one frame of the keys may move. Left Shift turns Up from
    // exposure to glare level and PageUp from focus to aperture, while Right Shift or Ctrl
    // disables Up. Up wins over Right, and Up with Down cancels out.
    struct Case {
        const char* name;
        std::initializer_list<BYTE> keys;
        bool exposureMoves, autoExposure, glareMoves, focusMoves, apertureMoves;
    } cases[] = {
        {"Up", {DIK_UP}, true, false, false, false, false},
        {"Up with Right Shift", {DIK_UP, DIK_RSHIFT}, false, true, false, false, false},
        {"Up with Ctrl", {DIK_UP, DIK_LCONTROL}, false, true, false, false, false},
        {"Up and Right", {DIK_UP, DIK_RIGHT}, true, false, false, false, false},
        {"Right", {DIK_RIGHT}, false, true, false, false, false},
        {"Left Shift and Up", {DIK_LSHIFT, DIK_UP}, false, true, true, false, false},
        {"PageUp", {DIK_PRIOR}, false, true, false, true, false},
        {"Left Shift and PageUp", {DIK_LSHIFT, DIK_PRIOR}, false, true, false, false, true},
        {"Up and Down", {DIK_UP, DIK_DOWN}, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset targets: automatic exposure, glare level, focus and aperture back to 0.
        app.Hold({DIK_RIGHT, DIK_END});
        app.RunFrames(1);
        // A second frame is needed because Left Shift changes what Right and End reset: without it
        // exposure and focus, with it glare level and aperture.
        app.Hold({DIK_LSHIFT, DIK_RIGHT, DIK_END});
        app.RunFrames(1);
        // This must be a copy. Lens() returns a reference, and a reference here would compare the
        // lens with itself after the frame.
        const CExposureLens before = app.Lens();
        ASSERT_TRUE(before.m_bAutoExposure);
        app.Hold(c.keys);
        app.RunFrames(1);
        const CExposureLens& after = app.Lens();
        // A changed target counts as a move only if automatic exposure has also gone off.
        EXPECT_EQ(after.m_fExposureTarget != before.m_fExposureTarget && !after.m_bAutoExposure, c.exposureMoves);
        EXPECT_EQ(after.m_bAutoExposure, c.autoExposure);
        // Glare level, focus and aperture were reset to 0 above, so any other value means that the
        // keys moved them.
        EXPECT_EQ(after.m_fGlareLevelTarget != 0.0f, c.glareMoves);
        EXPECT_EQ(after.m_fFocusTarget != 0.0f, c.focusMoves);
        EXPECT_EQ(after.m_fApertureTarget != 0.0f, c.apertureMoves);
    }
    // A held key moves its target by 2 stops a second: one frame of the measured step.
    app.Hold({DIK_LSHIFT, DIK_RIGHT, DIK_END});
    app.RunFrames(1);
    app.Hold({DIK_LSHIFT, DIK_PRIOR});
    app.RunFrames(1);
    // The aperture starts from 0, so one frame gives the whole value: a step of 0.05 s would make
    // it 0.1.
    EXPECT_NEAR(app.Lens().m_fApertureTarget, 2.0f * app.GetFrameStep(), 1e-6f);
    // End with Left Shift resets the aperture, not the focus.
    app.Hold({DIK_PRIOR});
    app.RunFrames(1);
    const float fFocus = app.Lens().m_fFocusTarget;
    // A focus of 0 would make the check that it survives the reset meaningless.
    ASSERT_NE(fFocus, 0.0f);
    app.Hold({DIK_LSHIFT, DIK_END});
    app.RunFrames(1);
    EXPECT_EQ(app.Lens().m_fFocusTarget, fFocus);
    EXPECT_EQ(app.Lens().m_fApertureTarget, 0.0f);
    // Releases the keys so that they do not go on moving targets during Run.
    app.Hold({});
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(AppCommandsTest, TheStatusTextFollowsTheSelectionsUntilTheOverlayHasFadedOut) {
    CKeyedApp app;
    CUiHost ui(&app, IDR_MAINMENU, IDR_MAINACCEL);
    ASSERT_EQ(Start(app, ui, "rgba16-only"), S_OK);
    app.Command(ID_GLARETYPE_BASE + 12);
    app.Command(IDM_NEXTMODEL);
    std::string values = app.GetKeyValues().GetString();
    // Searching backwards from position 0 can only match at the start, so this tests a prefix. The
    // glare line shows the index over the last index, 12/12.
    EXPECT_EQ(values.rfind(": 12/12 Cine Camera Vertical Flare\n: Auto ", 0), 0u) << values;
    // Without depth of field the key block has three labelled lines and two empty values.
    EXPECT_EQ(std::string(app.GetKeyLabels()).find("Depth of Field"), std::string::npos);
    EXPECT_EQ(values.substr(values.size() - 2), "\n\n");
    app.Command(ID_GLARETYPE_BASE);
    EXPECT_EQ(std::string(app.GetKeyValues()).rfind(": Disable\n", 0), 0u);
    app.Command(IDM_SHOWINFO);
    // At the 0.05 s step set in Start, 200 frames are 10 s, enough for the fade to reach exactly
    // 0.
    app.RunFrames(200);
    EXPECT_EQ(app.GetInfoAlpha(), 0.0f);
    values = app.GetKeyValues().GetString();
    app.Command(ID_GLARETYPE_BASE + 3);
    // The text was taken after the fade, and selecting glare type 3 must leave it as it was: with
    // the overlay invisible the string no longer follows the selection.
    EXPECT_EQ(std::string(app.GetKeyValues()), values);
    EXPECT_EQ(app.Run(), 0);
}
}  // namespace
