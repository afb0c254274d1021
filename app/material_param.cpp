/*
 * Turns table rows into runtime records, fades one record toward another and derives the numbers
 * the lighting effect takes. A row has one colour, and its kind decides whether that becomes the
 * diffuse, specular or emissive part. A record stores colour components of at least 1e-6, and on
 * the way out those below 1e-5 become 0, so the stored minimum reaches the effect as zero.
 */
#include "app/material_param.h"

#include <initializer_list>

#include "hdr/fresnel.h"

namespace {

void RaiseToMinimum(D3DXVECTOR4* pColor) {
    for (float* p : {&pColor->x, &pColor->y, &pColor->z})
        if (*p <= MATERIAL_MIN_COMPONENT) *p = MATERIAL_MIN_COMPONENT;
}

D3DXVECTOR4 ZeroBelowEffectLimit(D3DXVECTOR4 v) {
    for (float* p : {&v.x, &v.y, &v.z})
        if (*p < MATERIAL_EFFECT_ZERO) *p = 0.0f;
    return v;
}

float Lerp(float a, float b, float k) { return a + (b - a) * k; }

D3DXVECTOR4 Lerp(const D3DXVECTOR4& a, const D3DXVECTOR4& b, float k) { return a + (b - a) * k; }

}  // namespace

void BuildMaterialParam(const MATERIALDEF& def, MATERIALPARAM* pOut) {
    const D3DXVECTOR4 k(def.afColor[0], def.afColor[1], def.afColor[2], def.afColor[3]);
    const D3DXVECTOR4 white(1.0f, 1.0f, 1.0f, 0.0f);
    const D3DXVECTOR4 black(0.0f, 0.0f, 0.0f, 0.0f);
    MATERIALPARAM m = {};
    switch (def.nKind) {
        case MATERIAL_KIND_METAL: m = {MATERIAL_KIND_METAL, white, k, black}; break;
        case MATERIAL_KIND_TRANSPARENT: m = {MATERIAL_KIND_TRANSPARENT, k, white, black}; break;
        // A light puts its colour in the emissive part and is stored as a solid, so its record
        // never carries kind -1.
        case MATERIAL_KIND_LIGHT: m = {MATERIAL_KIND_SOLID, black, white, k}; break;
        default:  // decal and solid
            m = {def.nKind, k * 0.65f, white, black};
            break;
    }
    m.fRefractiveIndex = def.fRefractiveIndex;
    // ComputeMaterialEffectValues divides by V, so a table value of 0 has to be replaced here.
    m.fAbbeNumber = def.fAbbeNumber > 0.0f ? def.fAbbeNumber : 10000.0f;
    RaiseToMinimum(&m.vDiffuse);
    RaiseToMinimum(&m.vSpecular);
    RaiseToMinimum(&m.vEmissive);
    *pOut = m;
}

MATERIALPARAM BlendMaterial(const MATERIALPARAM& current, const MATERIALPARAM& target, float k) {
    // The kinds keep the row's colour in different parts, so records of two kinds are switched at
    // once, not mixed.
    if (current.nKind != target.nKind) return target;
    MATERIALPARAM m = current;
    m.vDiffuse = Lerp(current.vDiffuse, target.vDiffuse, k);
    m.vSpecular = Lerp(current.vSpecular, target.vSpecular, k);
    m.vEmissive = Lerp(current.vEmissive, target.vEmissive, k);
    m.fRefractiveIndex = Lerp(current.fRefractiveIndex, target.fRefractiveIndex, k);
    m.fAbbeNumber = Lerp(current.fAbbeNumber, target.fAbbeNumber, k);
    return m;
}

bool IsMaterialVisible(const MATERIALPARAM& m) {
    return !(m.nKind == MATERIAL_KIND_TRANSPARENT && m.fRefractiveIndex <= MATERIAL_INVISIBLE_INDEX);
}

D3DXVECTOR4 AdjustMetalSpecular(const D3DXVECTOR4& vSpecular, float fRefractiveIndex) {
    // With F = 0.04, k is 1.0417 and a component of 0.5 becomes 0.479; the effect then gets 0.96 *
    // 0.479 + 0.04 = 0.5 back. A component below F turns negative here, and the caller's
    // ZeroBelowEffectLimit makes it 0.
    const float k = 1.0f / (1.0f - Fresnel(1.0f, fRefractiveIndex));
    return D3DXVECTOR4(1.0f + (vSpecular.x - 1.0f) * k, 1.0f + (vSpecular.y - 1.0f) * k,
                       1.0f + (vSpecular.z - 1.0f) * k, vSpecular.w * k);
}

void ComputeMaterialEffectValues(const MATERIALPARAM& m, bool bFillInside, MATERIALEFFECTVALUES* pOut) {
    const float n = m.fRefractiveIndex;
    const float v = m.fAbbeNumber;
    MATERIALEFFECTVALUES e = {};
    e.vDiffuse = ZeroBelowEffectLimit(m.vDiffuse);
    e.vSpecular = ZeroBelowEffectLimit(m.nKind == MATERIAL_KIND_METAL ? AdjustMetalSpecular(m.vSpecular, n)
                                                                      : m.vSpecular);
    e.vEmissive = ZeroBelowEffectLimit(m.vEmissive);
    e.vRefractiveIndex = D3DXVECTOR4(0.25f / n, 2.0f * (n - 1.0f), n, 0.25f * n);
    if (m.nKind == MATERIAL_KIND_TRANSPARENT) {
        // For V = 50, d is 0.02 when filled and 0.005 when not.
        const float d = n <= 1.0f ? 0.0f : (bFillInside ? 1.0f : 0.25f) / v;
        e.vDistortion = D3DXVECTOR4(1.0f - d, 1.0f, 1.0f + d, 0.0f);
        const float a = 2.0f * (n - 1.0f) + 1.0f;
        // For n = 1.5 and V = 50, a is 2 and spread 0.02, giving 1/1.98, 1/2 and 1/2.02.
        const float spread = n > 1.0f ? (a - 1.0f) / v : 0.0f;
        e.vInvRefractiveIndex = D3DXVECTOR4(1.0f / (a - spread), 1.0f / a, 1.0f / (a + spread), 0.0f);
    }
    *pOut = e;
}
