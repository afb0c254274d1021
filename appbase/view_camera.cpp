/*
 * Derives the view from orbit angles, target, zoom and model matrix, and blends the previous state
 * with the current one for sub-frames. Update computes the distance, matrices and quaternions that
 * the sub-frame queries later read. Rotations are blended as quaternions and then turned back into
 * matrices, so the result stays a pure rotation.
 */
#include "appbase/view_camera.h"

#include <cmath>

#include "appbase/rigid_transform.h"

CViewCamera::CViewCamera()
    : VIEWCAMERASTATE{},
      m_Prev{},
      m_fBaseDistance(1.0f),
      m_fDefaultDistance(1.0f),
      m_fFov(D3DX_PI / 4.0f),
      m_fFovFactor(1.0f),
      m_matView{},
      m_afPhase{},
      m_afWander{},
      m_nUpdates(0) {
    Reset(1.0f, D3DX_PI / 4.0f);
}

void CViewCamera::Reset(float fDefaultDistance, float fFov) {
    m_nUpdates = 0;
    if (fDefaultDistance > 0.0f) m_fDefaultDistance = fDefaultDistance;
    if (fFov > 0.0f) m_fFov = fFov;
    m_fBaseDistance = m_fDefaultDistance;
    m_fYaw = m_fPitch = m_fRoll = 0.0f;
    m_vTarget = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_fZoom = 1.0f;
    // The animation starts at mid pitch, nearest distance and mid zoom.
    m_afPhase[0] = 0.0f;
    m_afPhase[1] = D3DX_PI;
    m_afPhase[2] = D3DX_PI / 2.0f;
    m_afWander[0] = m_afWander[1] = m_afWander[2] = 0.0f;
    // This is 1 for a field of view of pi / 4 and grows with a wider one; TranslateTarget scales
    // its movement by it.
    m_fFovFactor = std::tan(m_fFov / 2.0f) / std::tan(D3DX_PI / 8.0f);
    D3DXMatrixRotationY(&m_matModel, D3DX_PI);
    Update();
    // Saved after Update, so both states agree and sub-frame queries show no motion across a
    // reset.
    SavePrevious();
}

void CViewCamera::Update() {
    // A larger zoom widens the field and brings the eye nearer by the same factor, so distance
    // times half-angle tangent stays constant. Base distance 10 at zoom 2 gives 5.
    m_fDistance = m_fBaseDistance / m_fZoom;
    D3DXMATRIX matOrbit;
    D3DXMatrixRotationYawPitchRoll(&matOrbit, m_fYaw, m_fPitch, m_fRoll);
    const D3DXVECTOR3 vZ(0.0f, 0.0f, 1.0f), vY(0.0f, 1.0f, 0.0f);
    D3DXVECTOR3 vForward, vUp;
    D3DXVec3TransformCoord(&vForward, &vZ, &matOrbit);
    D3DXVec3TransformCoord(&vUp, &vY, &matOrbit);
    // vForward leads from the target to the eye, so the camera looks along its negative.
    const D3DXVECTOR3 vEye = m_vTarget + vForward * m_fDistance;
    D3DXMatrixLookAtLH(&m_matView, &vEye, &m_vTarget, &vUp);
    RigidInverse(&m_matCamera, &m_matView);
    D3DXQuaternionRotationMatrix(&m_qModel, &m_matModel);
    D3DXQuaternionRotationMatrix(&m_qCamera, &m_matCamera);
}

// Distance and zoom are scales: they are interpolated geometrically.
float CViewCamera::DistanceAt(float w) const {
    // From 2 to 8, w = 0.5 gives 2 * 4^0.5 = 4, not 5. Both distances must be above zero.
    return m_Prev.m_fDistance * std::pow(m_fDistance / m_Prev.m_fDistance, w);
}

float CViewCamera::ZoomAt(float w) const { return m_Prev.m_fZoom * std::pow(m_fZoom / m_Prev.m_fZoom, w); }

float CViewCamera::FovAt(float w) const { return 2.0f * std::atan(std::tan(m_fFov / 2.0f) * ZoomAt(w)); }

D3DXMATRIX CViewCamera::ModelRotationAt(float w) const {
    D3DXQUATERNION q;
    D3DXQuaternionSlerp(&q, &m_Prev.m_qModel, &m_qModel, w);
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

D3DXMATRIX CViewCamera::CameraFrameAt(float w) const {
    D3DXQUATERNION q;
    D3DXQuaternionSlerp(&q, &m_Prev.m_qCamera, &m_qCamera, w);
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    // The eye sits the interpolated distance behind the interpolated target, along the view axis.
    const D3DXVECTOR3 vTarget = m_Prev.m_vTarget + (m_vTarget - m_Prev.m_vTarget) * w;
    // With row vectors, the third row is the camera's z axis in world space.
    const D3DXVECTOR3 vAxis(m._31, m._32, m._33);
    const D3DXVECTOR3 vEye = vTarget - vAxis * DistanceAt(w);
    m._41 = vEye.x;
    m._42 = vEye.y;
    m._43 = vEye.z;
    return m;
}
