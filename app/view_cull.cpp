/*
 * Takes the corners of a box to clip space one by one and keeps a mask of the planes that no
 * corner so far has been inside.
 */
#include "app/view_cull.h"

bool IsBoxOutsideView(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const D3DXMATRIX& m, float fGuard) {
    // Bit p of `outside` stays set while every corner so far is beyond plane p.
    unsigned outside = 0x1F;
    const float g = 1.0f + fGuard;
    for (int k = 0; k < 8 && outside; ++k) {
        const float x = k & 1 ? hi.x : lo.x, y = k & 2 ? hi.y : lo.y, z = k & 4 ? hi.z : lo.z;
        const float cx = x * m._11 + y * m._21 + z * m._31 + m._41;
        const float cy = x * m._12 + y * m._22 + z * m._32 + m._42;
        const float cz = x * m._13 + y * m._23 + z * m._33 + m._43;
        const float cw = x * m._14 + y * m._24 + z * m._34 + m._44;
        unsigned corner = 0;
        if (cx < -g * cw) corner |= 1;
        if (cx > g * cw) corner |= 2;
        if (cy < -g * cw) corner |= 4;
        if (cy > g * cw) corner |= 8;
        // The near plane lies at z = 0, so only the guard widens it: with fGuard 0.05 and w = 10,
        // z must be below -0.5.
        if (cz < -fGuard * cw) corner |= 16;
        outside &= corner;
    }
    return outside != 0;
}
