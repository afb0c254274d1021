// CMouseController: mouse buttons, modifier keys and cursor movement as four smoothed drags.
//
// What it is for: the view control. Each frame it picks at most one action from the buttons and
// keys held ("Rotate View" left; "Translate" middle or Shift + left; "Scale/FOV" right or
// Ctrl + left; "Rotate Model" left + right or Alt + left), turns the cursor movement into that
// action's target drag and moves a smoothed copy toward the targets, which the camera reads.
// What it is not: the camera (CViewCamera applies the drags) or a message handler (the owner
// sets m_bLeft, m_bRight and m_bMiddle from the button messages).
// How it is used: CMouseController mouse(abKeyState); per frame mouse.Update(hWnd, fps), then
// CViewCamera::MouseStep(mouse.m_Drag). Reset() when the view is reset or timing is disturbed.
#pragma once

#include "platform/d3d/d3d9_types.h"
#include "platform/d3dx/d3dx9_math.h"

// One set of drag values: the four pairs, in window units, and the depth flag of the translation.
struct MOUSEDRAG {
    D3DXVECTOR2 vRotateModel;
    D3DXVECTOR2 vTranslate;
    D3DXVECTOR2 vRotateView;
    D3DXVECTOR2 vScale;
    bool bTranslateDepth;
};

class CMouseController {
public:
    // The marker of a cursor position not yet known.
    static constexpr float NO_CURSOR = -3.4028235e38f;

    // pKeyState: 256 bytes of DirectInput key state read by every update (high bit = down); null
    // gives the controller a cleared buffer of its own.
    explicit CMouseController(BYTE* pKeyState = nullptr);
    ~CMouseController();
    CMouseController(const CMouseController&) = delete;
    CMouseController& operator=(const CMouseController&) = delete;

    // One frame with the cursor of hWnd's client area (none without a window). True when an
    // action is active.
    bool Update(HWND hWnd, float fFPS);
    // The same with the cursor given: pCursor in client pixels (null: none) and the client height.
    // A client area without height (a minimised window) has no cursor position either.
    bool UpdateFromCursor(const POINT* pCursor, LONG nClientHeight, float fFPS);
    // Buttons up, key state cleared, no cursor positions, drags and actions cleared.
    void Reset();

    bool IsActive() const { return m_bRotateView || m_bTranslate || m_bRotateModel || m_bScale; }

    int m_nUpdates;
    MOUSEDRAG m_Drag;        // smoothed, read by the camera
    MOUSEDRAG m_TargetDrag;  // what m_Drag moves toward
    BYTE* m_pKeyState;
    bool m_bLeft, m_bRight, m_bMiddle;
    D3DXVECTOR2 m_vCursor, m_vCursorPrev;
    D3DXVECTOR2 m_vDelta;
    bool m_bRotateView, m_bTranslate, m_bRotateModel, m_bScale;

private:
    bool KeyDown(BYTE nKey) const { return (m_pKeyState[nKey] & 0x80) != 0; }
    void ChooseAction();

    BYTE* m_pOwnedKeyState;
};

// The update rate the view control assumes for a measured frame rate: fps from 10 on, 10 below
// that, 60 when there is no measurement (fps <= 0).
float ViewControlRate(float fFPS);
