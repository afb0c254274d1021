// Rigid transforms (rotation and translation only) in the row-vector convention.
//
// What it is for: turning a camera-to-world frame into a view matrix and back without a general
// 4 x 4 inverse, which would add rounding and break on nothing but a degenerate input.
// What it is not: an inverse of matrices with scaling, shear or projection.
// How it is used: RigidInverse(&matView, &matCamera); the input's last column must be (0, 0, 0, 1).
#pragma once

#include "platform/d3dx/d3dx9_math.h"

// The inverse of a rigid transform: the 3 x 3 part transposed, the translation row t becoming
// -(t . column j of the rotation) for j = 0, 1, 2, the last column (0, 0, 0, 1). pOut may be pM.
D3DXMATRIX* RigidInverse(D3DXMATRIX* pOut, const D3DXMATRIX* pM);

// The rotation part of pM (its 3 x 3 block, translation dropped). pOut may be pM.
D3DXMATRIX* RotationPart(D3DXMATRIX* pOut, const D3DXMATRIX* pM);
