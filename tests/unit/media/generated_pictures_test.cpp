// The generated light-environment pictures, read back from the build's media directory through
// the program's own Radiance reader and face rectangles.
#include "content/hdr_image.h"
#include "content/lightenv_build/light_environment_files.h"
#include "content/text_file.h"
#include "content/token_text.h"
#include "tools/mediagen/scene_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string MediaFile(const std::string& name) { return std::string(GF_MEDIA_DIR) + "/" + name; }

// The texel of `level` a direction falls into, found through the reader's face rectangles.
Vec3 SampleFace(const CHDRImage& image, int level, Vec3 d) {
    int face;
    double s, t;
    CubeFaceCoordinates(d, face, s, t);
    HDRFACERECT r;
    EXPECT_EQ(image.GetFaceRect(level, face, &r), S_OK);
    const int j = std::min(r.width - 1, (int)((s + 1) * 0.5 * r.width));
    const int i = std::min(r.height - 1, (int)((t + 1) * 0.5 * r.height));
    const int x = r.xStep > 0 ? r.x + j : r.x + r.width - 1 - j;
    const int y = r.yStep > 0 ? r.y + i : r.y + r.height - 1 - i;
    const float* p = reinterpret_cast<const float*>(image.GetPixel(x, y));
    return {p[0], p[1], p[2]};
}

Vec3 FaceMean(const CHDRImage& image, int level, int face) {
    HDRFACERECT r;
    EXPECT_EQ(image.GetFaceRect(level, face, &r), S_OK);
    Vec3 sum;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const float* p = reinterpret_cast<const float*>(image.GetPixel(x, y));
            sum += Vec3{p[0], p[1], p[2]};
        }
    return sum * (1.0 / (r.width * r.height));
}

class GeneratedPictures : public testing::Test {
protected:
    void Load(CHDRImage& image, const std::string& name) {
        ASSERT_EQ(image.LoadRadiance(MediaFile(name).c_str()), S_OK) << name;
    }
};

TEST_F(GeneratedPictures, DaylightSunSkyAndGroundAreWhereTheyWerePut) {
    CHDRImage env;
    Load(env, "daylight_env.hdr");
    ASSERT_EQ(env.GetWidth(), 1024u);
    ASSERT_EQ(env.GetLevelCount(), 7);
    const Vec3 sun = SampleFace(env, 0, DirectionFromDegrees(38, 35));
    const Vec3 sky = SampleFace(env, 0, DirectionFromDegrees(75, -140));
    const Vec3 ground = SampleFace(env, 0, DirectionFromDegrees(-50, 100));
    EXPECT_GT(sun.y, 2000.0 * sky.y);
    EXPECT_GT(sky.z, 2.0 * sky.x);     // blue overhead (+Y up) ...
    EXPECT_GT(sky.z, 1.5 * ground.z);  // ... fields below
    // Away from the sun, a degree off its centre, the sky is ordinary again.
    EXPECT_LT(SampleFace(env, 0, DirectionFromDegrees(40, 35)).y, 50.0);
    // The irradiance faces the sun: far brighter towards it than away from it.
    CHDRImage irr;
    Load(irr, "daylight_irr.hdr");
    const Vec3 towards = DirectionFromDegrees(38, 35);
    EXPECT_GT(SampleFace(irr, 0, towards).y, 5.0 * SampleFace(irr, 0, towards * -1.0).y);
}

// Each .lem file names its environment picture and then its irradiance picture, and both load:
// the environment as a square cross with its mip chain, the irradiance as a plain cross.
TEST_F(GeneratedPictures, LightEnvironmentFilesNameLoadablePictures) {
    for (const LightEnvironmentScene& scene : LightEnvironmentScenes()) {
        CTokenText text;
        text.SetText(ReadTextFile(MediaFile(scene.name + ".lem").c_str()));
        const std::string env(text.NextToken(" \t\n", "//").GetString());
        const std::string irr(text.NextToken(" \t\n", "//").GetString());
        EXPECT_EQ(env, scene.name + "_env");
        EXPECT_EQ(irr, scene.name + "_irr");
        CHDRImage envImage, irrImage;
        Load(envImage, env + ".hdr");
        Load(irrImage, irr + ".hdr");
        EXPECT_EQ(envImage.GetWidth(), envImage.GetHeight()) << scene.name;
        EXPECT_EQ(irrImage.GetWidth() * 4, irrImage.GetHeight() * 3) << scene.name;
    }
}

// Each level of every environment's mip chain is a proper down-sample: the same mean radiance
// on every face, at every level the reader cuts out (RGBE keeps about 1 %).
TEST_F(GeneratedPictures, MipLevelsKeepEachFaceMean) {
    for (const LightEnvironmentScene& scene : LightEnvironmentScenes()) {
        CHDRImage env;
        Load(env, scene.name + "_env.hdr");
        ASSERT_EQ(env.GetLevelCount(), 7) << scene.name;
        for (int face = 0; face < 6; ++face) {
            const Vec3 top = FaceMean(env, 0, face);
            for (int level = 1; level < 7; ++level) {
                const Vec3 m = FaceMean(env, level, face);
                EXPECT_NEAR(m.y, top.y, 0.02 * top.y + 1e-6) << scene.name << " face " << face << " level " << level;
            }
        }
    }
}

// The irradiance picture is a plain cross; read back, it holds what the generator computed.
TEST_F(GeneratedPictures, IrradianceCrossReadsBackAsComputed) {
    CHDRImage irr;
    Load(irr, "grace_irr.hdr");
    ASSERT_EQ(irr.GetWidth(), 3u * kIrradianceFaceSize);
    ASSERT_EQ(irr.GetHeight(), 4u * kIrradianceFaceSize);
    const CubeFaces expected = MakeLightEnvironmentPictures(BuildGraceHall()).irradiance;
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < kIrradianceFaceSize; y += 5)
            for (int x = 0; x < kIrradianceFaceSize; x += 5) {
                const Vec3 d = CubeTexelCentreDirection(face, x, y, kIrradianceFaceSize);
                const Vec3 read = SampleFace(irr, 0, d), e = expected.Texel(face, x, y);
                EXPECT_NEAR(read.x, e.x, 0.01 * e.x) << face << " " << x << "," << y;
                EXPECT_NEAR(read.z, e.z, 0.01 * e.z) << face << " " << x << "," << y;
            }
}

}  // namespace
