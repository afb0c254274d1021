// View culling of the planet demonstration's satellites.
//
// What it is for: most satellites are outside the view at any moment, and each draw transforms
// the whole model mesh on the processor side of the device; a box test on the processor skips
// the draws that cannot put a single pixel into the frame.
// What it is not: an exact visibility test. It only answers "wholly outside one side of the
// view volume, with a guard band to spare", so everything it culls is certainly invisible and
// the pictures do not change.
// How it is used: IsBoxOutsideView(box min, box max, object-to-clip matrix, guard) before a draw.
#pragma once

#include "platform/d3dx/d3dx9_math.h"

// The fraction of the view's half-width (and of w in front of the near plane) by which the view
// volume is widened: far more than the rounding of the device's own transform.
constexpr float VIEW_CULL_GUARD = 0.05f;

// True when all eight corners of the box lo .. hi, taken to clip space by matObjectToClip (row
// vectors), lie beyond the same plane of the view volume -w <= x, y <= w, 0 <= z widened by
// fGuard. Each plane is a linear function of the homogeneous corner, so the whole box (and what
// it bounds) is then beyond it too, whatever the signs of w. The far plane is not tested: the
// scene puts it a thousand camera distances away.
bool IsBoxOutsideView(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const D3DXMATRIX& matObjectToClip, float fGuard);
