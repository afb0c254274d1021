// Star streaks on the device: one bright texel becomes streaks in exactly the directions of the
// glare type's star, measured in the star image; shorter where the decay is faster.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "glare/glare_tables.h"
#include "tests/gpu/glarer/glare_fixture.h"

namespace {

constexpr UINT kW = 256, kH = 192;          // work textures 64 x 48
constexpr UINT kPointX = 32, kPointY = 24;  // the bright texel of the bright pass
constexpr float kDeg = 3.14159265f / 180.0f;

// Bilinear value (mean of RGB) at texel-space position (x, y), texel centres at integers.
float Sample(const Image& image, float x, float y) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto v = [&](int xi, int yi) {
        const D3DXVECTOR4& t = image.Clamped(xi, yi);
        return (t.x + t.y + t.z) / 3.0f;
    };
    return (v(x0, y0) * (1 - fx) + v(x0 + 1, y0) * fx) * (1 - fy) +
           (v(x0, y0 + 1) * (1 - fx) + v(x0 + 1, y0 + 1) * fx) * fy;
}

// Brightness along the ray from the bright texel in direction phi (degrees from +v towards +u),
// between radii r0 and r1.
float Ray(const Image& image, float phi, float r0, float r1) {
    float sum = 0;
    for (float r = r0; r <= r1; r += 0.5f)
        sum += Sample(image, kPointX + r * std::sin(phi * kDeg), kPointY + r * std::cos(phi * kDeg));
    return sum;
}

// Directions of the streaks: the local maxima of the ray brightness above a fifth of the largest.
std::vector<float> StreakDirections(const Image& image) {
    std::vector<float> ray(360);
    float top = 0;
    for (int a = 0; a < 360; ++a) top = std::max(top, ray[a] = Ray(image, float(a), 3, 14));
    std::vector<float> peaks;
    for (int a = 0; a < 360; ++a) {
        const float l = ray[(a + 359) % 360], r = ray[(a + 1) % 360];
        if (ray[a] > 0.2f * top && ray[a] >= l && ray[a] > r) peaks.push_back(float(a));
    }
    return peaks;
}

