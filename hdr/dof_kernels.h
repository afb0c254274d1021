// Depth-of-field kernels: the iris shapes as sample offsets, and the passes of each type.
//
// What it is for: the arithmetic of CTexUtil::DepthOfField without a device - the pentagon and
// hexagon point tables (made once per process), the turn by the lens parameter, the blurScale
// constant, and for each depth-of-field type the list of passes (program, textures, centre
// weight, offsets) that CTexUtil::DepthOfField draws in order.
// What it is not: the drawing (hdr/tex_util_dof.cpp) or the gather programs
// (hdr/dof_gather_shaders.h).
// How it is used:
//   DOFPLAN plan;
//   if (DofMakePlan(nType, fAngle, &plan))
//       for (UINT i = 0; i < plan.nPasses; ++i) { const DOFPASS& pass = plan.aPass[i]; ... }
//   c0 = DofBlurScale(fBlurScale, fAspect, u, v, pass.fCentreWeight), c1.. = pass.avOffset.
#pragma once

#include "platform/d3d/d3d9_types.h"
#include "platform/d3dx/d3dx9_math.h"

// The type values the application hands to CTexUtil::DepthOfField.
constexpr UINT DOFTYPE_DISABLE = 0;
constexpr UINT DOFTYPE_SQUARE81 = 2;
constexpr UINT DOFTYPE_PENTAGON16 = 3;
constexpr UINT DOFTYPE_HEXAGON37 = 4;
constexpr UINT DOFTYPE_HEXAGON141 = 5;

constexpr UINT DOF_MAX_PASSES = 3;
constexpr UINT DOF_MAX_OFFSETS = 8;
constexpr UINT DOF_PENTAGON_POINTS = 15;  // inner i0..i4, outer o0..o4, edge midpoints m0..m4
constexpr UINT DOF_HEXAGON_POINTS = 6;

// The program a pass binds (members of TEXSHADERSET).
enum DOFPROGRAM {
    DOFPROGRAM_GATHER6,
    DOFPROGRAM_GATHER7,
    DOFPROGRAM_GATHER8,
    DOFPROGRAM_GATHER8RING,
    DOFPROGRAM_AVERAGE,  // m_pT0T1madRGBA with weights (0.5, 0.5) and offset 0
};

// Which of DepthOfField's textures a pass reads or writes.
enum DOFTEXTURE {
    DOFTEXTURE_NONE,  // as a source: stage 0 keeps what the previous pass read
    DOFTEXTURE_SOURCE,
    DOFTEXTURE_WORK1,
    DOFTEXTURE_WORK2,
    DOFTEXTURE_DEST,
};

struct DOFPASS {
    DOFPROGRAM program;
    DOFTEXTURE source0;  // stage 0
    DOFTEXTURE source1;  // stage 1 (the average only)
    DOFTEXTURE target;
    float fCentreWeight;  // blurScale.w
    UINT nOffsets;
    D3DXVECTOR4 avOffset[DOF_MAX_OFFSETS];  // (x, y, 0, 0), turned by the lens parameter
};

struct DOFPLAN {
    UINT nPasses;
    DOFPASS aPass[DOF_MAX_PASSES];
};

// (x cos a - y sin a, x sin a + y cos a).
D3DXVECTOR2 DofRotate(const D3DXVECTOR2& p, float fAngle);

// Process-wide tables, computed on first use, before any turn.
const D3DXVECTOR2* DofPentagonPoints();  // DOF_PENTAGON_POINTS
const D3DXVECTOR2* DofHexagonPoints();   // DOF_HEXAGON_POINTS: (-sin 60k deg, cos 60k deg)

// The passes of a type at lens angle fAngle. False (plan emptied) for types that draw nothing:
// 0, 1 and above 5.
bool DofMakePlan(UINT nType, float fAngle, DOFPLAN* pPlan);

// The gather programs' c0: (s u / aspect, s v, 0, w). fU, fV are the used part of the textures
// (requested / allocated size): the blur radius is measured in heights of the picture and the
// aspect keeps the iris round in pixels also when the textures are padded. An aspect of 0 or
// less falls back to nWidth / nHeight, the picture's own shape.
D3DXVECTOR4 DofBlurScale(float fBlurScale, float fAspect, UINT nWidth, UINT nHeight, float fU, float fV, float fW);
