/*
 * Builds each depth-of-field type as a list of small gathers whose combined taps form the iris.
 * The local helpers fill a DOFPASS by appending turned table points, and DofMakePlan strings the
 * passes together; later passes read what earlier ones wrote, so they must run in order. The
 * functions after it derive the blur limit, mip scale and chain length from the plan's iris radius
 * and tap spacing, and they agree because all rest on the same largest iris.
 */
#include "hdr/dof_kernels.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegree = 0.017453292f;

struct PentagonTable {
    D3DXVECTOR2 a[DOF_PENTAGON_POINTS];
    PentagonTable() {
        D3DXVECTOR2* inner = a;
        D3DXVECTOR2* outer = a + 5;
        D3DXVECTOR2* mid = a + 10;
        for (int k = 0; k < 5; ++k) {
            const float t = float(72 * k) * kDegree;
            inner[k] = D3DXVECTOR2(-0.5f * std::sin(t), 0.5f * std::cos(t));
            outer[k] = D3DXVECTOR2(2.0f * inner[k].x, 2.0f * inner[k].y);
        }
        // Needs the finished outer ring, since each midpoint uses the next corner; % 5 joins
        // corner 4 to corner 0.
        for (int k = 0; k < 5; ++k) {
            const D3DXVECTOR2& p = outer[k];
            const D3DXVECTOR2& q = outer[(k + 1) % 5];
            mid[k] = D3DXVECTOR2((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f);
        }
    }
};

struct HexagonTable {
    D3DXVECTOR2 a[DOF_HEXAGON_POINTS];
    HexagonTable() {
        for (int k = 0; k < 6; ++k) {
            const float t = float(60 * k) * kDegree;
            a[k] = D3DXVECTOR2(-std::sin(t), std::cos(t));
        }
    }
};

// Pentagon passes take these table entries, in this order.
const int g_anPentagonPass1[] = {0, 1, 2, 3, 4, 5, 6};          // i0..i4, o0, o1
const int g_anPentagonPass2[] = {7, 8, 9, 10, 11, 12, 13, 14};  // o2..o4, m0..m4

DOFPASS Pass(DOFPROGRAM program, DOFTEXTURE source0, DOFTEXTURE target, float fCentreWeight) {
    // Zeroing also sets nOffsets to 0, where AddOffset starts counting.
    DOFPASS pass{};
    pass.program = program;
    pass.source0 = source0;
    pass.source1 = DOFTEXTURE_NONE;
    pass.target = target;
    pass.fCentreWeight = fCentreWeight;
    pass.bPrefiltered = false;
    pass.fSpacing = 0.0f;
    return pass;
}

// The pass reads the pre-filtered chain, its taps fSpacing blur radii apart.
DOFPASS Prefiltered(DOFPASS pass, float fSpacing) {
    pass.bPrefiltered = true;
    pass.fSpacing = fSpacing;
    return pass;
}

void AddOffset(DOFPASS* pPass, const D3DXVECTOR2& p, float fScale, float fAngle) {
    const D3DXVECTOR2 r = DofRotate(D3DXVECTOR2(p.x * fScale, p.y * fScale), fAngle);
    // No bound is checked here: a pass may take at most DOF_MAX_OFFSETS points, which the square
    // and the second pentagon gather fill exactly.
    pPass->avOffset[pPass->nOffsets++] = D3DXVECTOR4(r.x, r.y, 0.0f, 0.0f);
}

// Quarter steps -1 .. 1 along a unit direction, the centre left out.
DOFPASS SquarePass(DOFTEXTURE source0, DOFTEXTURE target, const D3DXVECTOR2& direction, float fAngle) {
    // Eight taps at -1 .. 1 in quarters; the centre's weight of 1 makes it the ninth equal point.
    DOFPASS pass = Pass(DOFPROGRAM_GATHER8, source0, target, 1.0f);
    for (int k = -4; k <= 4; ++k)
        if (k != 0) AddOffset(&pass, direction, 0.25f * float(k), fAngle);
    return pass;
}

DOFPASS HexagonPass(DOFTEXTURE source0, DOFTEXTURE target, float fRadius, float fCentreWeight, float fAngle) {
    DOFPASS pass = Pass(DOFPROGRAM_GATHER6, source0, target, fCentreWeight);
    for (UINT k = 0; k < DOF_HEXAGON_POINTS; ++k) AddOffset(&pass, DofHexagonPoints()[k], fRadius, fAngle);
    return pass;
}

template <size_t N>
DOFPASS PentagonPass(DOFPROGRAM program, DOFTEXTURE source0, DOFTEXTURE target, const int (&anPoint)[N], float fAngle) {
    DOFPASS pass = Pass(program, source0, target, 1.0f);
    for (int i : anPoint) AddOffset(&pass, DofPentagonPoints()[i], 1.0f, fAngle);
    return pass;
}
}  // namespace

