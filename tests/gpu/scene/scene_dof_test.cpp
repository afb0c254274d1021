// Depth of field in the real scene: the focus moves the sharp plane from the sphere to the
// distant room and back, every iris type blurs a view focused in front of the sphere, and only
// the floating-point variant with floating-point cube maps draws it.
#include <gtest/gtest.h>

#include <string>

#include "tests/gpu/scene/scene_frames.h"

namespace {
constexpr int kW = 320, kH = 240;

struct Sharpness {
    double sphere, room;  // fine-detail energy of the sphere's middle and of the window corner
};

class SceneDofTest : public SceneTest {
protected:
    // The marble sphere, one sample, after 30 frames; the focus is held at fFocus stops from the
    // camera distance (0: the sphere's centre) from the first frame on.
    Sharpness Measure(int nDofType, float fFocus, const char* pszProfile = "", const std::string& keep = "") {
        CSceneApp app;
        COMMANDLINE cl = FixedScene(kW, kH);
        cl.nMultisample = 0;
        cl.nDofType = nDofType;
        cl.strDeviceProfile = pszProfile;
        EXPECT_EQ(Start(app, cl), S_OK);
        app.Lens().m_fFocus = app.Lens().m_fFocusTarget = fFocus;
        EXPECT_EQ(app.RunFrames(30), 30);
        const Picture p = Shoot(app, keep.empty() ? "" : std::string(GF_BINARY_DIR) + "/" + keep);
        app.Run();
        return {p.DetailEnergy(kW / 2 - 12, kH / 2 - 12, kW / 2 + 12, kH / 2 + 12), p.DetailEnergy(0, 0, 80, 80)};
    }
};

TEST_F(SceneDofTest, TheFocusMovesTheSharpPlaneBetweenTheSphereAndTheRoom) {
    // The 81-tap square iris: the sparser kernels leave ghost copies whose edges count as detail.
    // Measured: the sphere 0.9, 5.0, 1.1 and the room 1.4, 1.1, 167 at focus -1, 0, 4.
    const Sharpness nearer = Measure(1, -1.0f), onSphere = Measure(1, 0.0f), far = Measure(1, 4.0f);
    EXPECT_GT(onSphere.sphere, 3 * nearer.sphere);
    EXPECT_GT(onSphere.sphere, 3 * far.sphere);
    EXPECT_GT(far.room, 30 * onSphere.room);
    EXPECT_GT(far.room, 30 * nearer.room);
}

TEST_F(SceneDofTest, EveryIrisTypeBlursAViewFocusedInFrontOfTheSphere) {
    // Focused at 2^-1.5 of the camera distance. The frames stay in the build tree (dof-*.png).
    // Both floating-point variants draw it (8-bit cube maps or not); the 16-bit target has none.
    struct Case {
        const char* profile;
        bool drawn;
    } cases[] = {{"full-float", true}, {"float-no-rgba16-cube", true}, {"rgba16-only", false}};
    for (const Case& c : cases) {
        const Sharpness none = Measure(0, -1.5f, c.profile, std::string("dof-") + c.profile + "-0.png");
        for (int nType = 1; nType <= 4; ++nType) {
            SCOPED_TRACE(testing::Message() << c.profile << ", type " << nType);
            const Sharpness s = Measure(nType, -1.5f, c.profile,
                                        std::string("dof-") + c.profile + "-" + std::to_string(nType) + ".png");
            if (c.drawn) {
                // Measured: at most 0.16 of the sphere's and 0.04 of the room's detail is left.
                EXPECT_LT(s.sphere, 0.3 * none.sphere);
                EXPECT_LT(s.room, 0.1 * none.room);
            } else {
                EXPECT_NEAR(s.sphere, none.sphere, 0.05 * none.sphere);
                EXPECT_NEAR(s.room, none.room, 0.05 * none.room);
            }
        }
    }
}
}  // namespace
