/*
 * Computes the decal and sky matrices from their arguments alone, with no device or stored state.
 */
#include "app/scene_matrices.h"

#include <algorithm>

D3DXMATRIX ComputeDecalTransform(const D3DXVECTOR3& vModelTranslation, float fModelScale) {
    D3DXMATRIX translation, scaling, rotation, centre;
    D3DXMatrixTranslation(&translation, vModelTranslation.x, vModelTranslation.y, vModelTranslation.z);
    const float s = 1.2f * fModelScale;
    D3DXMatrixScaling(&scaling, s, s, s);
    D3DXMatrixRotationYawPitchRoll(&rotation, 0.5235988f, 0.3490659f, 0.8726646f);
    D3DXMatrixTranslation(&centre, 0.5f, 0.5f, 0.5f);
    return translation * scaling * rotation * centre;
}

D3DXMATRIX ComputeSkyWorld(float fCameraDistance, float fModelRadius) {
    // At distance 3 and radius 1 the distance term wins and s is 0.4 x 3072 = 1228.8; the radius
    // term takes over once the distance falls below radius / 512.
    const float s = 0.4f * std::max(1024.0f * fCameraDistance, 2.0f * fModelRadius);
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, s, s, s);
    return m;
}

D3DXMATRIX ComputeSkyView(const D3DXMATRIX& view) {
    D3DXMATRIX v = view;
    v(3, 0) = v(3, 1) = v(3, 2) = 0.0f;
    return v;
}
