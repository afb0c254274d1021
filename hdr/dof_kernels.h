// Depth-of-field kernels: the iris shapes as sample offsets, and the passes of each type.
//
// What it is for: the arithmetic of CTexUtil::DepthOfField without a device - the pentagon and
// hexagon point tables (made once per process), the turn by the lens parameter, the blurScale
// constant, and for each depth-of-field type the list of passes (program, textures, centre
// weight, offsets) that CTexUtil::DepthOfField draws in order.
// Why every blur stays a filled iris: the taps of the first pass (both gathers of the pentagon)
// lie a fixed fraction of the radius apart, so at large radii they would pick single texels
// hundreds of pixels apart and a bright point would become a lattice of copies. Those passes
// read a pre-filtered mip chain of the source instead, at the level whose texel is as large as
// their tap spacing (DofLodScale), so each tap already covers the gap to the next; the later
// passes spread a filled shape, whose width covers their own spacing. The blur amount is bounded
// per type (DofAmountBound) so that the iris never grows past DOF_MAX_IRIS_RADIUS of the
// picture height, where it would fill the screen and its shape could no longer be seen.
// What it is not: the drawing (hdr/tex_util_dof.cpp) or the gather programs
// (hdr/dof_gather_shaders.h).
// How it is used:
//   DOFPLAN plan;
//   if (DofMakePlan(nType, fAngle, &plan))
//       for (UINT i = 0; i < plan.nPasses; ++i) { const DOFPASS& pass = plan.aPass[i]; ... }
//   c0 = DofBlurScale(fBlurScale, fAspect, W, H, u, v, DofAmountBound(plan, fBlurScale), pass.fCentreWeight),
//   c1.. = pass.avOffset, c[DOF_LOD_REGISTER].x = DofLodScale(pass, fBlurScale, H).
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
// The gathers' register after the largest offset array: x = the mip level scale of the pass.
constexpr UINT DOF_LOD_REGISTER = 1 + DOF_MAX_OFFSETS;
// The offsets of the second gather of a pair drawn in one pass (c1.. hold the first's).
constexpr UINT DOF_SECOND_OFFSET_REGISTER = DOF_LOD_REGISTER + 1;
// The largest iris, from its centre to its farthest corner, in heights of the picture.
constexpr float DOF_MAX_IRIS_RADIUS = 0.2f;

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
    // Reads the source's pre-filtered mip chain at the level of the tap spacing fSpacing (in
    // units of the blur radius); other passes read level 0 of their source.
    bool bPrefiltered;
    float fSpacing;
    UINT nOffsets;
    D3DXVECTOR4 avOffset[DOF_MAX_OFFSETS];  // (x, y, 0, 0), turned by the lens parameter
};

struct DOFPLAN {
    float fIrisRadius;  // the iris's farthest corner in units of the blur radius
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

// The gather programs' c0: (s u / aspect, s v, bound, w). fU, fV are the used part of the
// textures (requested / allocated size): the blur radius is measured in heights of the picture
// and the aspect keeps the iris round in pixels also when the textures are padded. An aspect of
// 0 or less falls back to nWidth / nHeight, the picture's own shape. The gathers clamp every
// blur amount they read to [-bound, bound].
D3DXVECTOR4 DofBlurScale(float fBlurScale, float fAspect, UINT nWidth, UINT nHeight, float fU, float fV, float fBound,
                         float fW);

// The largest |blur amount| the plan draws at blur scale fBlurScale: its iris then reaches
// DOF_MAX_IRIS_RADIUS of the picture height (0 for a blur scale of 0 or less: nothing blurs).
float DofAmountBound(const DOFPLAN& plan, float fBlurScale);

// The mip level scale of a pass: a pixel of blur amount b reads level log2(max(|b| x scale, 1)),
// whose texels are as wide as its taps lie apart in a picture nHeight texels high. 0 for passes
// that read level 0 only.
float DofLodScale(const DOFPASS& pass, float fBlurScale, UINT nHeight);

// The mip levels (level 0 included) the plan's pre-filtered passes can reach in a picture
// nHeight texels high, at most nLimit: the level of the widest tap spacing of the bounded
// amount, rounded up. 1 when no pass reads the chain.
UINT DofChainLevels(const DOFPLAN& plan, UINT nHeight, UINT nLimit);
