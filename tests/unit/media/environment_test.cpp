#include "content/lightenv_build/environment.h"
#include "content/lightenv_build/light_environment_files.h"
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
