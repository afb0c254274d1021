// The fixed material table: the 22 materials a model can be drawn with.
//
// What it is for: the rows the runtime material records (material_param.h) are built from, and
// the names the material menu and the overlay show. What it is not: the effect values; those
// follow from a record by BuildMaterialParam and ComputeMaterialEffectValues.
// How it is used: g_aMaterialDef[m_nMaterial].pszName; BuildMaterialParam(g_aMaterialDef[i], &p).
#pragma once

// Material kinds as the table stores them.
constexpr int MATERIAL_KIND_DECAL = -2;
constexpr int MATERIAL_KIND_LIGHT = -1;  // stored in a runtime record as a solid
constexpr int MATERIAL_KIND_SOLID = 0;
constexpr int MATERIAL_KIND_METAL = 1;
constexpr int MATERIAL_KIND_TRANSPARENT = 2;

struct MATERIALDEF {
    const char* pszName;
    int nKind;
    float afColor[4];        // r, g, b, a (a is 0 in every row)
    float fRefractiveIndex;  // n
    float fAbbeNumber;       // V; 0 = no dispersion
};

constexpr int MATERIAL_COUNT = 22;
extern const MATERIALDEF g_aMaterialDef[MATERIAL_COUNT];
