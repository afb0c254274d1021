// The lighting effect through CSceneShading on the headless device: a unit sphere in each
// material kind and the sky, against synthetic environments, compared with the optics the
// materials stand for; the packed variants against the linear one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "hdr/fresnel.h"
#include "tests/gpu/shading/scene_render.h"

namespace {

// The effect's thin lens (aperture a tenth of the model radius): blur = 12.5 (1/f - 1/z).
constexpr float kLensAperture = 12.5f;

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3DXVECTOR3 Normalize(const D3DXVECTOR3& v) { return v / std::sqrt(Dot(v, v)); }
D3DXVECTOR3 Reflect(const D3DXVECTOR3& i, const D3DXVECTOR3& n) { return i - n * (2.0f * Dot(n, i)); }
D3DXVECTOR3 Refract(const D3DXVECTOR3& i, const D3DXVECTOR3& n, float eta) {
    const float c = Dot(n, i), k = 1.0f - eta * eta * (1.0f - c * c);
    return k < 0.0f ? D3DXVECTOR3(0, 0, 0) : i * eta - n * (eta * c + std::sqrt(k));
}
D3DXVECTOR3 Mul(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
D3DXVECTOR3 Rgb(const D3DXVECTOR4& v) { return {v.x, v.y, v.z}; }

// Every axis direction has its own colour, so a wrong direction shows.
D3DXVECTOR3 Gradient(const D3DXVECTOR3& d) { return {1.0f + 0.8f * d.x, 1.0f + 0.8f * d.y, 1.0f + 0.8f * d.z}; }
D3DXVECTOR3 Uniform(const D3DXVECTOR3&) { return {1.0f, 1.0f, 1.0f}; }
D3DXVECTOR3 Black(const D3DXVECTOR3&) { return {0.0f, 0.0f, 0.0f}; }
D3DXVECTOR3 FromAbove(const D3DXVECTOR3& n) { return D3DXVECTOR3(0.3f, 0.3f, 0.3f) * (1.6f + 1.4f * n.y); }
// Bright white light beyond a plane that the sphere sees through its strongly bending parts, nearly
// dark elsewhere: a sharp edge to split by dispersion.
D3DXVECTOR3 HalfBright(const D3DXVECTOR3& d) {
    return d.x > 0.3f ? D3DXVECTOR3(1000, 1000, 1000) : D3DXVECTOR3(0.05f, 0.05f, 0.05f);
}

// A daylight scene for the snapshots: sky gradient, dark ground, bands to reflect, a small sun.
const D3DXVECTOR3 kSun = Normalize(D3DXVECTOR3(-0.5f, 0.6f, -0.6f));
D3DXVECTOR3 Daylight(const D3DXVECTOR3& d) {
    if (Dot(d, kSun) > 0.9985f) return {2000.0f, 1800.0f, 1500.0f};
    if (d.y < 0.0f) return D3DXVECTOR3(0.25f, 0.2f, 0.15f) * (1.0f + 0.5f * (std::sin(12.0f * d.x) > 0.0f));
    const float band = std::sin(9.0f * std::atan2(d.z, d.x)) > 0.6f && d.y < 0.35f ? 0.5f : 1.0f;
    return D3DXVECTOR3(0.35f + 0.4f * d.y, 0.55f + 0.35f * d.y, 1.0f) * band;
}
D3DXVECTOR3 DaylightIrradiance(const D3DXVECTOR3& n) {
    const D3DXVECTOR3 sky = D3DXVECTOR3(0.5f, 0.65f, 0.9f) * (0.5f + 0.5f * n.y) +
                            D3DXVECTOR3(0.2f, 0.16f, 0.12f) * (0.5f - 0.5f * n.y);
    return sky + D3DXVECTOR3(2000.0f, 1800.0f, 1500.0f) * (0.0034f / 3.14159f * std::max(Dot(n, kSun), 0.0f));
}

struct Tolerance {
    float relative;  // of the largest expected channel of the pixel
    float absolute;
};

// Counts channels outside the tolerance and reports the first few.
int CountMismatches(const Rgba& actual, const D3DXVECTOR3& expected, Tolerance t, UINT x, UINT y, int* pReported) {
    const float limit = t.relative * std::max({std::fabs(expected.x), std::fabs(expected.y), std::fabs(expected.z)}) +
                        t.absolute;
    const float a[3] = {actual.r, actual.g, actual.b}, e[3] = {expected.x, expected.y, expected.z};
    int n = 0;
    for (int c = 0; c < 3; ++c) {
        if (std::fabs(a[c] - e[c]) <= limit) continue;
        ++n;
        if ((*pReported)++ < 5)
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << a[c] << ", expected " << e[c];
    }
    return n;
}

class SceneShadingOnDevice : public SceneRenderTest {
protected:
    // Compares the sphere's pixels (where the eye sees the surface at a cosine above 0.15, away
    // from the silhouette) with expected(point, normal, direction to eye, cosine).
    template <class Expected>
    void ExpectSphere(const std::vector<Rgba>& pixels, Tolerance t, Expected expected) {
        ASSERT_EQ(pixels.size(), (size_t)kSize * kSize);
        int compared = 0, reported = 0, wrong = 0;
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x) {
                D3DXVECTOR3 p;
                if (!HitSphere(x, y, &p)) continue;
                const D3DXVECTOR3 n = Normalize(p), v = Normalize(Eye() - p);
                const float c = Dot(n, v);
                if (c < 0.15f) continue;
                ++compared;
                wrong += CountMismatches(pixels[y * kSize + x], expected(p, n, v, c), t, x, y, &reported) > 0;
            }
        EXPECT_GT(compared, (int)(kSize * kSize / 5));
        EXPECT_EQ(wrong, 0) << "of " << compared << " sphere pixels";
    }

    const Rgba& Centre(const std::vector<Rgba>& pixels) { return pixels[(kSize / 2) * kSize + kSize / 2]; }
};

TEST_F(SceneShadingOnDevice, SkyShowsTheEnvironmentAlongEachViewRayWithTheFixedSkyBlur) {
    SetEnvironment(Gradient, Uniform);
    // "Air?" hides the model, so only the sky is drawn.
    const struct {
        int variant;
        Tolerance tolerance;
    } cases[] = {{0, {0.02f, 0.002f}}, {3, {0.02f, 0.002f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        const int variant = c.variant;
        const std::vector<Rgba> pixels = Render(MaterialNamed("Air?"), variant);
        ASSERT_EQ(pixels.size(), (size_t)kSize * kSize);
        int reported = 0, wrong = 0;
        const float blur = kLensAperture * (1.0f / kEyeDistance - 1.0f / 1000.0f);
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x) {
                const Rgba& p = pixels[y * kSize + x];
                wrong += CountMismatches(p, Gradient(PixelRay(x, y)), c.tolerance, x, y, &reported) > 0;
                wrong += std::fabs(p.a - blur) > 1e-3f;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The black lacquer: almost no diffuse, a clear coat whose Fresnel reflectance grows from 4 %
// at normal incidence toward 1 at grazing angles, reflecting the environment around the normal.
TEST_F(SceneShadingOnDevice, LacquerIsAFresnelMirrorOfTheEnvironment) {
    SetEnvironment(Gradient, FromAbove);
    const MATERIALPARAM m = MaterialNamed("Japanese Lacquered");
    const std::vector<Rgba> pixels = Render(m, 0);
    ExpectSphere(pixels, {0.03f, 0.003f}, [&](const D3DXVECTOR3&, const D3DXVECTOR3& n, const D3DXVECTOR3& v, float c) {
        const float f = Fresnel(c, 1.5f);
        return Gradient(Reflect(-v, n)) * f + Mul(Rgb(m.vDiffuse), FromAbove(n)) * (1.0f - f);
    });
    // Facing the eye it mirrors the direction back to the eye, -z: (1, 1, 0.2) x 0.04.
    EXPECT_NEAR(Centre(pixels).b / Centre(pixels).r, 0.2f, 0.02f);
    EXPECT_NEAR(Centre(pixels).r, 0.04f, 0.003f);
}

TEST_F(SceneShadingOnDevice, SolidsAreDiffuseUnderAClearCoat) {
    SetEnvironment(Gradient, FromAbove);
    for (const char* name : {"Porcelain", "Coted Vermilion", "Mat"}) {
        SCOPED_TRACE(name);
        const MATERIALPARAM m = MaterialNamed(name);
        ExpectSphere(Render(m, 0), {0.03f, 0.003f},
                     [&](const D3DXVECTOR3&, const D3DXVECTOR3& n, const D3DXVECTOR3& v, float c) {
                         const float f = Fresnel(c, m.fRefractiveIndex);
                         return Gradient(Reflect(-v, n)) * f + Mul(Rgb(m.vDiffuse), FromAbove(n)) * (1.0f - f);
                     });
    }
}

// Under a white environment a metal shows its reflectance: the table colour where the eye
// looks straight at it, turning white toward the rim.
TEST_F(SceneShadingOnDevice, MetalsAreTintedAtNormalIncidenceAndWhiteAtGrazingAngles) {
    SetEnvironment(Uniform, Uniform);
    for (int i = 0; i < MATERIAL_COUNT; ++i) {
        const MATERIALDEF& def = g_aMaterialDef[i];
        if (def.nKind != MATERIAL_KIND_METAL) continue;
        SCOPED_TRACE(def.pszName);
        MATERIALPARAM m;
        BuildMaterialParam(def, &m);
        const std::vector<Rgba> pixels = Render(m, 0);
        EXPECT_NEAR(Centre(pixels).r, def.afColor[0], 0.01f);
        EXPECT_NEAR(Centre(pixels).g, def.afColor[1], 0.01f);
        EXPECT_NEAR(Centre(pixels).b, def.afColor[2], 0.01f);
        const D3DXVECTOR3 s = Rgb(AdjustMetalSpecular(m.vSpecular, m.fRefractiveIndex));
        ExpectSphere(pixels, {0.02f, 0.002f}, [&](const D3DXVECTOR3&, const D3DXVECTOR3&, const D3DXVECTOR3&, float c) {
            const float f = Fresnel(c, 1.6f);
            return s * (1.0f - f) + D3DXVECTOR3(1, 1, 1) * f;
        });
    }
    // Gold at the rim (cosine 0.15) is much whiter than at the centre.
    const std::vector<Rgba> gold = Render(MaterialNamed("Gold"), 0);
    float rimBlue = 0.0f;
    for (UINT x = 0; x < kSize / 2; ++x) {
        D3DXVECTOR3 p;
        if (HitSphere(x, kSize / 2, &p) && Dot(Normalize(p), Normalize(Eye() - p)) > 0.15f) {
            rimBlue = gold[(kSize / 2) * kSize + x].b;
            break;
        }
    }
    EXPECT_GT(rimBlue, 0.55f);
}

// A filled body bends each channel by its own index (the per-channel index 2 (n - 1) + 1
// stands for entering and leaving, the distortion spreads the bends) and reflects by Fresnel
// at its surface.
TEST_F(SceneShadingOnDevice, FilledGlassRefractsEachChannelByItsOwnIndex) {
    SetEnvironment(Gradient, Uniform);
    for (const char* name : {"Flint Glass", "Ruby"}) {
        SCOPED_TRACE(name);
        const MATERIALPARAM m = MaterialNamed(name);
        MATERIALEFFECTVALUES values;
        ComputeMaterialEffectValues(m, true, &values);
        const float eta[3] = {values.vInvRefractiveIndex.x, values.vInvRefractiveIndex.y, values.vInvRefractiveIndex.z};
        const float spread[3] = {values.vDistortion.x, values.vDistortion.y, values.vDistortion.z};
        auto through = [&](const D3DXVECTOR3& i, const D3DXVECTOR3& n, int k) {
            return Gradient(Normalize(i + (Refract(i, n, eta[k]) - i) * spread[k]));
        };
        ExpectSphere(Render(m, 0), {0.03f, 0.003f},
                     [&](const D3DXVECTOR3&, const D3DXVECTOR3& n, const D3DXVECTOR3& v, float c) {
                         const float f = Fresnel(c, m.fRefractiveIndex);
                         const D3DXVECTOR3 t(through(-v, n, 0).x, through(-v, n, 1).y, through(-v, n, 2).z);
                         return Gradient(Reflect(-v, n)) * f + Mul(Rgb(m.vDiffuse), t) * (1.0f - f);
                     });
    }
}

// The thin shell lets the background through nearly unbent, weakened by two surfaces.
TEST_F(SceneShadingOnDevice, ThinShellShowsTheBackgroundNearlyStraightThrough) {
    SetEnvironment(Gradient, Uniform);
    const MATERIALPARAM m = MaterialNamed("Crown Glass");
    ExpectSphere(Render(m, 0, false), {0.06f, 0.003f},
                 [&](const D3DXVECTOR3&, const D3DXVECTOR3& n, const D3DXVECTOR3& v, float c) {
                     const float f = Fresnel(c, 1.5f);
                     return Gradient(Reflect(-v, n)) * f + Gradient(-v) * ((1.0f - f) * (1.0f - f));
                 });
}

int CountColourFringes(const std::vector<Rgba>& pixels) {
    int n = 0;
    for (const Rgba& p : pixels) {
        const float hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
        n += hi > 0.5f && hi - lo > 0.1f * hi;
    }
    return n;
}

// Against a white edge the dispersive materials split the colours; without dispersion (an
// enormous Abbe number) the same edge stays white.
TEST_F(SceneShadingOnDevice, DispersionSplitsAWhiteEdgeIntoColourFringes) {
    SetEnvironment(HalfBright, HalfBright);
    for (const char* name : {"Diamond", "Flint Glass"}) {
        SCOPED_TRACE(name);
        MATERIALPARAM m = MaterialNamed(name);
        const int fringes = CountColourFringes(Render(m, 0));
        EXPECT_GT(fringes, 12);
        if (std::string(name) == "Diamond") SavePng(Render(m, 0), "diamond_fringes", 0.01f);
        m.fAbbeNumber = 1e9f;
        EXPECT_EQ(CountColourFringes(Render(m, 0)), 0);
        m = MaterialNamed(name);
        EXPECT_LT(CountColourFringes(Render(m, 0, false)), fringes) << "a thin shell disperses less";
    }
}

TEST_F(SceneShadingOnDevice, EmittersStayBrightInABlackEnvironment) {
    SetEnvironment(Black, Black);
    for (const char* name : {"Light 100!", "Light 400!", "Light 6400!"}) {
        SCOPED_TRACE(name);
        const MATERIALPARAM m = MaterialNamed(name);
        ExpectSphere(Render(m, 0), {0.001f, 0.0f},
                     [&](const D3DXVECTOR3&, const D3DXVECTOR3&, const D3DXVECTOR3&, float) {
                         return Rgb(m.vEmissive);
                     });
    }
}

// The blur amount in alpha: 0 on the focal plane, negative in front of it, positive behind.
TEST_F(SceneShadingOnDevice, BlurAmountFollowsTheThinLensAroundTheFocalPlane) {
    SetEnvironment(Gradient, Uniform);
    const float front = kEyeDistance - 1.0f;  // depth of the sphere's point nearest the eye
    for (float focal : {front, 1.0f, 3.0f, 12.0f}) {
        SCOPED_TRACE(focal);
        for (int variant : {0, 3}) {
            const std::vector<Rgba> pixels = Render(MaterialNamed("Porcelain"), variant, true, focal);
            EXPECT_NEAR(Centre(pixels).a, kLensAperture * (1.0f / focal - 1.0f / front), 2e-3f);
            EXPECT_NEAR(pixels[0].a, kLensAperture * (1.0f / focal - 1.0f / 1000.0f), 1e-3f);
        }
    }
}

// The per-vertex forms interpolate the lighting directions from the vertices; on a finely
// divided sphere in a smooth environment they look like the per-pixel forms (within 10 %: the
// interpolated cosine is least exact near the rim, where the Fresnel weight changes fastest).
TEST_F(SceneShadingOnDevice, PerVertexFormsMatchThePerPixelFormsOnAFineMesh) {
    SetEnvironment(Gradient, FromAbove);
    for (const char* name : {"Porcelain", "Japanese Lacquered", "Gold"}) {
        SCOPED_TRACE(name);
        const MATERIALPARAM m = MaterialNamed(name);
        const std::vector<Rgba> perPixel = Render(m, 0), perVertex = Render(m, 0, true, kEyeDistance, false);
        ASSERT_EQ(perVertex.size(), perPixel.size());
        int reported = 0, wrong = 0;
        for (UINT i = 0; i < perPixel.size(); ++i) {
            const D3DXVECTOR3 expected(perPixel[i].r, perPixel[i].g, perPixel[i].b);
            wrong += CountMismatches(perVertex[i], expected, {0.1f, 0.003f}, i % kSize, i / kSize, &reported) > 0;
        }
        EXPECT_EQ(wrong, 0);
    }
}

struct TechniqueCase {
    const char* material;
    bool perPixel, fillInside;
    const char* technique;  // without the variant suffix
};

TEST_F(SceneShadingOnDevice, ApplyMaterialPicksTheTechniqueOfTheKindFormAndVariant) {
    const TechniqueCase cases[] = {
        {"Marble", true, true, "tech_DecalPerPixel"},
        {"Marble", false, true, "tech_DecalPerPixel"},
        {"Porcelain", true, true, "tech_SolidPerPixel"},
        {"Porcelain", false, true, "tech_SolidPerVertex"},
        {"Light 400!", true, true, "tech_SolidPerPixel"},
        {"Gold", true, false, "tech_MetalicPerPixel"},
        {"Gold", false, false, "tech_MetalicPerVertex"},
        {"Crown Glass", true, true, "tech_TransparentFillPerPixel"},
        {"Crown Glass", false, false, "tech_TransparentPerPixel"},
    };
    for (const TechniqueCase& c : cases)
        for (int variant = 0; variant < HDR_VARIANT_COUNT; ++variant) {
            const std::string expected = std::string(c.technique) + GetTechniqueVariantSuffix(variant);
            SCOPED_TRACE(std::string(c.material) + " -> " + expected);
            const SCENESTATE state = {variant, c.fillInside, m_pDecal, D3DXVECTOR3(0, 0, 0), 1.0f, 1.0f};
            m_Shading.ApplyMaterial(MaterialNamed(c.material), c.perPixel, state);
            EXPECT_EQ(m_pEffect->GetCurrentTechnique(), m_pEffect->GetTechniqueByName(expected.c_str()));
        }
}

// The inverse-index vector belongs to the filled form only: a thin shell leaves the last one.
TEST_F(SceneShadingOnDevice, ApplyMaterialSetsTheFilledIndicesOnlyForTheFilledForm) {
    D3DXVECTOR4 v;
    const SCENESTATE filled = {0, true, nullptr, D3DXVECTOR3(0, 0, 0), 1.0f, 1.0f};
    SCENESTATE shell = filled;
    shell.bFillInside = false;
    m_Shading.ApplyMaterial(MaterialNamed("Crown Glass"), true, filled);
    ASSERT_EQ(m_pEffect->GetVector("fRGB_InvRefractiveIndex", &v), D3D_OK);
    EXPECT_FLOAT_EQ(v.y, 0.5f);
    m_Shading.ApplyMaterial(MaterialNamed("Diamond"), true, shell);
    ASSERT_EQ(m_pEffect->GetVector("fRGB_InvRefractiveIndex", &v), D3D_OK);
    EXPECT_FLOAT_EQ(v.y, 0.5f);
    ASSERT_EQ(m_pEffect->GetVector("fRGB_Distortion", &v), D3D_OK);
    EXPECT_NEAR(v.z, 1.0f + 0.25f / 37.17f, 1e-6f);
    ASSERT_EQ(m_pEffect->GetVector("fParam_RefractiveIndex", &v), D3D_OK);
    EXPECT_FLOAT_EQ(v.z, 2.417f);
}

// The sky's matrices centre it on the eye; the inverse view and the decal transform stay those of
// the model drawn before it.
TEST_F(SceneShadingOnDevice, SkyMatricesCentreTheSkyAndKeepTheModelsOthers) {
    SetEnvironment(Gradient, Uniform);
    D3DXMATRIX world, view, projection;
    D3DXMatrixTranslation(&world, 0.5f, 0.0f, 0.0f);
    const D3DXVECTOR3 eye(1.0f, 2.0f, -3.0f), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, kFov, 1.0f, 0.1f, 3000.0f);
    const SCENESTATE state = {0, true, m_pDecal, D3DXVECTOR3(-0.5f, 0, 0), 0.5f, 2.0f};
    m_Shading.SetModelMatrices(world, view, projection, state, *m_pSphere);
    D3DXMATRIX invView, texCoord;
    ASSERT_EQ(m_pEffect->GetMatrix("m43_InvView", &invView), D3D_OK);
    ASSERT_EQ(m_pEffect->GetMatrix("m44_TexCoordTransform", &texCoord), D3D_OK);
    // The inverse view puts the eye at its place.
    EXPECT_NEAR(invView(3, 0), eye.x, 1e-5f);
    EXPECT_NEAR(invView(3, 1), eye.y, 1e-5f);
    EXPECT_NEAR(invView(3, 2), eye.z, 1e-5f);
    EXPECT_EQ(m_Shading.DrawSky(view, projection, 3.0f, state, *m_pSky), D3D_OK);
    D3DXMATRIX skyView, skyWorld, after;
    ASSERT_EQ(m_pEffect->GetMatrix("m43_View", &skyView), D3D_OK);
    ASSERT_EQ(m_pEffect->GetMatrix("m43_Model", &skyWorld), D3D_OK);
    EXPECT_EQ(skyView(3, 0), 0.0f);
    EXPECT_EQ(skyView(3, 1), 0.0f);
    EXPECT_EQ(skyView(3, 2), 0.0f);
    EXPECT_NEAR(skyView(0, 0), view(0, 0), 1e-6f);
    EXPECT_FLOAT_EQ(skyWorld(0, 0), 0.4f * 1024.0f * 3.0f);
    ASSERT_EQ(m_pEffect->GetMatrix("m43_InvView", &after), D3D_OK);
    EXPECT_EQ(std::memcmp(&after, &invView, sizeof after), 0);
    ASSERT_EQ(m_pEffect->GetMatrix("m44_TexCoordTransform", &after), D3D_OK);
    EXPECT_EQ(std::memcmp(&after, &texCoord, sizeof after), 0);
}

struct VariantCase {
    int variant;
    Tolerance tolerance;  // against variant 0
};

// The packed variants decode the environment and encode the target; after decoding, their
// pictures match the linear one within the precision of the encodings.
TEST_F(SceneShadingOnDevice, PackedVariantsMatchTheLinearVariant) {
    SetEnvironment(Gradient, FromAbove);
    const VariantCase cases[] = {{1, {0.01f, 0.001f}}, {2, {0.02f, 0.002f}}, {3, {0.02f, 0.002f}}};
    for (const char* name :
         {"Marble", "Porcelain", "Japanese Lacquered", "Gold", "Flint Glass", "Ruby", "Light 100!"}) {
        const MATERIALPARAM m = MaterialNamed(name);
        const std::vector<Rgba> linear = Render(m, 0);
        for (const VariantCase& c : cases) {
            SCOPED_TRACE(std::string(name) + " variant " + std::to_string(c.variant));
            const std::vector<Rgba> packed = Render(m, c.variant);
            ASSERT_EQ(packed.size(), linear.size());
            int reported = 0, wrong = 0;
            for (UINT i = 0; i < packed.size(); ++i) {
                const D3DXVECTOR3 expected(linear[i].r, linear[i].g, linear[i].b);
                wrong += CountMismatches(packed[i], expected, c.tolerance, i % kSize, i / kSize, &reported) > 0;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Pictures to look at: every material kind on the sphere in a daylight scene, written to the
// build tree's shading/ directory. Each shows the model, distinct from the sky around it.
TEST_F(SceneShadingOnDevice, WritesSnapshotsOfEachMaterialKind) {
    SetEnvironment(Daylight, DaylightIrradiance);
    struct Snapshot {
        const char* name;
        bool fill;
        const char* file;
    } shots[] = {{"Marble", true, "marble"},
                 {"Porcelain", true, "porcelain"},
                 {"Japanese Lacquered", true, "lacquer"},
                 {"Gold", true, "gold"},
                 {"Silver", true, "silver"},
                 {"Flint Glass", true, "flint_filled"},
                 {"Flint Glass", false, "flint_shell"},
                 {"Diamond", true, "diamond"},
                 {"Ruby", true, "ruby"},
                 {"Light 100!", true, "light100"}};
    const std::vector<Rgba> sky = Render(MaterialNamed("Air?"), 0);
    SavePng(sky, "sky");
    for (const Snapshot& s : shots) {
        SCOPED_TRACE(s.file);
        const std::vector<Rgba> pixels = Render(MaterialNamed(s.name), 0, s.fill);
        const Rgba& a = Centre(pixels);
        const Rgba& b = Centre(sky);
        EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.01f);
        SavePng(pixels, s.file);
    }
}

}  // namespace
