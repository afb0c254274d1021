// Runtime material records and the effect values a record turns into.
//
// What it is for: MATERIALPARAM, built once per table row (material_table.h); the blend that
// moves the drawn material toward the selected one; the colours and index vectors the lighting
// effect receives; whether a material shows the model at all.
// What it is not: the effect calls (scene_shading.h sets these values on the effect) or the
// selection commands.
// How it is used: BuildMaterialParam(g_aMaterialDef[i], &m_pMaterials[i]) once;
// m_CurrentMaterial = BlendMaterial(m_CurrentMaterial, m_TargetMaterial, k) each frame;
// ComputeMaterialEffectValues(m_CurrentMaterial, m_bFillInside, &values) when applying it.
#pragma once

#include "app/material_table.h"
#include "platform/d3dx/d3dx9_math.h"

// 15 words: the kind and 14 floats, in this order.
struct MATERIALPARAM {
    int nKind;               // -2 decal, 0 solid (lights included), 1 metal, 2 transparent
    D3DXVECTOR4 vDiffuse;    // "fRGB_Diffuse"
    D3DXVECTOR4 vSpecular;   // "fRGB_Specular" before the metal adjustment
    D3DXVECTOR4 vEmissive;   // "fRGB_Emissive"
    float fRefractiveIndex;  // n
    float fAbbeNumber;       // V; 10000 when the table gives none
};
static_assert(sizeof(MATERIALPARAM) == 15 * 4, "MATERIALPARAM is 15 words");

// Colour components a record keeps at least (red, green and blue only).
constexpr float MATERIAL_MIN_COMPONENT = 1e-6f;
// Below this a colour component is sent to the effect as 0 (red, green and blue only).
constexpr float MATERIAL_EFFECT_ZERO = 1e-5f;
// A transparent material this close to the index of air hides the model.
constexpr float MATERIAL_INVISIBLE_INDEX = 1.0002f;

void BuildMaterialParam(const MATERIALDEF& def, MATERIALPARAM* pOut);

// Same kind: every float moves by the fraction k toward the target; another kind: the target.
MATERIALPARAM BlendMaterial(const MATERIALPARAM& current, const MATERIALPARAM& target, float k);

// False for a transparent material with n <= 1.0002 (the model is not drawn).
bool IsMaterialVisible(const MATERIALPARAM& m);

// The effect parameters of a material.
struct MATERIALEFFECTVALUES {
    D3DXVECTOR4 vDiffuse;             // "fRGB_Diffuse"
    D3DXVECTOR4 vSpecular;            // "fRGB_Specular": a metal's normal-incidence colour
    D3DXVECTOR4 vEmissive;            // "fRGB_Emissive"
    D3DXVECTOR4 vRefractiveIndex;     // "fParam_RefractiveIndex": (0.25/n, 2(n-1), n, 0.25n)
    D3DXVECTOR4 vDistortion;          // "fRGB_Distortion", transparent only: (1-d, 1, 1+d, 0)
    D3DXVECTOR4 vInvRefractiveIndex;  // "fRGB_InvRefractiveIndex", transparent only (sent when filled)
};
void ComputeMaterialEffectValues(const MATERIALPARAM& m, bool bFillInside, MATERIALEFFECTVALUES* pOut);

// A metal reflects (1 - F) * S + F with F the dielectric Fresnel term of its index; the sent
// specular S = 1 + (colour - 1) / (1 - F(1, n)) makes the table colour its reflectance at
// normal incidence and white its reflectance at grazing angles.
D3DXVECTOR4 AdjustMetalSpecular(const D3DXVECTOR4& vSpecular, float fRefractiveIndex);
