// The generated "daylight" environment through the program's own light-environment path (the
// .lem file, the Radiance pictures, the caches, the managed cube textures) in both cube
// encodings, read back face by face and held against the procedural description it was made
// from: the sun where the description puts it, with its energy; sky above, fields below, +Y up.
#include "content/file_helpers.h"
#include "content/light_environment.h"
#include "content/lightenv_build/cube_faces.h"
#include "content/lightenv_build/environment.h"
#include "content/rgbe.h"
#include "platform/os/debug_output.h"
#include "tests/support/headless_device.h"
#include "tests/support/scratch_dir.h"
#include "tools/mediagen/scene_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Media names are looked up in the generated media directory; the caches go to the
// light-environment directory, a scratch directory here.
class MediaDirHost : public ILightEnvHost {
public:
    CStr FindMediaFile(const CStr& name, const CStr&) override {
        const std::string path = std::string(GF_MEDIA_DIR) + "/" + name.GetString();
        return FileExists(path.c_str()) ? CStr(path.c_str()) : CStr();
    }
    void ShowMessage(const char*) override {}
};

double Luminance(const Vec3& c) { return 0.2126 * c.x + 0.7152 * c.y + 0.0722 * c.z; }
double AngleBetween(const Vec3& a, const Vec3& b) {
    return std::acos(std::fmax(-1.0, std::fmin(1.0, Dot(Normalize(a), Normalize(b)))));
}

// Level 0 of a cube texture decoded into float RGB, in the cache encodings' parameters.
CubeFaces ReadCube(IDirect3DCubeTexture9* cube, D3DFORMAT format) {
    D3DSURFACE_DESC desc;
    if (FAILED(cube->GetLevelDesc(0, &desc))) return CubeFaces();
    CubeFaces faces((int)desc.Width);
    for (int f = 0; f < 6; ++f) {
        D3DLOCKED_RECT locked;
        if (FAILED(cube->LockRect((D3DCUBEMAP_FACES)f, 0, &locked, nullptr, D3DLOCK_READONLY))) return CubeFaces();
        for (int y = 0; y < faces.size; ++y) {
            const BYTE* row = (const BYTE*)locked.pBits + (std::size_t)y * locked.Pitch;
            for (int x = 0; x < faces.size; ++x) {
                Vec3& c = faces.Texel(f, x, y);
                if (format == D3DFMT_A8R8G8B8) {
                    const BYTE* p = row + 4 * x;  // blue, green, red, exponent
                    const double scale = std::pow(1.08, p[3] - 128.0) / GF_E8_SCALE;
                    c = {p[2] * scale, p[1] * scale, p[0] * scale};
                } else {
                    WORD w[4];  // red, green, blue, multiplier
                    std::memcpy(w, row + 8 * x, sizeof w);
                    const double scale = w[3] / 262144.0;
                    c = {w[0] * scale, w[1] * scale, w[2] * scale};
                }
            }
        }
        cube->UnlockRect((D3DCUBEMAP_FACES)f, 0);
    }
    return faces;
}

// The description's background averaged over a texel's area.
Vec3 TexelAverage(const Environment& env, int face, int x, int y, int size) {
    const int n = 4;
    Vec3 sum;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            sum += env.background(Normalize(CubeTexelDirection(face, 2.0 * (x + (i + 0.5) / n) / size - 1.0,
                                                               2.0 * (y + (j + 0.5) / n) / size - 1.0)));
    return sum * (1.0 / (n * n));
}

class DaylightEnvironment : public HeadlessDeviceTest, public testing::WithParamInterface<D3DFORMAT> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(GF_MEDIA_DIR "/daylight.lem")) GTEST_SKIP() << "default media not generated";
        HeadlessDeviceTest::SetUp();
        SetDebugOutputToStderr(false);
        env.SetMediaDir(GF_MEDIA_DIR);
        env.SetLightEnvDir(dir.Path().c_str());
        env.SetLightEnvPath(GF_MEDIA_DIR "/daylight.lem");
        ASSERT_EQ(env.InitDeviceObjects(m_pDevice, GetParam()), S_OK);
        ASSERT_NE(env.GetEnvironmentTexture(), nullptr);
        ASSERT_NE(env.GetIrradianceTexture(), nullptr);
        environment = ReadCube(env.GetEnvironmentTexture(), GetParam());
        irradiance = ReadCube(env.GetIrradianceTexture(), GetParam());
        ASSERT_EQ(environment.size, 256);
    }
    void TearDown() override {
        env.DeleteDeviceObjects();
        SetDebugOutputToStderr(true);
        HeadlessDeviceTest::TearDown();
    }

    const Environment description = BuildDaylight();
    ScratchDir dir;
    MediaDirHost host;
    CLightEnvironment env{&host};
    CubeFaces environment, irradiance;
};

TEST_P(DaylightEnvironment, CubeCarriesTheWholeMipChain) {
    EXPECT_EQ(env.GetEnvironmentTexture()->GetLevelCount(), 7u);
    EXPECT_EQ(irradiance.size, 32);
}

