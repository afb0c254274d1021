// CViewCamera's two per-frame steps: the mouse step and the automatic animation.
#include <algorithm>
#include <cmath>

#include "appbase/rigid_transform.h"
#include "appbase/view_camera.h"

namespace {
constexpr float kTwoPi = 2.0f * D3DX_PI;
constexpr float kHalfPi = D3DX_PI / 2.0f;
// Target movement per unit of translate drag, relative to the base distance.
constexpr float kTranslationFactor = 0.104f;

// Whole turns off an angle once it passes the limit; negative angles are left as they are.
float ReduceAbove(float fAngle, float fLimit, float fTurn) {
    return fAngle > fLimit ? std::fmod(fAngle, fTurn) : fAngle;
}

float LogBase(float fBase, float x) { return std::log(x) / std::log(fBase); }

D3DXVECTOR3 TransformNormal(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}
}  // namespace

void CViewCamera::MouseStep(const MOUSEDRAG& drag) {
    const float s = m_Param.fSensitivity;
    SavePrevious();

    m_fYaw = ReduceAbove(m_fYaw + s * drag.vRotateView.x * m_Param.fOrbitRate, kTwoPi, kTwoPi);
    m_fPitch = std::clamp(m_fPitch - s * drag.vRotateView.y * m_Param.fOrbitRate, -kHalfPi, kHalfPi);
    m_fRoll = 0.0f;

    RotateModel(drag.vRotateModel, s);
    TranslateTarget(drag, s);

    m_fBaseDistance *= std::pow(2.0f, -m_Param.fDollyRate * drag.vScale.y * s);
    m_fBaseDistance = std::clamp(m_fBaseDistance, MIN_BASE_DISTANCE, MAX_BASE_DISTANCE);
    m_fZoom *= std::pow(2.0f, -m_Param.fZoomRate * drag.vScale.x * s);
    m_fZoom = std::clamp(m_fZoom, MIN_ZOOM, MAX_ZOOM);

    ResumePhases();
    Update();

    if (++m_nUpdates >= ORTHONORMALISE_STEPS) {
        OrthonormaliseModel();
        m_nUpdates = 0;
    }
}

// The drag turns the model about a screen-space axis at right angles to the drag.
void CViewCamera::RotateModel(const D3DXVECTOR2& vDrag, float fScale) {
    const float fAngle = std::sqrt(vDrag.x * vDrag.x + vDrag.y * vDrag.y) * m_Param.fTrackballRate * fScale;
    if (fAngle == 0.0f) return;
    D3DXMATRIX matCameraRotation, matModelInverse;
    RotationPart(&matCameraRotation, &m_matCamera);
    RotationPart(&matModelInverse, &m_matModel);
    RigidInverse(&matModelInverse, &matModelInverse);
    const D3DXVECTOR3 vViewAxis(-vDrag.y, -vDrag.x, 0.0f);
    const D3DXVECTOR3 vAxis = TransformNormal(TransformNormal(vViewAxis, matCameraRotation), matModelInverse);
    D3DXMATRIX matTurn;
    D3DXMatrixRotationAxis(&matTurn, &vAxis, fAngle);
    m_matModel = matTurn * m_matModel;
}

// In the ground plane with the depth flag, else in the screen plane.
void CViewCamera::TranslateTarget(const MOUSEDRAG& drag, float fScale) {
    D3DXVECTOR3 v;
    if (drag.bTranslateDepth) {
        D3DXMATRIX matYaw;
        D3DXMatrixRotationY(&matYaw, m_fYaw);
        v = TransformNormal(D3DXVECTOR3(-drag.vTranslate.x, 0.0f, drag.vTranslate.y), matYaw);
    } else {
        D3DXMATRIX matCameraRotation;
        RotationPart(&matCameraRotation, &m_matCamera);
        v = TransformNormal(D3DXVECTOR3(drag.vTranslate.x, -drag.vTranslate.y, 0.0f), matCameraRotation);
    }
    m_vTarget -= v * (m_fBaseDistance * m_fFovFactor * kTranslationFactor * fScale);
}

