// Material records from the table, the values the lighting effect receives, and the blend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/material_param.h"
#include "hdr/fresnel.h"

namespace {

// Names match byte for byte. A miss is recorded as a test failure, yet the result stays a valid
// row index, so callers can index g_aMaterialDef without a check of their own.
int FindMaterial(const char* name) {
    for (int i = 0; i < MATERIAL_COUNT; ++i)
        if (std::strcmp(g_aMaterialDef[i].pszName, name) == 0) return i;
    // ADD_FAILURE does not leave the function, and the ASSERT macros could not be used here
    // because they need a void return type.
    ADD_FAILURE() << "no material " << name;
    return 0;
}

MATERIALPARAM Built(const char* name) {
    MATERIALPARAM m;
    BuildMaterialParam(g_aMaterialDef[FindMaterial(name)], &m);
    return m;
}

// Runs both steps, table row to record and record to effect values, so a test can name a material
// and look at what the effect would get. bFillInside matters to the transparent rows tested below.
MATERIALEFFECTVALUES Sent(const char* name, bool bFillInside = true) {
    MATERIALEFFECTVALUES v;
    ComputeMaterialEffectValues(Built(name), bFillInside, &v);
    return v;
}

// The tolerance is absolute. Neighbouring floats near 6400 lie about 0.0005 apart, so at the
// default 1e-6 the large light colours have to match exactly, while values derived by division
// pass a wider tolerance.
void ExpectVector(const D3DXVECTOR4& actual, float x, float y, float z, float w, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
    EXPECT_NEAR(actual.w, w, tolerance);
}

// Expected record of one table row. The refractive index is not repeated here; the test compares
// it with the table itself.
struct BuildCase {
    const char* name;
    int kind;
    D3DXVECTOR4 diffuse, specular, emissive;
    float abbe;
};

// One row per table kind; colour components the table leaves at 0 are kept at 1e-6.
TEST(MaterialRecord, EachTableKindBecomesItsRecord) {
    const float lo = MATERIAL_MIN_COMPONENT;
    const BuildCase cases[] = {
        {"Marble", MATERIAL_KIND_DECAL, {0.52f, 0.52f, 0.52f, 0}, {1, 1, 1, 0}, {lo, lo, lo, 0}, 10000.0f},
        {"Coted Vermilion",
         MATERIAL_KIND_SOLID,
         {0.325f, 0.0325f, 0.0325f, 0},
         {1, 1, 1, 0},
         {lo, lo, lo, 0},
         10000.0f},
        {"Japanese Lacquered",
         MATERIAL_KIND_SOLID,
         {0.00065f, 0.00065f, 0.00065f, 0},
         {1, 1, 1, 0},
         {lo, lo, lo, 0},
         10000.0f},
        {"Gold", MATERIAL_KIND_METAL, {1, 1, 1, 0}, {1.0f, 0.8f, 0.4f, 0}, {lo, lo, lo, 0}, 10000.0f},
        {"Ruby", MATERIAL_KIND_TRANSPARENT, {0.55f, lo, 0.27f, 0}, {1, 1, 1, 0}, {lo, lo, lo, 0}, 40.0f},
        {"Light 6400!", MATERIAL_KIND_SOLID, {lo, lo, lo, 0}, {1, 1, 1, 0}, {6400, 3200, 4480, 0}, 10000.0f},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MATERIALPARAM m = Built(c.name);
        // The kind decides how the later steps treat the record, so it is checked along with the
        // colours: the light is expected as a solid and the metal has its colour in the specular,
        // with a white diffuse.
        EXPECT_EQ(m.nKind, c.kind);
        ExpectVector(m.vDiffuse, c.diffuse.x, c.diffuse.y, c.diffuse.z, c.diffuse.w);
        ExpectVector(m.vSpecular, c.specular.x, c.specular.y, c.specular.z, c.specular.w);
        ExpectVector(m.vEmissive, c.emissive.x, c.emissive.y, c.emissive.z, c.emissive.w);
        // Compared without tolerance: the index is carried from the table into the record
        // unchanged. The Abbe number is exact too, 10000 for the opaque rows and 40 for Ruby.
        EXPECT_EQ(m.fRefractiveIndex, g_aMaterialDef[FindMaterial(c.name)].fRefractiveIndex);
        EXPECT_EQ(m.fAbbeNumber, c.abbe);
    }
}

// A light is a solid that reflects nothing diffusely and emits its table colour; the 1e-6
// floor of its record is sent as 0.
TEST(MaterialRecord, LightsAreSolidsWithZeroDiffuseAndTheirColourAsEmission) {
    for (const char* name : {"Light 100!", "Light 400!", "Light 1600!", "Light 6400!"}) {
        SCOPED_TRACE(name);
        const MATERIALDEF& def = g_aMaterialDef[FindMaterial(name)];
        const MATERIALEFFECTVALUES v = Sent(name);
        ExpectVector(v.vDiffuse, 0, 0, 0, 0);
        // Here the expectation comes from the table, so it follows a change of the table; the
        // literal check after the loop pins one light to fixed numbers.
        ExpectVector(v.vEmissive, def.afColor[0], def.afColor[1], def.afColor[2], 0);
        EXPECT_EQ(Built(name).nKind, MATERIAL_KIND_SOLID);
    }
    ExpectVector(Sent("Light 1600!").vEmissive, 1120, 800, 1600, 0);
}

// The effect adds Fresnel reflectance on top of the specular it gets, so a metal's colour c is
// sent as S = (c - F0) / (1 - F0). With n = 1.6, F0 = (0.6 / 2.6)^2 = 0.0532544 and 1 / (1 - F0) =
// 1.05625. Gold's green 0.8 becomes 1 - 0.2 * 1.05625 = 0.78875, its blue 0.4 becomes 0.36625, and
// a component of 1 stays 1.
TEST(MaterialEffectValues, MetalSpecularMakesTheTableColourTheNormalIncidenceReflectance) {
    const float f0 = Fresnel(1.0f, 1.6f);
    EXPECT_NEAR(f0, 0.0532544f, 1e-6f);
    ExpectVector(Sent("Gold").vSpecular, 1.0f, 0.78875f, 0.36625f, 0.0f, 1e-5f);
    for (const char* name : {"Gold", "Copper", "Silver", "Aluminum", "Iron"}) {
        SCOPED_TRACE(name);
        const MATERIALDEF& def = g_aMaterialDef[FindMaterial(name)];
        const MATERIALEFFECTVALUES v = Sent(name);
        const float sent[3] = {v.vSpecular.x, v.vSpecular.y, v.vSpecular.z};
        for (int c = 0; c < 3; ++c) {
            // The same formula rearranged as 1 + (c - 1) / (1 - F0). It holds for these five
            // metals because they share the index 1.6; a metal with another index would need its
            // own factor.
            EXPECT_NEAR(sent[c], 1.0f + (def.afColor[c] - 1.0f) * 1.05625f, 1e-5f);
            // What the effect reflects at normal incidence, (1 - F0) * S + F0, is the table colour.
            EXPECT_NEAR((1.0f - f0) * sent[c] + f0, def.afColor[c], 1e-5f);
        }
    }
    // Other kinds send their specular unchanged.
    ExpectVector(Sent("Porcelain").vSpecular, 1, 1, 1, 0);
}

TEST(MaterialEffectValues, ColourComponentsBelowTheLimitAreSentAsZeroButAlphaIsKept) {
    ExpectVector(Sent("Ruby").vDiffuse, 0.55f, 0.0f, 0.27f, 0.0f);
    MATERIALPARAM m = Built("Porcelain");
    // Brackets the limit, which lies between 0.9e-5 and 1.1e-5: x falls below it, y just above.
    // The fourth component is below it as well and must still come through.
    m.vDiffuse = D3DXVECTOR4(0.9e-5f, 1.1e-5f, 0.5f, 0.5e-5f);
    MATERIALEFFECTVALUES v;
    ComputeMaterialEffectValues(m, true, &v);
    // Tolerance 0, because the values being told apart are themselves near 1e-5 and a looser
    // comparison would blur them.
    ExpectVector(v.vDiffuse, 0.0f, 1.1e-5f, 0.5f, 0.5e-5f, 0.0f);
}

// Expected dispersion of one transparent material with index n and Abbe number V. The rows follow
// d = 1 / V when filled and 0.25 / V as a shell, a = 1 + 2(n - 1) and e = 2(n - 1) / V. Diamond, n
// = 2.417 and V = 37.17, gives a = 3.834 and e = 2.834 / 37.17. At n = 1 there is no spread.
struct TransparentCase {
    const char* name;
    bool fillInside;
    float d;     // distortion spread
    float a, e;  // fill-inside index and its spread
};

TEST(MaterialEffectValues, TransparentIndicesAndDispersion) {
    const TransparentCase cases[] = {
        {"Crown Glass", true, 1.0f / 60.0f, 2.0f, 1.0f / 60.0f},
        {"Crown Glass", false, 0.25f / 60.0f, 2.0f, 1.0f / 60.0f},
        {"Flint Glass", true, 1.0f / 25.0f, 2.5f, 1.5f / 25.0f},
        {"Diamond", true, 1.0f / 37.17f, 3.834f, 2.834f / 37.17f},
        {"Air?", true, 0.0f, 1.0f, 0.0f},
        {"Air?", false, 0.0f, 1.0f, 0.0f},
    };
    for (const TransparentCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.fillInside ? " filled" : " shell"));
        const MATERIALEFFECTVALUES v = Sent(c.name, c.fillInside);
        // The three components are three colour channels spread around 1 in the middle one: filled
        // Crown Glass gives 0.98333, 1 and 1.01667.
        ExpectVector(v.vDistortion, 1.0f - c.d, 1.0f, 1.0f + c.d, 0.0f, 1e-6f);
        // The spread is applied to the index before the reciprocal is taken, so the results fall
        // from first to third: Crown Glass gives about 0.5042, 0.5 and 0.4959, the same for filled
        // and shell.
        ExpectVector(v.vInvRefractiveIndex, 1.0f / (c.a - c.e), 1.0f / c.a, 1.0f / (c.a + c.e), 0.0f, 1e-5f);
    }
    // (0.25/n, 2(n-1), n, 0.25n): the Fresnel lookup rows of 1/n and n.
    ExpectVector(Sent("Diamond").vRefractiveIndex, 0.25f / 2.417f, 2.834f, 2.417f, 0.60425f, 1e-5f);
}

