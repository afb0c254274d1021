/*
 * Turns cursor positions sampled once per update, with the button flags and key bytes, into one
 * chosen action and its smoothed drag. UpdateFromCursor takes the movement since the last sample,
 * has ChooseAction pick the action, writes that action's target and moves m_Drag part of the way
 * to it. Buttons and keys must therefore be set before the update. A drag outlives its action and
 * fades over the following updates.
 */
#include "appbase/mouse_controller.h"

#include <cstring>

#include "platform/os/client_cursor.h"
#include "platform/os/keyboard_state.h"

namespace {
const MOUSEDRAG kNoDrag = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, false};

void MoveToward(D3DXVECTOR2* pValue, const D3DXVECTOR2& target, float k) {
    pValue->x += k * (target.x - pValue->x);
    pValue->y += k * (target.y - pValue->y);
}

bool HasPosition(const D3DXVECTOR2& v) { return v.x != CMouseController::NO_CURSOR; }
}  // namespace

float ViewControlRate(float fFPS) {
    if (fFPS <= 0.0f) return 60.0f;
    return fFPS < 10.0f ? 10.0f : fFPS;
}

CMouseController::CMouseController(BYTE* pKeyState) : m_pKeyState(pKeyState), m_pOwnedKeyState(nullptr) {
    // The owned pointer stays null when the caller supplies the buffer, so the destructor frees
    // only what was allocated here. A supplied buffer must stay valid while the controller is in
    // use.
    if (!m_pKeyState) m_pKeyState = m_pOwnedKeyState = new BYTE[256];
    Reset();
}

CMouseController::~CMouseController() { delete[] m_pOwnedKeyState; }

void CMouseController::Reset() {
    m_bLeft = m_bRight = m_bMiddle = false;
    // This clears a supplied buffer too, so held keys read as up until its owner fills it again.
    std::memset(m_pKeyState, 0, 256);
    m_vCursor = m_vCursorPrev = D3DXVECTOR2(NO_CURSOR, NO_CURSOR);
    m_vDelta = D3DXVECTOR2(0.0f, 0.0f);
    m_Drag = m_TargetDrag = kNoDrag;
    m_bRotateView = m_bTranslate = m_bRotateModel = m_bScale = false;
    m_nUpdates = 0;
}

bool CMouseController::Update(HWND hWnd, float fFPS) {
    POINT pt;
    LONG nHeight = 0;
    // The height is read only after the cursor call has set it.
    const bool bCursor = OsGetClientCursor(hWnd, &pt, &nHeight);
    return UpdateFromCursor(bCursor ? &pt : nullptr, nHeight, fFPS);
}

bool CMouseController::UpdateFromCursor(const POINT* pCursor, LONG nClientHeight, float fFPS) {
    ++m_nUpdates;
    const float r = ViewControlRate(fFPS);

    // Both axes in units of the client height, so a unit is as long across as it is down.
    m_vCursorPrev = m_vCursor;
    if (pCursor && nClientHeight > 0) {
        const float h = (float)nClientHeight;
        // At a height of 480, y = 0 gives -1 and y = 480 gives 1, while x = 640 gives 1.67.
        m_vCursor = D3DXVECTOR2(2.0f * (float)pCursor->x / h - 1.0f, 2.0f * (float)pCursor->y / h - 1.0f);
    } else {
        m_vCursor = D3DXVECTOR2(NO_CURSOR, NO_CURSOR);
    }
    // Without both positions, a difference from the marker would be an enormous jump when the
    // cursor appears.
    if (HasPosition(m_vCursor) && HasPosition(m_vCursorPrev))
        m_vDelta = D3DXVECTOR2(m_vCursor.x - m_vCursorPrev.x, m_vCursor.y - m_vCursorPrev.y);
    else
        m_vDelta = D3DXVECTOR2(0.0f, 0.0f);

    ChooseAction();

    const D3DXVECTOR2 vDrag(4.0f * m_vDelta.x, 4.0f * m_vDelta.y);
    // Clearing first sends the drags of actions not chosen back toward zero.
    m_TargetDrag = kNoDrag;
    if (m_bRotateModel) m_TargetDrag.vRotateModel = vDrag;
    if (m_bTranslate) m_TargetDrag.vTranslate = vDrag;
    if (m_bRotateView) m_TargetDrag.vRotateView = vDrag;
    if (m_bScale) m_TargetDrag.vScale = vDrag;
    m_TargetDrag.bTranslateDepth = m_bTranslate && KeyDown(DIK_Z);

    // The share of the remaining gap closed per update: 16 / 80 = 0.2 at 60 fps, and 16 / 30 =
    // 0.53 at the 10 fps floor, so a step cannot overshoot its target.
    const float k = 16.0f / (r + 20.0f);
    MoveToward(&m_Drag.vRotateModel, m_TargetDrag.vRotateModel, k);
    MoveToward(&m_Drag.vTranslate, m_TargetDrag.vTranslate, k);
    MoveToward(&m_Drag.vRotateView, m_TargetDrag.vRotateView, k);
    MoveToward(&m_Drag.vScale, m_TargetDrag.vScale, k);
    m_Drag.bTranslateDepth = m_TargetDrag.bTranslateDepth;

    return IsActive();
}

// First match wins, so two buttons together outrank any modifier key.
void CMouseController::ChooseAction() {
    m_bRotateView = m_bTranslate = m_bRotateModel = m_bScale = false;
    if ((m_bLeft && m_bRight) || (m_bLeft && KeyDown(DIK_LMENU)))
        m_bRotateModel = true;
    else if (m_bRight || (m_bLeft && KeyDown(DIK_LCONTROL)))
        m_bScale = true;
    else if (m_bMiddle || (m_bLeft && KeyDown(DIK_LSHIFT)))
        m_bTranslate = true;
    else if (m_bLeft)
        m_bRotateView = true;
}