// Phases from which the animation reproduces the present view; on every other step the
// other angle with the same sine, so the resumed swing may start either way.
void CViewCamera::ResumePhases() {
    const float afSine[3] = {
        m_fPitch / m_Param.fPitchAmplitude,
        LogBase(m_Param.fDistanceSwingBase, m_fBaseDistance / m_fDefaultDistance) / m_Param.fDistanceSwingExponent,
        LogBase(m_Param.fZoomSwingBase, m_fZoom) / m_Param.fZoomSwingExponent,
    };
    for (int i = 0; i < 3; ++i) {
        const float fSine = std::clamp(afSine[i], -1.0f, 1.0f);
        const float fAngle = std::asin(fSine);
        m_afPhase[i] = (m_nUpdates % 2 == 0) ? fAngle : std::atan2(fSine, -std::cos(fAngle));
    }
}

// Rounding in the repeated products slowly skews the model matrix; rebuild its rows from z.
void CViewCamera::OrthonormaliseModel() {
    D3DXVECTOR3 vX(m_matModel._11, m_matModel._12, m_matModel._13);
    D3DXVECTOR3 vY(m_matModel._21, m_matModel._22, m_matModel._23);
    D3DXVECTOR3 vZ(m_matModel._31, m_matModel._32, m_matModel._33);
    D3DXVECTOR3 vCross;
    D3DXVec3Normalize(&vZ, &vZ);
    D3DXVec3Normalize(&vX, D3DXVec3Cross(&vCross, &vY, &vZ));
    // From the new x, so that all three rows end at right angles.
    D3DXVec3Normalize(&vY, D3DXVec3Cross(&vCross, &vZ, &vX));
    m_matModel._11 = vX.x, m_matModel._12 = vX.y, m_matModel._13 = vX.z;
    m_matModel._21 = vY.x, m_matModel._22 = vY.y, m_matModel._23 = vY.z;
    m_matModel._31 = vZ.x, m_matModel._32 = vZ.y, m_matModel._33 = vZ.z;
}

void CViewCamera::AutoStep(float fFPS) {
    const float t = 1.0f / ViewControlRate(fFPS);
    const float v = m_Param.fAnimationSpeed;
    SavePrevious();

    m_afPhase[0] = ReduceAbove(m_afPhase[0] + v * m_Param.fPitchPhaseRate * t, kTwoPi, kTwoPi);
    const float fPitchSine = std::sin(m_afPhase[0]);
    m_fPitch += (m_Param.fPitchAmplitude * fPitchSine - m_fPitch) * t;
    // Faster round the model while high or low.
    m_fYaw += (1.0f + fPitchSine * fPitchSine) * v * m_Param.fYawRate * t;
    m_fYaw = ReduceAbove(m_fYaw, kTwoPi, kTwoPi);

    m_afPhase[1] = ReduceAbove(m_afPhase[1] + v * m_Param.fDistancePhaseRate * t, kTwoPi, kTwoPi);
    const float fDistance = m_fDefaultDistance * std::pow(m_Param.fDistanceSwingBase,
                                                          m_Param.fDistanceSwingExponent * std::sin(m_afPhase[1]));
    m_fBaseDistance += (fDistance - m_fBaseDistance) * 1.5f * t;

    m_afPhase[2] = ReduceAbove(m_afPhase[2] + v * m_Param.fZoomPhaseRate * t, kTwoPi, kTwoPi);
    const float fZoom = std::pow(m_Param.fZoomSwingBase, m_Param.fZoomSwingExponent * std::sin(m_afPhase[2]));
    m_fZoom += (fZoom - m_fZoom) * t;

    Wander(t);
    Update();
}

// The target drifts on a slow closed curve in camera space; the third phase runs over two turns,
// the depth swinging forward on the first and backward on the second.
void CViewCamera::Wander(float t) {
    const float k4Pi = 2.0f * kTwoPi;
    for (int i = 0; i < 3; ++i) {
        m_afWander[i] += m_Param.afWanderRate[i] * t;
        if (m_afWander[i] >= k4Pi) m_afWander[i] -= k4Pi;
    }
    const float fDepth = 2.0f * (0.5f - 0.5f * std::cos(m_afWander[2]));
    D3DXVECTOR3 vPoint(-std::cos(m_afWander[0]), std::sin(m_afWander[1]), m_afWander[2] < kTwoPi ? fDepth : -fDepth);
    vPoint *= m_Param.fWanderScale * m_fDefaultDistance * 0.05f;
    D3DXMATRIX matCameraRotation;
    RotationPart(&matCameraRotation, &m_matCamera);
    vPoint = TransformNormal(vPoint, matCameraRotation);
    m_vTarget += (vPoint - m_vTarget) * (1.5f * t);
}