TEST(MaterialVisibility, OnlyTransparentMaterialsAtTheIndexOfAirHideTheModel) {
    // Runs over the whole table, so a new transparent row with the index of air would fail here
    // unless it is the row named "Air?".
    for (int i = 0; i < MATERIAL_COUNT; ++i) {
        SCOPED_TRACE(g_aMaterialDef[i].pszName);
        MATERIALPARAM m;
        BuildMaterialParam(g_aMaterialDef[i], &m);
        EXPECT_EQ(IsMaterialVisible(m), std::strcmp(g_aMaterialDef[i].pszName, "Air?") != 0);
    }
    MATERIALPARAM m = Built("Crown Glass");
    // The test for air has a small margin: the switch lies between 1.0002 and 1.0003, which leaves
    // room for an index that is not exactly 1.
    m.fRefractiveIndex = 1.0002f;
    EXPECT_FALSE(IsMaterialVisible(m));
    m.fRefractiveIndex = 1.0003f;
    EXPECT_TRUE(IsMaterialVisible(m));
    // The "Mat" solid has n = 1 too, but solids are always drawn.
    EXPECT_TRUE(IsMaterialVisible(Built("Mat")));
}

TEST(MaterialBlend, SameKindFadesAndAChangeOfKindJumps) {
    const MATERIALPARAM gold = Built("Gold"), silver = Built("Silver"), crown = Built("Crown Glass");
    const MATERIALPARAM half = BlendMaterial(gold, silver, 0.5f);
    EXPECT_EQ(half.nKind, MATERIAL_KIND_METAL);
    // Halfway between gold (1, 0.8, 0.4) and silver (0.98, 0.98, 0.97).
    ExpectVector(half.vSpecular, 0.99f, 0.89f, 0.685f, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(half.fRefractiveIndex, 1.6f);
    const MATERIALPARAM none = BlendMaterial(gold, silver, 0.0f);
    // A weight of 0 must give back the first record unchanged, so the bytes are compared and not
    // rounded values.
    EXPECT_EQ(std::memcmp(&none, &gold, sizeof gold), 0);

    // Metal and transparent records use their fields differently, so they are not mixed: even at
    // weight 0.1 the result is the complete target record.
    const MATERIALPARAM jump = BlendMaterial(gold, crown, 0.1f);
    EXPECT_EQ(std::memcmp(&jump, &crown, sizeof crown), 0);

    // A light is stored as a solid, so it fades into porcelain: every float moves, the
    // Abbe number too.
    const MATERIALPARAM light = Built("Light 100!"), porcelain = Built("Porcelain");
    // The weight counts toward the second argument, so 0.25 leaves three quarters of the light:
    // emission 70 * 0.75 = 52.5, diffuse 0.39 * 0.25 = 0.0975, index 1.475.
    const MATERIALPARAM fade = BlendMaterial(light, porcelain, 0.25f);
    EXPECT_EQ(fade.nKind, MATERIAL_KIND_SOLID);
    EXPECT_NEAR(fade.vEmissive.x, 70.0f * 0.75f, 1e-3f);
    EXPECT_NEAR(fade.vDiffuse.x, 0.39f * 0.25f, 1e-5f);
    EXPECT_NEAR(fade.fRefractiveIndex, 1.5f - 0.1f * 0.25f, 1e-6f);
    MATERIALPARAM ruby = Built("Ruby"), diamond = Built("Diamond");
    EXPECT_NEAR(BlendMaterial(ruby, diamond, 0.5f).fAbbeNumber, (40.0f + 37.17f) / 2, 1e-4f);
}

// u is the cosine between ray and normal; n is the index behind the boundary divided by the one in
// front, hence 1 / 1.5 for a ray leaving glass.
struct FresnelCase {
    float u, n, expected;
};

TEST(FresnelReflectance, NormalGrazingAndTotalInternalReflection) {
    const float r15 = 0.04f;  // ((1.5 - 1) / (1.5 + 1))^2
    const FresnelCase cases[] = {
        {1.0f, 1.5f, r15},         {-1.0f, 1.5f, r15},  // the cosine's sign does not matter
        {1.0f, 1.0f / 1.5f, r15},                       // leaving the glass at normal incidence
        {0.0f, 1.5f, 1.0f},                             // grazing
        {0.5f, 1.0f / 1.5f, 1.0f},                      // 60° inside glass: beyond the critical angle
        {0.3f, 1.0f, 0.0f},                             // no boundary
        {1.0f, 2.417f, 0.1719f},                        // diamond
        {0.5f, 1.5f, 0.0891f},                          // 60° onto glass (Rs 0.1770, Rp 0.0013)
    };
    for (const FresnelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "u " << c.u << " n " << c.n);
        // The tolerance matches expected values that are written with about four decimals.
        EXPECT_NEAR(Fresnel(c.u, c.n), c.expected, 1e-3f);
    }
    // Rises monotonically from normal incidence to grazing for an entering ray.
    float previous = Fresnel(1.0f, 1.5f);
    // Repeated subtraction of 0.05 gathers rounding error, so the last step may land just beside
    // 0; exact grazing is covered by the table above.
    for (float u = 0.95f; u >= 0.0f; u -= 0.05f) {
        const float f = Fresnel(u, 1.5f);
        EXPECT_GE(f, previous) << u;
        previous = f;
    }
}

}  // namespace
