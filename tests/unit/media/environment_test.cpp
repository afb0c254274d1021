#include "tools/mediagen/environment.h"
#include "tools/mediagen/light_environment_files.h"
#include "tools/mediagen/scene_shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double Energy(const CubeFaces& faces) {
    double sum = 0;
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < faces.size; ++y)
            for (int x = 0; x < faces.size; ++x) sum += faces.Texel(f, x, y).y * CubeTexelSolidAngle(x, y, faces.size);
    return sum;
}

// Whatever its size and wherever it falls (a face centre, an edge, a corner where three faces
// meet), a disc puts exactly its radiance × solid angle into the cube.
TEST(DiscLights, DepositTheirWholeEnergy) {
    const Vec3 places[] = {{0, 0, 1}, Normalize({1, 0, 1}), Normalize({1, 1, 1}), Normalize({-0.2, -0.9, 0.3})};
    for (double radiusDegrees : {0.01, 0.3, 5.0})
        for (const Vec3& place : places) {
            CubeFaces faces(64);
            const DiscLight light{place, radiusDegrees * M_PI / 180.0, {0, 500.0, 0}};
            AddDiscLights({light}, faces);
            EXPECT_NEAR(Energy(faces), 500.0 * DiscSolidAngle(light.radius), 1e-9 * 500.0)
                << radiusDegrees << " degrees at " << place.x << "," << place.y << "," << place.z;
        }
}

// Reads the level-0 face texel a direction falls into, through the face table of the cross with
// its mip chain (level 0 at the top left; face 5 turned by 180 degrees).
Vec3 SampleCross(const FloatPicture& cross, Vec3 d) {
    const int a = cross.height / 4;
    int face;
    double s, t;
    CubeFaceCoordinates(d, face, s, t);
    int x = std::min(a - 1, (int)((s + 1) * 0.5 * a)), y = std::min(a - 1, (int)((t + 1) * 0.5 * a));
    const CrossFacePlace place = CrossFacePlacement(face, a);
    if (place.rotated) {
        x = a - 1 - x;
        y = a - 1 - y;
    }
    const float* p = &cross.rgb[((size_t)(place.y + y) * cross.width + place.x + x) * 3];
    return {p[0], p[1], p[2]};
}

TEST(LightEnvironments, DaylightSunIsWhereItWasPutAndTheSkyIsUp) {
    const LightEnvironmentPictures pictures = MakeLightEnvironmentPictures(BuildDaylight());
    const Vec3 sun = DirectionFromDegrees(38, 35);
    const Vec3 atSun = SampleCross(pictures.environmentCross, sun);
    const Vec3 sky = SampleCross(pictures.environmentCross, DirectionFromDegrees(80, -120));
    const Vec3 ground = SampleCross(pictures.environmentCross, DirectionFromDegrees(-60, 10));
    EXPECT_GT(atSun.x, 2000.0 * sky.x);  // thousands of times brighter than the sky
    EXPECT_GT(sky.z, ground.z);           // blue sky above, fields below
    // The irradiance faces the sun: brighter up and sunwards than down and away.
    const Vec3 lit = SampleCross(pictures.irradianceCross, sun), shade = SampleCross(pictures.irradianceCross, sun * -1.0);
    EXPECT_GT(lit.y, 5.0 * shade.y);
}

// Every scene's pictures: no negative or non-finite radiance, peaks the 16-bit cube encoding
// (maximum 16384) still holds, and a bright small source for the glare.
TEST(LightEnvironments, EveryScenePicturesAreUsable) {
    for (const LightEnvironmentScene& scene : LightEnvironmentScenes()) {
        const LightEnvironmentPictures pictures = MakeLightEnvironmentPictures(scene.build());
        EXPECT_EQ(pictures.environmentCross.width, 1024) << scene.name;
        EXPECT_EQ(pictures.environmentCross.height, 1024) << scene.name;
        float peak = 0;
        for (float v : pictures.environmentCross.rgb) {
            ASSERT_TRUE(std::isfinite(v) && v >= 0) << scene.name;
            peak = std::max(peak, v);
        }
        EXPECT_LT(peak, 16384.0f) << scene.name;
        EXPECT_GT(peak, 100.0f) << scene.name;
    }
}

}  // namespace
