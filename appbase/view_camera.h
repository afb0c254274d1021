// CViewCamera: the orbit camera around a target point, the model's own orientation, and the
// previous frame's copy of both for sub-frames between the two frames.
//
// What it is for: one frame of view control per frame — MouseStep applies the mouse
// controller's smoothed drags (orbit, trackball, translation, dolly, zoom), AutoStep moves the
// view along slow periodic curves — and the interpolated camera and model at a sub-frame weight
// w between 0 (previous frame) and 1 (current frame), for motion blur.
// What it is not: input handling (CMouseController) or a projection (the application builds it
// from FovAt and DistanceAt).
// How it is used: per frame exactly one of MouseStep(mouse.m_Drag) and AutoStep(fps); both first
// copy the current state into m_Prev. Renderers read DistanceAt, FovAt, ModelRotationAt and
// CameraFrameAt. Whoever changes a member of the state directly calls Update() afterwards.
#pragma once

#include "appbase/mouse_controller.h"
#include "platform/d3dx/d3dx9_math.h"

// The tunable rates of the view control and of the automatic animation.
struct VIEWCAMERAPARAM {
    float fSensitivity = 1.0f;      // multiplies every mouse-driven change
    float fOrbitRate = 0.6981317f;  // radians of yaw/pitch per unit of rotate-view drag
    float fTrackballRate = 0.6981317f;
    float fDollyRate = 0.5f;  // base distance x 2^(-rate x scale y)
    float fZoomRate = 0.4f;   // zoom x 2^(-rate x scale x)
    float fAnimationSpeed = 1.25f;
    float fPitchAmplitude = 0.7853982f;
    float fDistanceSwingExponent = 1.0f;
    float fZoomSwingExponent = 1.0f;
    float fDistanceSwingBase = 1.35f;
    float fZoomSwingBase = 1.5f;
    float fPitchPhaseRate = 0.3316126f;  // radians per second before the speed factor
    float fYawRate = 0.3193952f;
    float fDistancePhaseRate = 0.0890118f;
    float fZoomPhaseRate = 0.2268928f;
    float fWanderScale = 1.0f;
    float afWanderRate[3] = {0.19198622f, 0.09599311f, 0.30194196f};  // radians per second
};

// What the camera holds for each frame, current and previous.
struct VIEWCAMERASTATE {
    float m_fZoom;                    // factor on the tangent of the half field of view; 0.2 ... 5
    float m_fDistance;                // eye to target: m_fBaseDistance / m_fZoom
    float m_fYaw, m_fPitch, m_fRoll;  // orbit; pitch within [-pi/2, pi/2], roll 0
    D3DXVECTOR3 m_vTarget;
    D3DXMATRIX m_matModel;   // orientation of the model
    D3DXMATRIX m_matCamera;  // camera to world (inverse of m_matView)
    D3DXQUATERNION m_qModel, m_qCamera;
};

class CViewCamera : public VIEWCAMERASTATE {
public:
    static constexpr float MIN_ZOOM = 0.2f, MAX_ZOOM = 5.0f;
    static constexpr float MIN_BASE_DISTANCE = 0.0001f, MAX_BASE_DISTANCE = 1000000.0f;
    // Mouse steps between two re-orthonormalisations of the model matrix.
    static constexpr int ORTHONORMALISE_STEPS = 100;

    CViewCamera();

    // Back to the start view; a distance or field of view not above 0 keeps the current one.
    void Reset(float fDefaultDistance, float fFov);
    // The distance, the matrices and the quaternions from the orbit values and the model matrix.
    void Update();
    void MouseStep(const MOUSEDRAG& drag);
    void AutoStep(float fFPS);

    // Sub-frame queries, w from 0 (previous frame) to 1 (current frame).
    float DistanceAt(float w) const;
    float ZoomAt(float w) const;
    float FovAt(float w) const;  // vertical field of view
    D3DXMATRIX ModelRotationAt(float w) const;
    D3DXMATRIX CameraFrameAt(float w) const;  // camera to world

    VIEWCAMERASTATE m_Prev;
    float m_fBaseDistance;     // distance at zoom 1
    float m_fDefaultDistance;  // what Reset returns to
    float m_fFov;              // vertical field of view at zoom 1
    float m_fFovFactor;        // tan(m_fFov / 2) / tan(pi / 8)
    D3DXMATRIX m_matView;
    float m_afPhase[3];   // animation phases of pitch, distance and zoom
    float m_afWander[3];  // animation phases of the target's wander
    int m_nUpdates;       // mouse steps since the model matrix was re-orthonormalised
    VIEWCAMERAPARAM m_Param;

private:
    void SavePrevious() { m_Prev = static_cast<const VIEWCAMERASTATE&>(*this); }
    void RotateModel(const D3DXVECTOR2& vDrag, float fScale);
    void TranslateTarget(const MOUSEDRAG& drag, float fScale);
    void ResumePhases();
    void OrthonormaliseModel();
    void Wander(float t);
};
