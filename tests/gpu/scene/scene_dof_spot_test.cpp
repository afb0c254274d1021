// Depth of field in the whole program on a tiny, very bright spot in a black light environment:
// out of focus at the start-up focus, a second later, and at the widest aperture the keys
// reach, every iris type draws the spot as one connected, filled shape of its iris's outline,
// turned by the lens parameter, many times the size of the spot in focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/radiance_writer.h"
#include "tests/gpu/scene/scene_frames.h"
#include "tests/support/iris_shape.h"

namespace {
constexpr int kW = 320, kH = 240;
constexpr float kDeg = 3.14159265f / 180.0f;

class SceneDofSpotTest : public SceneTest {
protected:
    // A vertical cross of six black cube faces, each with one texel of 5000 at its centre (one
    // of them straight ahead of the still camera), and a black irradiance; the .lem's path.
    std::string SpotEnvironment() {
        const UINT a = 256, w = 3 * a, h = 4 * a;
        std::vector<float> rgb(size_t(w) * h * 3, 0.0f);
        const UINT cells[6][2] = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {1, 3}};
        for (const auto& cell : cells) {
            const size_t i = 3 * (size_t(cell[1] * a + a / 2) * w + cell[0] * a + a / 2);
            rgb[i] = rgb[i + 1] = rgb[i + 2] = 5000.0f;
        }
        EXPECT_EQ(SaveRadiance(m_dir.File("spot_env.hdr"), w, h, rgb.data()), S_OK);
        const std::vector<float> black(size_t(48) * 64 * 3, 0.0f);
        EXPECT_EQ(SaveRadiance(m_dir.File("spot_irr.hdr"), 48, 64, black.data()), S_OK);
        return m_dir.Write("spot.lem", "spot_env   // environment\nspot_irr   // diffuse irradiance\n");
    }

    // The hidden model ("Air?"), no glare, a fixed exposure of -4 stops, one sample.
    COMMANDLINE SpotScene(int nDofType) {
        COMMANDLINE cl = FixedScene(kW, kH);
        cl.strEnvironment = m_strEnvironment;
        cl.nMaterial = MaterialIndex("Air?");
        cl.nMultisample = 0;
        cl.bFixedExposure = true;
        cl.fExposureStops = -4.0f;
        cl.nDofType = nDofType;
        return cl;
    }

    void SetUp() override {
        SceneTest::SetUp();
        m_strEnvironment = SpotEnvironment();
    }

    std::string m_strEnvironment;
};

// The pixels brighter than a quarter of the brightest.
PictureRegions BrightRegions(const Picture& p, double* pfThreshold) {
    double fPeak = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) fPeak = std::max(fPeak, p.Luma(x, y));
    *pfThreshold = 0.25 * fPeak;
    return CountRegions(p.width, p.height, [&](int x, int y) { return p.Luma(x, y) > *pfThreshold; });
}

// One filled shape many times the in-focus spot's area, with the iris's symmetry and corners.
void ExpectIris(const Picture& p, int nInFocusArea, int nCorners, float fFirstCorner, float fLensParam) {
    ASSERT_EQ(p.width, kW);
    double fThreshold = 0;
    const PictureRegions regions = BrightRegions(p, &fThreshold);
    EXPECT_EQ(regions.nBright, 1);
    EXPECT_EQ(regions.nHoles, 0);
    EXPECT_GT(regions.nLargestArea, 25 * nInFocusArea);
    // A convex polygon fills at least half of its bounding box; a lattice of dots far less.
    EXPECT_GT(regions.nLargestArea, regions.nLargestBoxArea / 2);
    Spread spread;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.Luma(x, y) > fThreshold) spread.points.push_back(D3DXVECTOR2(float(x), float(y)));
    spread.Recentre();
    const Spread::Symmetry fold = spread.Fold(nCorners);
    for (int m = 3; m <= 7; ++m)
        if (m != nCorners) {
            EXPECT_GT(fold.fStrength, 2 * spread.Fold(m).fStrength) << m << "-fold";
        }
    const float step = 2 * 3.14159265f / float(nCorners);
    const float rel = AngleBetween(fold.fCorner, fFirstCorner + fLensParam);
    EXPECT_LT(std::fabs(rel - step * std::round(rel / step)), 3 * kDeg) << "a corner at " << fold.fCorner / kDeg;
}

TEST_F(SceneDofSpotTest, TheSpotIsOneFilledIrisAtStartASecondLaterAndAtTheWidestAperture) {
    // The spot in focus, for its size.
    int nInFocusArea = 0;
    {
        CSceneApp app;
        ASSERT_EQ(Start(app, SpotScene(0)), S_OK);
        ASSERT_EQ(app.RunFrames(3), 3);
        const Picture p = Shoot(app);
        app.Run();
        double fThreshold = 0;
        const PictureRegions regions = BrightRegions(p, &fThreshold);
        ASSERT_EQ(regions.nBright, 1);
        nInFocusArea = regions.nLargestArea;
        ASSERT_LT(nInFocusArea, 40);
    }
    // Menu entries 1..4 with their corners (as a spread point shows them, before the turn).
    const struct {
        int nDofType, nCorners;
        float fFirstCorner;
    } irises[] = {{1, 4, 45 * kDeg}, {2, 5, -90 * kDeg}, {3, 6, 90 * kDeg}, {4, 6, 90 * kDeg}};
    for (const auto& iris : irises) {
        for (const float fAperture : {0.0f, 3.0f}) {
            SCOPED_TRACE(testing::Message() << "depth of field " << iris.nDofType << ", aperture " << fAperture);
            CSceneApp app;
            ASSERT_EQ(Start(app, SpotScene(iris.nDofType)), S_OK);
            app.Lens().m_fAperture = app.Lens().m_fApertureTarget = fAperture;
            const std::string name = "dof-spot-" + std::to_string(iris.nDofType) + "-aperture" +
                                     std::to_string(int(fAperture));
            // Frame 3: the focus at its start-up -5 stops; frame 23: a second later (0.05 s frames).
            ASSERT_EQ(app.RunFrames(3), 3);
            {
                SCOPED_TRACE("frame 3");
                ExpectIris(Shoot(app, std::string(GF_BINARY_DIR) + "/" + name + "-frame3.png"), nInFocusArea,
                           iris.nCorners, iris.fFirstCorner, app.Lens().m_fLensParam);
            }
            ASSERT_EQ(app.RunFrames(20), 20);
            {
                SCOPED_TRACE("frame 23");
                ExpectIris(Shoot(app, std::string(GF_BINARY_DIR) + "/" + name + "-frame23.png"), nInFocusArea,
                           iris.nCorners, iris.fFirstCorner, app.Lens().m_fLensParam);
            }
            app.Run();
        }
    }
}
}  // namespace
