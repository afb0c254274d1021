// Test support: the Direct3D cube-face directions, written out independently of the program's
// own cube code so that tests can check it.
#pragma once

#include "platform/d3d/d3d9.h"
#include "platform/d3dx/d3dx9_math.h"

// The direction through face coordinates s (right) and t (down), each in [-1, 1], of a face
// (D3DCUBEMAP_FACE_POSITIVE_X ... NEGATIVE_Z); not normalised.
inline D3DXVECTOR3 FaceDirection(UINT face, float s, float t) {
    switch (face) {
        case D3DCUBEMAP_FACE_POSITIVE_X: return {1, -t, -s};
        case D3DCUBEMAP_FACE_NEGATIVE_X: return {-1, -t, s};
        case D3DCUBEMAP_FACE_POSITIVE_Y: return {s, 1, t};
        case D3DCUBEMAP_FACE_NEGATIVE_Y: return {s, -1, -t};
        case D3DCUBEMAP_FACE_POSITIVE_Z: return {s, -t, 1};
        default: return {-s, -t, -1};
    }
}
