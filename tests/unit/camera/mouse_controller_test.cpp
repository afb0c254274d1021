/*
 * Drives CMouseController with made-up cursor positions, buttons and keys, and checks the action
 * it picks and the movement it reports. The fixture owns the key buffer that the controller reads,
 * and MoveTo() stands for one frame's update. An update turns the client position into window
 * units, takes the difference from the previous position, and eases the chosen action's drag
 * toward a target. State carries over between updates, so tests that loop over cases call Reset()
 * first in each round.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "appbase/mouse_controller.h"
#include "platform/os/keyboard_state.h"

namespace {
constexpr LONG kHeight = 480;

// A controller on a key buffer of the test's, with the cursor already known at (x0, y0).
class MouseControllerTest : public ::testing::Test {
protected:
    // The high bit marks a key as down, as in a DirectInput keyboard state. There is no release
    // helper: a key stays down for later updates until Reset() clears the buffer.
    void Press(BYTE nKey) { m_abKeys[nKey] = 0x80; }
    bool MoveTo(LONG x, LONG y, float fFPS = 60.0f) {
        const POINT pt = {x, y};
        return m_mouse.UpdateFromCursor(&pt, kHeight, fFPS);
    }

    // Declared before m_mouse because members are initialised in declaration order and the
    // controller is constructed on this buffer. The controller works on the array itself, so it
    // sees keys pressed later.
    BYTE m_abKeys[256] = {};
    CMouseController m_mouse{m_abKeys};
};

// The rows fix which button wins when several are held. Left with right turns the model whatever
// the modifier, right without left scales even with the middle button, and left with middle
// translates. A modifier changes the action of the left button alone, and without a button it does
// nothing.
TEST_F(MouseControllerTest, ButtonsAndModifierKeysChooseOneAction) {
    enum Action { NONE, ROTATE_VIEW, TRANSLATE, SCALE, ROTATE_MODEL };
    struct Case {
        bool left, right, middle;
        BYTE key;  // 0: none
        Action action;
    };
    const Case cases[] = {
        {false, false, false, 0, NONE},
        {false, false, false, DIK_LMENU, NONE},
        {true, false, false, 0, ROTATE_VIEW},
        {true, false, false, DIK_LMENU, ROTATE_MODEL},
        {true, false, false, DIK_LCONTROL, SCALE},
        {true, false, false, DIK_LSHIFT, TRANSLATE},
        {true, false, false, DIK_RSHIFT, ROTATE_VIEW},  // only the left modifier keys count
        {true, false, false, DIK_RCONTROL, ROTATE_VIEW},
        {true, true, false, 0, ROTATE_MODEL},
        {true, true, false, DIK_LCONTROL, ROTATE_MODEL},
        {true, true, false, DIK_LSHIFT, ROTATE_MODEL},
        {false, true, false, 0, SCALE},
        {false, true, false, DIK_LCONTROL, SCALE},
        {false, true, false, DIK_LSHIFT, SCALE},
        {false, false, true, 0, TRANSLATE},
        {false, false, true, DIK_LMENU, TRANSLATE},
        {true, false, true, 0, TRANSLATE},
        {false, true, true, 0, SCALE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << c.right << c.middle << " key " << int(c.key));
        // Must come before the key and buttons are set, since it clears them all; without it the
        // modifier of an earlier row would still be down.
        m_mouse.Reset();
        if (c.key) Press(c.key);
        m_mouse.m_bLeft = c.left;
        m_mouse.m_bRight = c.right;
        m_mouse.m_bMiddle = c.middle;
        EXPECT_EQ(MoveTo(100, 100), c.action != NONE);
        EXPECT_EQ(m_mouse.m_bRotateView, c.action == ROTATE_VIEW);
        EXPECT_EQ(m_mouse.m_bTranslate, c.action == TRANSLATE);
        EXPECT_EQ(m_mouse.m_bScale, c.action == SCALE);
        EXPECT_EQ(m_mouse.m_bRotateModel, c.action == ROTATE_MODEL);
    }
}

// Both axes are divided by half the height, 240, and shifted by 1, so x is not centred on the
// width: 640 / 240 - 1 = 5/3. Moving there from x = -1 gives a delta of 8/3.
TEST_F(MouseControllerTest, CursorIsInUnitsOfHalfTheClientHeight) {
    MoveTo(0, 0);
    EXPECT_FLOAT_EQ(m_mouse.m_vCursor.x, -1.0f);
    EXPECT_FLOAT_EQ(m_mouse.m_vCursor.y, -1.0f);
    EXPECT_EQ(m_mouse.m_vCursorPrev.x, CMouseController::NO_CURSOR);
    EXPECT_EQ(m_mouse.m_vDelta.x, 0.0f);  // no previous position: no movement
    MoveTo(640, 240);
    EXPECT_FLOAT_EQ(m_mouse.m_vCursor.x, 5.0f / 3.0f);
    EXPECT_FLOAT_EQ(m_mouse.m_vCursor.y, 0.0f);
    EXPECT_FLOAT_EQ(m_mouse.m_vCursorPrev.x, -1.0f);
    EXPECT_FLOAT_EQ(m_mouse.m_vDelta.x, 8.0f / 3.0f);
    EXPECT_FLOAT_EQ(m_mouse.m_vDelta.y, 1.0f);
    EXPECT_EQ(m_mouse.m_nUpdates, 2);
}

// The target is four times the cursor movement: 48 pixels are 48 / 240 = 0.2 units, which makes
// 0.8. At 60 fps k is 16 / 80 = 0.2, so the first smoothed value is 0.16. The first MoveTo only
// supplies a previous position.
TEST_F(MouseControllerTest, SmoothedDragCoversAFractionOfTheTargetThatDependsOnTheRate) {
    struct Case {
        float fps, k;
    };
    // k = 16 / (r + 20), the rate r being 10 below 10 fps and 60 without a measurement.
    const Case cases[] = {{60.0f, 0.2f}, {5.0f, 16.0f / 30.0f}, {10.0f, 16.0f / 30.0f}, {30.0f, 0.32f},
                          {0.0f, 0.2f},  {-1.0f, 0.2f},         {140.0f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        m_mouse.Reset();
        m_mouse.m_bLeft = true;
        MoveTo(240, 240, c.fps);
        MoveTo(288, 216, c.fps);  // (+0.2, -0.1) window units
        EXPECT_NEAR(m_mouse.m_TargetDrag.vRotateView.x, 0.8f, 1e-6f);
        EXPECT_NEAR(m_mouse.m_TargetDrag.vRotateView.y, -0.4f, 1e-6f);
        EXPECT_NEAR(m_mouse.m_Drag.vRotateView.x, c.k * 0.8f, 1e-6f);
        EXPECT_NEAR(m_mouse.m_Drag.vRotateView.y, c.k * -0.4f, 1e-6f);
        // The other actions' pairs stay at rest.
        EXPECT_EQ(m_mouse.m_Drag.vTranslate.x, 0.0f);
        EXPECT_EQ(m_mouse.m_Drag.vScale.y, 0.0f);
        EXPECT_EQ(m_mouse.m_Drag.vRotateModel.x, 0.0f);

        // Released, the drag dies away by the same fraction each update.
        m_mouse.m_bLeft = false;
        // With the button up and the cursor still, the drag eases toward zero: at 60 fps 0.16
        // becomes 0.8 x 0.16 = 0.128. The return value is false although the drag has not yet died
        // away.
        EXPECT_FALSE(MoveTo(288, 216, c.fps));
        EXPECT_NEAR(m_mouse.m_Drag.vRotateView.x, (1.0f - c.k) * c.k * 0.8f, 1e-6f);
    }
}

TEST_F(MouseControllerTest, DepthTranslationFollowsTheZKeyOnlyWhileTranslating) {
    Press(DIK_Z);
    m_mouse.m_bMiddle = true;
    MoveTo(10, 10);
    EXPECT_TRUE(m_mouse.m_Drag.bTranslateDepth);  // at once, not smoothed
    m_mouse.m_bMiddle = false;
    m_mouse.m_bLeft = true;
    MoveTo(10, 10);
    // Z is still down here, but the left button alone rotates the view, so the flag must drop;
    // left Shift then turns the same button into translation.
    EXPECT_FALSE(m_mouse.m_Drag.bTranslateDepth);
    Press(DIK_LSHIFT);
    MoveTo(10, 10);
    EXPECT_TRUE(m_mouse.m_Drag.bTranslateDepth);
}

TEST_F(MouseControllerTest, NoCursorOrAZeroHeightClientAreaGivesNoMovement) {
    m_mouse.m_bLeft = true;
    MoveTo(100, 100);
    // A minimised window has no height: the position is unknown rather than infinite.
    const POINT pt = {300, 300};
    // The result reports the action held by the button, not whether a position is known, so it
    // stays true.
    EXPECT_TRUE(m_mouse.UpdateFromCursor(&pt, 0, 60.0f));
    EXPECT_EQ(m_mouse.m_vCursor.x, CMouseController::NO_CURSOR);
    EXPECT_EQ(m_mouse.m_vDelta.x, 0.0f);
    EXPECT_EQ(m_mouse.m_vDelta.y, 0.0f);
    EXPECT_TRUE(m_mouse.UpdateFromCursor(nullptr, kHeight, 60.0f));
    // The previous position is unknown, so returning at (300, 300) must not count as a jump of 200
    // / 240 units from (100, 100).
    MoveTo(300, 300);
    EXPECT_EQ(m_mouse.m_vDelta.x, 0.0f);
    EXPECT_TRUE(std::isfinite(m_mouse.m_Drag.vRotateView.x));
    // Without a window there is no cursor at all.
    EXPECT_TRUE(m_mouse.Update(nullptr, 60.0f));
    EXPECT_EQ(m_mouse.m_vCursor.x, CMouseController::NO_CURSOR);
}

TEST_F(MouseControllerTest, ResetClearsButtonsKeysCursorsAndDrags) {
    Press(DIK_LSHIFT);
    Press(DIK_C);
    m_mouse.m_bLeft = m_mouse.m_bRight = m_mouse.m_bMiddle = true;
    MoveTo(0, 0);
    MoveTo(50, 80);
    m_mouse.Reset();
    // Reset() writes through to the caller's buffer and clears the whole of it, ordinary keys such
    // as C as well as the modifiers.
    for (BYTE b : m_abKeys) ASSERT_EQ(b, 0);
    EXPECT_FALSE(m_mouse.m_bLeft || m_mouse.m_bRight || m_mouse.m_bMiddle);
    EXPECT_FALSE(m_mouse.IsActive());
    EXPECT_EQ(m_mouse.m_nUpdates, 0);
    EXPECT_EQ(m_mouse.m_vCursor.x, CMouseController::NO_CURSOR);
    EXPECT_EQ(m_mouse.m_vCursorPrev.y, CMouseController::NO_CURSOR);
    EXPECT_EQ(m_mouse.m_Drag.vRotateModel.x, 0.0f);
    EXPECT_EQ(m_mouse.m_TargetDrag.vRotateModel.y, 0.0f);
    // The first update after a reset has nothing to measure movement from.
    MoveTo(400, 400);
    EXPECT_EQ(m_mouse.m_vDelta.x, 0.0f);
}

// The default constructor is given no key array. Left must then rotate the view, the action it has
// when no modifier is down.
TEST(MouseControllerOwnBuffer, WithoutAKeyBufferNoKeyIsDown) {
    CMouseController mouse;
    mouse.m_bLeft = true;
    const POINT pt = {1, 1};
    EXPECT_TRUE(mouse.UpdateFromCursor(&pt, kHeight, 60.0f));
    EXPECT_TRUE(mouse.m_bRotateView);
}
}  // namespace