D3DXVECTOR2 DofRotate(const D3DXVECTOR2& p, float fAngle) {
    const float c = std::cos(fAngle), s = std::sin(fAngle);
    return D3DXVECTOR2(p.x * c - p.y * s, p.x * s + p.y * c);
}

const D3DXVECTOR2* DofPentagonPoints() {
    static const PentagonTable s_table;
    return s_table.a;
}

const D3DXVECTOR2* DofHexagonPoints() {
    static const HexagonTable s_table;
    return s_table.a;
}

bool DofMakePlan(UINT nType, float fAngle, DOFPLAN* pPlan) {
    DOFPLAN& plan = *pPlan;
    // Cleared before the switch, so that an unknown type leaves a plan for which DofAmountBound
    // gives 0 and DofChainLevels 1.
    plan.nPasses = 0;
    plan.fIrisRadius = 0.0f;
    switch (nType) {
        case DOFTYPE_SQUARE81:
            // Rows, then columns of the rows: 9 x 9 points a quarter radius apart.
            plan.fIrisRadius = std::sqrt(2.0f);
            plan.aPass[plan.nPasses++] = Prefiltered(SquarePass(DOFTEXTURE_SOURCE, DOFTEXTURE_WORK1, D3DXVECTOR2(1, 0),
                                                                fAngle),
                                                     0.25f);
            plan.aPass[plan.nPasses++] = SquarePass(DOFTEXTURE_WORK1, DOFTEXTURE_DEST, D3DXVECTOR2(0, 1), fAngle);
            return true;
        case DOFTYPE_PENTAGON16: {
            // Two gathers of the same source, averaged: 16 distinct points about half a radius apart.
            plan.fIrisRadius = 1.0f;
            plan.aPass[plan.nPasses++] = Prefiltered(PentagonPass(DOFPROGRAM_GATHER7, DOFTEXTURE_SOURCE,
                                                                  DOFTEXTURE_WORK1, g_anPentagonPass1, fAngle),
                                                     0.5f);
            // Has no source of its own, so it must directly follow the first gather, whose texture
            // is still bound at stage 0.
            plan.aPass[plan.nPasses++] = Prefiltered(PentagonPass(DOFPROGRAM_GATHER8RING, DOFTEXTURE_NONE,
                                                                  DOFTEXTURE_WORK2, g_anPentagonPass2, fAngle),
                                                     0.5f);
            // Each gather averages eight samples, the first its centre and seven points, the
            // second eight points with almost no centre. Where blur amounts are equal, halving
            // their sum weighs all 16 points about 1/16.
            DOFPASS average = Pass(DOFPROGRAM_AVERAGE, DOFTEXTURE_WORK1, DOFTEXTURE_DEST, 1.0f);
            average.source1 = DOFTEXTURE_WORK2;
            plan.aPass[plan.nPasses++] = average;
            return true;
        }
        case DOFTYPE_HEXAGON37:
            // A hexagonal lattice of points half a radius apart, out to 1.5 radii.
            plan.fIrisRadius = 1.5f;
            // The offsets of both passes add up, and centre weight 2 evens out the overlap. With
            // equal blur amounts the middle gets 2 x 1, and a point at 0.5 is reached from the
            // middle and from the corner beyond it, 1 + 1 = 2. The inner 19 points thus weigh 2
            // and the outer 18 weigh 1, in sum 56 = 8 x 7; weight 1 would leave a dip in the
            // middle.
            plan.aPass[plan.nPasses++] = Prefiltered(HexagonPass(DOFTEXTURE_SOURCE, DOFTEXTURE_WORK1, 0.5f, 2.0f,
                                                                 fAngle),
                                                     0.5f);
            plan.aPass[plan.nPasses++] = HexagonPass(DOFTEXTURE_WORK1, DOFTEXTURE_DEST, 1.0f, 1.0f, fAngle);
            return true;
        case DOFTYPE_HEXAGON141:
            // The same a quarter radius apart, out to 1.75 radii.
            plan.fIrisRadius = 1.75f;
            // The reaches add up to 0.25 + 0.5 + 1 = 1.75; the radius doubles each time, so a pass
            // spreads the shape already filled.
            plan.aPass[plan.nPasses++] = Prefiltered(HexagonPass(DOFTEXTURE_SOURCE, DOFTEXTURE_WORK1, 0.25f, 2.0f,
                                                                 fAngle),
                                                     0.25f);
            plan.aPass[plan.nPasses++] = HexagonPass(DOFTEXTURE_WORK1, DOFTEXTURE_WORK2, 0.5f, 2.0f, fAngle);
            plan.aPass[plan.nPasses++] = HexagonPass(DOFTEXTURE_WORK2, DOFTEXTURE_DEST, 1.0f, 1.0f, fAngle);
            return true;
        default: return false;
    }
}

