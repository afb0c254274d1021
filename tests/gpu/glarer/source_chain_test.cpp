// The start of the source chain on the device: where there are several render targets, a
// half-float reduction of the frame and its bright pass are one draw; the reduction is the same
// to the bit as drawn alone, the bright pass within one step of the 16-bit work channels. The
// smallest sources' reductions, two levels in one pass, are the same to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/gpu/glarer/glare_fixture.h"

namespace {

constexpr UINT kW = 640, kH = 480;

class SourceChain : public GlareTest {};

TEST_F(SourceChain, ReductionAndBrightPassInOneDrawEqualTheTwoPasses) {
    const GLARETYPE type = GlareTypeWith(true, false, false, false);
    std::vector<Image> images[2];
    const char* const profiles[2] = {"full-float", "single-render-target"};
    for (int p = 0; p < 2; ++p) {
        ASSERT_TRUE(Start(profiles[p], kW, kH));
        ASSERT_EQ(m_formats.scene, D3DFMT_A16B16G16R16F);
        SetScene(SpeckledScene(kW, kH, 6.0f));
        for (float exposure : {1.0f, 0.37f}) {
            ASSERT_EQ(Render(type, exposure), S_OK);
            images[p].push_back(ReadScene(m_pGlare->GetSource(0)));
            images[p].push_back(ReadWork(m_pGlare->GetSource(1)));
        }
        Stop();
    }
    for (size_t i = 0; i < images[0].size(); i += 2) {
        SCOPED_TRACE("exposure " + std::to_string(i / 2));
        const Image &together = images[0][i + 1], &alone = images[1][i + 1];
        EXPECT_TRUE(images[0][i].texels == images[1][i].texels);
        EXPECT_GT(Energy(alone), 0.0);
        size_t differing = 0;
        float largest = 0.0f;
        for (size_t t = 0; t < alone.texels.size(); ++t) {
            const D3DXVECTOR4 d = together.texels[t] - alone.texels[t];
            differing += !(together.texels[t] == alone.texels[t]);
            for (float c : {d.x, d.y, d.z, d.w}) largest = std::max(largest, std::fabs(c));
        }
        EXPECT_LE(differing, alone.texels.size() / 100);
        EXPECT_LE(largest, 1.01f / 65535.0f);
    }
}

struct Difference {
    size_t differing = 0;
    float largest = 0.0f;
};

// Texels of a's used part that differ from b's (read at b's corner x, y), and by how much.
Difference Compare(const Image& a, UINT width, UINT height, const Image& b, UINT x = 0, UINT y = 0) {
    Difference d;
    for (UINT j = 0; j < height; ++j)
        for (UINT i = 0; i < width; ++i) {
            const D3DXVECTOR4 e = a.At(i, j) - b.At(x + i, y + j);
            d.differing += !(a.At(i, j) == b.At(x + i, y + j));
            for (float c : {e.x, e.y, e.z, e.w}) d.largest = std::max(d.largest, std::fabs(c));
        }
    return d;
}

// The reductions into sources 5 and 6 drawn in one pass give the texels of their own passes, and
// so does source 7, reduced from that source 6. Frame sizes whose sources 4 .. 6 halve exactly
// (512 x 384, 640 x 480) and one where they do not (1280 x 720: rows 45 -> 22), so that taps
// fall between texels.
TEST_F(SourceChain, SmallestSourcesInOnePassEqualTheirOwnPasses) {
    const GLARETYPE type = GlareTypeWith(true, false, false, false);
    const UINT sizes[][2] = {{512, 384}, {640, 480}, {1280, 720}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        ASSERT_TRUE(Start("full-float", size[0], size[1]));
        SetScene(SpeckledScene(size[0], size[1], 6.0f));
        std::vector<Image> alone, together;
        m_pGlare->SetSourceLevelsInAtlas(false);
        ASSERT_EQ(Render(type), S_OK);
        for (int i = 5; i <= 7; ++i) alone.push_back(ReadWork(m_pGlare->GetSource(i)));
        m_pGlare->SetSourceLevelsInAtlas(true);
        ASSERT_EQ(Render(type), S_OK);
        for (int i = 5; i <= 7; ++i) together.push_back(ReadWork(m_pGlare->GetSource(i)));
        const Image atlas = ReadWork(m_pGlare->GetSourceLevels());
        UINT y = 0;
        for (int i = 5; i <= 7; ++i) {
            SCOPED_TRACE("source " + std::to_string(i));
            const CRenderTex& level = *m_pGlare->GetSource(i);
            const UINT w = level.GetWidth(), h = level.GetHeight();
            EXPECT_GT(Energy(alone[i - 5]), 0.0);
            const Difference d = Compare(together[i - 5], w, h, alone[i - 5]);
            EXPECT_EQ(d.differing, 0u) << "largest difference " << d.largest * 65535.0f << " steps";
            // Drawn in the atlas, the source is the copy of its place there.
            if (i < 7) {
                EXPECT_EQ(Compare(together[i - 5], w, h, atlas, 0, y).differing, 0u);
            }
            y += h;
        }
        Stop();
    }
}

}  // namespace