// The brightest texel looks at the description's sun, and the light within two degrees of it is
// the disc's radiance times its solid angle, in the sun's colour.
TEST_P(DaylightEnvironment, SunIsWhereTheDescriptionPutsItWithItsEnergy) {
    ASSERT_EQ(description.lights.size(), 1u);
    const DiscLight& sun = description.lights[0];
    const int a = environment.size;
    int bestFace = 0, bestX = 0, bestY = 0;
    Vec3 energy;
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < a; ++y)
            for (int x = 0; x < a; ++x) {
                const Vec3& c = environment.Texel(f, x, y);
                if (Luminance(c) > Luminance(environment.Texel(bestFace, bestX, bestY)))
                    bestFace = f, bestX = x, bestY = y;
                if (AngleBetween(CubeTexelCentreDirection(f, x, y, a), sun.direction) < 2.0 * M_PI / 180.0)
                    energy += c * CubeTexelSolidAngle(x, y, a);
            }
    const double texelAngle = 0.5 * M_PI / a;
    EXPECT_LT(AngleBetween(CubeTexelCentreDirection(bestFace, bestX, bestY, a), sun.direction), 2.0 * texelAngle);
    EXPECT_GT(sun.direction.y, 0.5);  // high in the sky: +Y is up in the faces as loaded
    const Vec3 expected = sun.radiance * DiscSolidAngle(sun.radius);
    EXPECT_NEAR(energy.x, expected.x, 0.04 * expected.x);
    EXPECT_NEAR(energy.y, expected.y, 0.04 * expected.y);
    EXPECT_NEAR(energy.z, expected.z, 0.04 * expected.z);
    // Thousands of times the zenith sky.
    const Vec3 zenith = environment.Texel(2, a / 2, a / 2);
    EXPECT_GT(Luminance(environment.Texel(bestFace, bestX, bestY)), 1000.0 * Luminance(zenith));
}

// Away from the sun every texel is the description's sky or ground averaged over its area, so
// faces, their orientation and the rotated -Z arm of the cross all come out where they belong.
TEST_P(DaylightEnvironment, SkyAndGroundMatchTheDescriptionAtSampledDirections) {
    const int a = environment.size;
    int sampled = 0, off = 0;
    std::string firstOff;
    double skyLuminance = 0, groundLuminance = 0;
    int skyCount = 0, groundCount = 0;
    for (int f = 0; f < 6; ++f)
        for (int y = 5; y < a; y += 12)
            for (int x = 3; x < a; x += 12) {
                const Vec3 d = CubeTexelCentreDirection(f, x, y, a);
                if (AngleBetween(d, description.lights[0].direction) < 8.0 * M_PI / 180.0) continue;
                const Vec3 got = environment.Texel(f, x, y), want = TexelAverage(description, f, x, y, a);
                ++sampled;
                const double tolerance = 0.06 * Luminance(want) + 0.003;
                if (std::fabs(Luminance(got) - Luminance(want)) > tolerance && ++off <= 5)
                    firstOff += "\n  face " + std::to_string(f) + " texel " + std::to_string(x) + "," +
                                std::to_string(y) + ": " + std::to_string(Luminance(got)) + ", described " +
                                std::to_string(Luminance(want));
                if (std::fabs(d.y) > 0.1) {
                    (d.y > 0 ? skyLuminance : groundLuminance) += Luminance(got);
                    ++(d.y > 0 ? skyCount : groundCount);
                }
            }
    // Texels across a field's edge may differ from the finer average; they are few.
    EXPECT_LT(off, sampled / 50) << off << " of " << sampled << " directions differ from the description:" << firstOff;
    ASSERT_GT(skyCount, 0);
    ASSERT_GT(groundCount, 0);
    EXPECT_GT(skyLuminance / skyCount, 3.0 * groundLuminance / groundCount);
    // The sky is blue straight up, the ground green-brown straight down.
    const Vec3 up = environment.Texel(2, a / 2, a / 2), down = environment.Texel(3, a / 2, a / 2);
    EXPECT_GT(up.z, up.x);
    EXPECT_GT(down.y, down.z);
}

// The irradiance is brightest facing the sun and darkest facing the ground.
TEST_P(DaylightEnvironment, IrradianceFollowsTheSunAndTheSky) {
    const int a = irradiance.size;
    const Vec3 sun = description.lights[0].direction;
    double towards = 0, away = 1e30;
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < a; ++y)
            for (int x = 0; x < a; ++x) {
                const double l = Luminance(irradiance.Texel(f, x, y)),
                             c = Dot(CubeTexelCentreDirection(f, x, y, a), sun);
                if (c > 0.99) towards = std::fmax(towards, l);
                if (c < -0.99) away = std::fmin(away, l);
            }
    const double sunTerm = Luminance(description.lights[0].radiance) * DiscSolidAngle(description.lights[0].radius) /
                           M_PI;
    EXPECT_GT(towards - away, 0.8 * sunTerm);
    EXPECT_GT(Luminance(irradiance.Texel(2, a / 2, a / 2)), 2.0 * Luminance(irradiance.Texel(3, a / 2, a / 2)));
}

INSTANTIATE_TEST_SUITE_P(Encodings, DaylightEnvironment, testing::Values(D3DFMT_A16B16G16R16, D3DFMT_A8R8G8B8),
                         [](const testing::TestParamInfo<D3DFORMAT>& info) {
                             return std::string(info.param == D3DFMT_A8R8G8B8 ? "E8R8G8B8" : "M16B16G16R16");
                         });

}  // namespace
