// Golden frames: each material kind on the default sphere in a fixed still scene (seed 7, four
// sub-frames, no glare, no depth of field, 30 frames of 0.05 s so the exposure has settled).
// GF_UPDATE_GOLDEN=1 rewrites the pictures in tests/data/golden/ instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/command_ids.h"
#include "tests/gpu/scene/scene_frames.h"

namespace {
struct Difference {
    double mean = 0;   // mean absolute difference of the channels, levels
    double large = 0;  // percentage of channels differing by more than 32 levels
};

Difference Compare(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    Difference d;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = 3 * (size_t(y) * a.width + x) + c;
                const int e = std::abs(int(a.rgb[i]) - int(b.rgb[i]));
                d.mean += e;
                d.large += e > 32;
            }
    const double n = 3.0 * (x1 - x0) * (y1 - y0);
    d.mean /= n;
    d.large *= 100.0 / n;
    return d;
}

class MaterialGoldenTest : public SceneTest {};

TEST_F(MaterialGoldenTest, EachMaterialKindMatchesItsGoldenFrame) {
    struct Case {
        const char* golden;
        const char* material;
        bool fillInside;
    } cases[] = {
        {"solid_porcelain", "Porcelain", true},
        {"decal_marble", "Marble", true},
        {"metal_gold", "Gold", true},
        {"transparent_fill_diamond", "Diamond", true},
        {"transparent_shell_diamond", "Diamond", false},
        {"emitter_light_100", "Light 100!", true},
    };
    const bool update = std::getenv("GF_UPDATE_GOLDEN") && std::string(std::getenv("GF_UPDATE_GOLDEN")) == "1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string golden = std::string(GF_SOURCE_DIR) + "/tests/data/golden/" + c.golden + ".png";
        CSceneApp app;
        COMMANDLINE cl = FixedScene(160, 120);
        cl.nMaterial = MaterialIndex(c.material);
        ASSERT_EQ(Start(app, cl), S_OK);
        if (!c.fillInside) app.Command(IDM_FILLINSIDE);
        ASSERT_EQ(app.IsFillInside(), c.fillInside);
        ASSERT_EQ(app.RunFrames(30), 30);
        const Picture frame = Shoot(app, update ? golden : "");
        app.Run();
        ASSERT_EQ(frame.width, 160);
        if (update) continue;
        const Picture expected = ReadPicture(golden);
        ASSERT_EQ(expected.width, 160) << golden << " is missing; GF_UPDATE_GOLDEN=1 makes it";
        ASSERT_EQ(expected.height, 120);
        // Another Mesa or LLVM may round the shaders' exp, log and pow and the rasterizer's edges
        // otherwise, and the automatic exposure feeds such changes back a little; these bounds
        // leave room for that. A wrong material changes the sphere by tens of levels: its box
        // (the sphere's middle) is held to a few levels on its own.
        const Difference whole = Compare(frame, expected, 0, 0, 160, 120);
        const Difference sphere = Compare(frame, expected, 68, 48, 92, 72);
        EXPECT_LT(whole.mean, 1.5);
        EXPECT_LT(whole.large, 0.5);
        EXPECT_LT(sphere.mean, 3.0);
        EXPECT_LT(sphere.large, 1.0);
    }
}
}  // namespace