float AngleDistance(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

class StarStreaks : public GlareTest {
protected:
    Image RenderStar(const GLARETYPE& type, float lens) {
        SetScene(PointScene(kW, kH, kPointX, kPointY, 257.0f));
        EXPECT_EQ(Render(type, 1.0f, 1.0f, lens), S_OK);
        return ReadWork(m_pGlare->GetStar()->GetTexture(0));
    }
};

TEST_F(StarStreaks, StreaksRunInTheStarsDirections) {
    ASSERT_TRUE(BuildGlareTypes() == S_OK);
    GLARETYPE oneStreak = GlareTypeWith(false, false, true, false);
    ASSERT_EQ(oneStreak.m_Star.Set("one", 1, 3, 1.0f, 0.9f, 0.0f, false), S_OK);
    // Taps run from each pixel towards +angle, so a point's streak points the opposite way.
    const struct {
        const char* what;
        const GLARETYPE* type;
        float lens;
        std::vector<float> directions;  // degrees from +v (down) towards +u (right)
    } cases[] = {
        {"one streak of angle 0 points up", &oneStreak, 0.0f, {180}},
        {"Camera: Cross", &g_aGlareType[1], 0.0f, {0, 90, 180, 270}},
        {"Camera: Cross turned by the lens", &g_aGlareType[1], 0.3f, {-17.19f, 72.81f, 162.81f, 252.81f}},
        {"Snow Cross Filter: 20 + 10 degrees", &g_aGlareType[7], 0.0f, {30, 90, 150, 210, 270, 330}},
        {"Sunny Cross Filter", &g_aGlareType[9], 0.0f, {0, 45, 90, 135, 180, 225, 270, 315}},
        {"Cine Camera Horizontal Flare", &g_aGlareType[11], 0.0f, {90, 270}},
        {"Cine Camera Horizontal Flare ignores the lens", &g_aGlareType[11], 0.7f, {90, 270}},
        {"Cine Camera Vertical Flare", &g_aGlareType[12], 0.7f, {0, 180}},
    };
    for (const std::string& profile : {std::string("full-float"), std::string("rgba8-only")}) {
        ASSERT_TRUE(Start(profile.c_str(), kW, kH));
        for (const auto& c : cases) {
            SCOPED_TRACE(profile + ": " + c.what);
            const std::vector<float> found = StreakDirections(RenderStar(*c.type, c.lens));
            std::string list;
            for (float f : found) list += std::to_string(int(f)) + " ";
            ASSERT_EQ(found.size(), c.directions.size()) << list;
            for (float want : c.directions) {
                float best = 360;
                for (float got : found) best = std::min(best, AngleDistance(got, want));
                EXPECT_LE(best, 2.5f) << "no streak near " << want;
            }
        }
        Stop();
    }
}

// Where the device has several render targets, up to four streaks are drawn side by side in one
// pass; with one target, one after the other. The star images are the same to the bit, for
// stars of 2, 4, 5 (a group of four and one alone), 6 and 8 streaks and for one of two passes.
TEST_F(StarStreaks, StreaksDrawnSideBySideEqualStreaksDrawnOneByOne) {
    ASSERT_TRUE(BuildGlareTypes() == S_OK);
    GLARETYPE five = GlareTypeWith(false, false, true, false);
    ASSERT_EQ(five.m_Star.Set("five", 5, 3, 1.0f, 0.9f, 0.2f, false), S_OK);
    GLARETYPE twoPasses = GlareTypeWith(false, false, true, false);
    ASSERT_EQ(twoPasses.m_Star.Set("two passes", 4, 2, 1.0f, 0.9f, 0.0f, false), S_OK);
    const std::pair<const char*, const GLARETYPE*> types[] = {
        {"Camera", &g_aGlareType[1]},
        {"five streaks", &five},
        {"two passes", &twoPasses},
        {"Snow Cross Filter", &g_aGlareType[7]},
        {"Sunny Cross Filter", &g_aGlareType[9]},
        {"Cine Camera Vertical Flare", &g_aGlareType[12]},
    };
    std::vector<Image> together;
    ASSERT_TRUE(Start("full-float", kW, kH));
    m_pGlare->SetStreaksSideBySide(false);  // not in one row (see StreaksInARowEqualStreaksInTheirOwnTextures)
    for (const auto& type : types) together.push_back(RenderStar(*type.second, 0.3f));
    Stop();
    ASSERT_TRUE(Start("single-render-target", kW, kH));
    for (size_t i = 0; i < together.size(); ++i) {
        SCOPED_TRACE(types[i].first);
        const Image alone = RenderStar(*types[i].second, 0.3f);
        ASSERT_EQ(alone.texels.size(), together[i].texels.size());
        EXPECT_GT(Energy(alone), 0.0);
        size_t differing = 0;
        for (size_t t = 0; t < alone.texels.size(); ++t)
            differing += std::memcmp(&alone.texels[t], &together[i].texels[t], sizeof(D3DXVECTOR4)) != 0;
        EXPECT_EQ(differing, 0u);
    }
    Stop();
}

// Merged in the compose draw, the streaks of 4 or 2 ("Camera", "Cine Camera Vertical Flare")
// are drawn side by side into rows of one texture; read from their places they equal the
// streaks drawn each into its own textures: streak 0 (at the start of the row) to the bit, the
// others within one step of the 16-bit work channels in a few texels, in every profile, at
// frame sizes whose work textures are and are not a multiple of the raster tiles. The star
// image merged from them is within one step too.
TEST_F(StarStreaks, StreaksInARowEqualStreaksInTheirOwnTextures) {
    ASSERT_TRUE(BuildGlareTypes() == S_OK);
    const UINT sizes[][2] = {{640, 480}, {600, 452}};
    for (const std::string& profile : GlareProfiles()) {
        for (const UINT* size : sizes) {
            for (int type : {1, 12}) {
                SCOPED_TRACE(profile + " " + std::to_string(size[0]) + " type " + std::to_string(type));
                const int nStreaks = g_aGlareType[type].m_Star.m_nStreaks;
                std::vector<Image> streaks[2];
                Image star[2];
                for (int row = 0; row < 2; ++row) {
                    ASSERT_TRUE(Start(profile.c_str(), size[0], size[1]));
                    m_pGlare->SetStreaksSideBySide(row == 1);
                    SetScene(SpeckledScene(size[0], size[1], 8.0f));
                    ASSERT_EQ(Render(g_aGlareType[type], 1.0f, 1.0f, 0.3f), S_OK);
                    UINT x = 0;
                    const bool bInRow = m_pGlare->GetStreakResult(1, &x) != m_pGlare->GetStar()->GetTexture(5);
                    // Where the profile allows it (multiple targets, border addressing, 16-bit work).
                    if (profile == "full-float") {
                        EXPECT_EQ(bInRow, row == 1);
                    }
                    for (int s = 0; s < nStreaks; ++s) streaks[row].push_back(ReadStreakResult(s));
                    star[row] = ReadWork(m_pGlare->GetStar()->GetTexture(0));
                    Stop();
                }
                streaks[0].push_back(star[0]);
                streaks[1].push_back(star[1]);
                for (size_t s = 0; s < streaks[0].size(); ++s) {
                    SCOPED_TRACE(s == size_t(nStreaks) ? std::string("star image") : "streak " + std::to_string(s));
                    const Image& alone = streaks[0][s];
                    const Image& placed = streaks[1][s];
                    ASSERT_EQ(alone.texels.size(), placed.texels.size());
                    EXPECT_GT(Energy(alone), 0.0);
                    size_t differing = 0;
                    float largest = 0.0f;
                    for (size_t t = 0; t < alone.texels.size(); ++t) {
                        differing += std::memcmp(&alone.texels[t], &placed.texels[t], sizeof(D3DXVECTOR4)) != 0;
                        const D3DXVECTOR4 d = alone.texels[t] - placed.texels[t];
                        for (float c : {d.x, d.y, d.z, d.w}) largest = std::max(largest, std::fabs(c));
                    }
                    if (s == 0) {
                        EXPECT_EQ(differing, 0u);
                    } else if (s < size_t(nStreaks)) {
                        EXPECT_LE(differing, alone.texels.size() / 200 + 1);
                        EXPECT_LE(largest, 1.01f / 65535.0f);
                    } else {
                        // The merge reads streaks 1 .. at coordinates placed in the row, which
                        // round otherwise: one step in up to a twentieth of the texels.
                        EXPECT_LE(differing, alone.texels.size() / 20 + 1);
                        EXPECT_LE(largest, 1.01f / 65535.0f);
                    }
                }
            }
        }
    }
}

// "Sunny Cross Filter": the diagonal streaks decay faster (0.88 against 0.95), so they are
// shorter; every streak fades outwards.
TEST_F(StarStreaks, SunnyCrossDiagonalsAreShorter) {
    ASSERT_TRUE(Start("full-float", kW, kH));
    const Image star = RenderStar(g_aGlareType[9], 0.0f);
    for (float axis : {0.f, 90.f, 180.f, 270.f}) {
        const float near = Ray(star, axis, 2, 6), far = Ray(star, axis, 10, 14);
        EXPECT_LT(far, near) << axis;
        for (float diagonal : {axis + 45, axis - 45}) {
            const float farDiagonal = Ray(star, diagonal, 10, 14);
            EXPECT_LT(farDiagonal, 0.8f * far) << axis << " against " << diagonal;
        }
    }
}

// The star image is the streaks' sum: its energy scales with the star luminance of the bright
// pass, and a glare type without streaks leaves the star image as it was.
TEST_F(StarStreaks, StarImageFollowsTheBrightPass) {
    ASSERT_TRUE(Start("full-float", kW, kH));
    const double one = Energy(RenderStar(g_aGlareType[1], 0.0f));
    SetScene(PointScene(kW, kH, kPointX, kPointY, 513.0f));  // twice the bright-pass value
    ASSERT_EQ(Render(g_aGlareType[1]), S_OK);
    const double two = Energy(ReadWork(m_pGlare->GetStar()->GetTexture(0)));
    EXPECT_NEAR(two / one, 2.0, 0.02);
    ASSERT_EQ(Render(g_aGlareType[2]), S_OK);  // "Natural Bloom": star type 0
    EXPECT_DOUBLE_EQ(Energy(ReadWork(m_pGlare->GetStar()->GetTexture(0))), two);
}

}  // namespace
