// The start of the source chain on the device: where there are several render targets, a
// half-float reduction of the frame and its bright pass are one draw; the reduction is the same
// to the bit as drawn alone, the bright pass within one step of the 16-bit work channels.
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

}  // namespace