D3DXVECTOR4 DofBlurScale(float fBlurScale, float fAspect, UINT nWidth, UINT nHeight, float fU, float fV, float fBound,
                         float fW) {
    // The negated test sends a NaN aspect to the fallback too, and a zero height yields 1 instead
    // of a division by zero.
    if (!(fAspect > 0.0f)) fAspect = nHeight ? float(nWidth) / float(nHeight) : 1.0f;
    return D3DXVECTOR4(fBlurScale * fU / fAspect, fBlurScale * fV, fBound, fW);
}

float DofAmountBound(const DOFPLAN& plan, float fBlurScale) {
    if (!(fBlurScale > 0.0f) || !(plan.fIrisRadius > 0.0f)) return 0.0f;
    // A pentagon (iris radius 1) at blur scale 0.01 gets 0.2 / 0.01 = 20.
    return DOF_MAX_IRIS_RADIUS / (plan.fIrisRadius * fBlurScale);
}

float DofLodScale(const DOFPASS& pass, float fBlurScale, UINT nHeight) {
    // That pentagon at height 1080 gives 0.01 x 1080 x 0.5 = 5.4, so at amount 20 its taps lie 108
    // texels apart.
    return pass.bPrefiltered ? std::max(fBlurScale, 0.0f) * float(nHeight) * pass.fSpacing : 0.0f;
}

UINT DofChainLevels(const DOFPLAN& plan, UINT nHeight, UINT nLimit) {
    UINT nLevels = 1;
    for (UINT i = 0; i < plan.nPasses; ++i) {
        const DOFPASS& pass = plan.aPass[i];
        if (!pass.bPrefiltered || !(plan.fIrisRadius > 0.0f)) continue;
        // The spacing in texels at the bounded amount: bound x blur scale x height x spacing.
        const float fTexels = DOF_MAX_IRIS_RADIUS * float(nHeight) * pass.fSpacing / plan.fIrisRadius;
        // The blur scale has cancelled out, so the chain length holds for any scale. A pentagon at
        // height 1080 has 0.2 x 1080 x 0.5 = 108 texels, log2 about 6.75, so top level 7 and 8
        // levels in all.
        const UINT nTop = fTexels > 1.0f ? UINT(std::ceil(std::log2(fTexels))) : 0;
        nLevels = std::max(nLevels, nTop + 1);
    }
    // A limit of 0 counts as 1, so level 0 remains.
    return std::min(nLevels, std::max(nLimit, 1u));
}
