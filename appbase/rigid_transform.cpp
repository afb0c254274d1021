/*
 * Inverts a rigid matrix by transposing its rotation and turning the translation back through it,
 * and extracts a bare rotation.
 */
#include "appbase/rigid_transform.h"

D3DXMATRIX* RigidInverse(D3DXMATRIX* pOut, const D3DXMATRIX* pM) {
    // Copied because pOut may be pM, and writing the transpose would overwrite elements still to
    // be read.
    const D3DXMATRIX m = *pM;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) pOut->m[r][c] = m.m[c][r];
        pOut->m[r][3] = 0.0f;
    }
    for (int j = 0; j < 3; ++j)
        pOut->m[3][j] = -(m.m[3][0] * m.m[j][0] + m.m[3][1] * m.m[j][1] + m.m[3][2] * m.m[j][2]);
    pOut->m[3][3] = 1.0f;
    return pOut;
}

D3DXMATRIX* RotationPart(D3DXMATRIX* pOut, const D3DXMATRIX* pM) {
    const D3DXMATRIX m = *pM;
    D3DXMatrixIdentity(pOut);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) pOut->m[r][c] = m.m[r][c];
    return pOut;
}
