// Lens ghosts on the device: one bright point off the centre gives ghosts at the first pass's
// scales about the centre (mirrored where the scale is negative), each tinted by its colour;
// the trim circle takes ghosts of points near the corners away; a cheap lens moves each
// ghost's centre by its jitter. Positions are measured in the read-back ghost images.
#include <gtest/gtest.h>

#include <cmath>

#include "glare/ghost_params.h"
#include "glare/glare_tables.h"
#include "tests/gpu/glarer/glare_fixture.h"

namespace {

constexpr UINT kW = 512, kH = 384;  // sources 2: 128 x 96; ghosts 256 x 192
constexpr float kFov = 1.0f;

struct Centroid {
    double u = 0, v = 0;  // texture coordinates of the texture's used part
    double energy = 0;
    double r = 0, g = 0, b = 0;
};

// Energy-weighted centre of the requested part of a render texture, in texture coordinates.
Centroid Measure(const Image& image, const CRenderTex* tex) {
    Centroid c;
    for (UINT y = 0; y < tex->GetHeight(); ++y)
        for (UINT x = 0; x < tex->GetWidth(); ++x) {
            const D3DXVECTOR4& t = image.At(x, y);
            const double e = (double(t.x) + t.y + t.z) / 3.0;
            c.energy += e;
            c.u += e * (x + 0.5) / tex->GetTexWidth();
            c.v += e * (y + 0.5) / tex->GetTexHeight();
            c.r += t.x;
            c.g += t.y;
            c.b += t.z;
        }
    if (c.energy > 0) {
        c.u /= c.energy;
        c.v /= c.energy;
    }
    return c;
}

class Ghosts : public GlareTest {
protected:
    // After a Render: the first ghost pass drawn again with only ghost k lit, into the
    // first-pass ghost texture, measured.
    Centroid FirstPassGhost(int k, const GHOSTPARAMS& params) {
        const bool distorted = params.m_bDistorted;
        const CRenderTex* const sources[4] = {m_pGlare->GetSource(distorted ? 1 : 2),
                                              m_pGlare->GetSource(distorted ? 1 : 3),
                                              m_pGlare->GetSource(distorted ? 2 : 4),
                                              m_pGlare->GetBloom(1)->GetTexture(0)};
        D3DXVECTOR4 colors[NUM_GHOSTS_PER_PASS] = {};
        colors[k] = params.m_First.m_avColor[k];
        CRenderTex* dest = m_pGlare->GetGhost()->GetTexture(1);
        m_pTexUtil->SetPassState(5, D3DTEXF_LINEAR, m_pGlare->GetGlareAddress());
        EXPECT_EQ(m_pTexUtil->DrawGhostsTrim(sources, m_pGlare->GetTrimCircle()->GetTexture(), dest,
                                             params.m_First.m_afScale, params.m_fDistortion, colors,
                                             m_pGlare->GetGlareEncoding(), D3DXFX_DONOTSAVESTATE),
                  S_OK);
        return Measure(ReadWork(dest), dest);
    }

    // The point's centre in the source ghost k reads.
    Centroid SourceOf(int k, bool distorted) {
        const int source[2][4] = {{2, 3, 4, -1}, {1, 1, 2, -1}};
        const int i = source[distorted ? 1 : 0][k % 4];
        const CRenderTex* tex = i < 0 ? m_pGlare->GetBloom(1)->GetTexture(0) : m_pGlare->GetSource(i);
        return Measure(ReadWork(tex), tex);
    }
};

// Each first-pass ghost of a point lies at centre_k + s_k (point - centre_k), tinted by its
// colour: the table's "Camera" (centres in the middle) and "Cheap Lens Camera" (centres moved
// by distortion x s_k x jitter k, sharper sources).
TEST_F(Ghosts, FirstPassGhostsLieAtTheirScalesAboutTheCentre) {
    ASSERT_EQ(BuildGlareTypes(), S_OK);
    for (const char* profile : {"full-float", "rgba8-only"}) {
        ASSERT_TRUE(Start(profile, kW, kH));
        // Work texel (80, 36) of 128 x 96: (0.63, 0.38), inside the trim circle's flat part.
        SetScene(PointScene(kW, kH, 80, 36, 257.0f));
        for (int index : {1, 3}) {
            const GLARETYPE& type = g_aGlareType[index];
            SCOPED_TRACE(std::string(profile) + ": glare type " + std::to_string(index));
            ASSERT_EQ(Render(type, 1.0f, kFov, 0.0f), S_OK);
            GHOSTPARAMS params;
            ComputeGhostParams(kFov, 0.0f, type.m_fGhostDistort, m_pGlare->GetWorkScale() / 4096.0f, &params);
            ASSERT_EQ(params.m_bDistorted, index == 3);
            const CRenderTex* first = m_pGlare->GetSource(params.m_bDistorted ? 1 : 2);
            const double cu = 0.5 * first->GetUsedU(), cv = 0.5 * first->GetUsedV();
            for (int k = 0; k < NUM_GHOSTS_PER_PASS; ++k) {
                SCOPED_TRACE("ghost " + std::to_string(k));
                const float s = params.m_First.m_afScale[k];
                const D3DXVECTOR4& jitter = m_pTexUtil->GetJitter(UINT(k));
                const double du = params.m_fDistortion * s * first->GetUsedU() * jitter.x;
                const double dv = params.m_fDistortion * s * first->GetUsedV() * jitter.y;
                const Centroid point = SourceOf(k, params.m_bDistorted);
                const Centroid ghost = FirstPassGhost(k, params);
                ASSERT_GT(ghost.energy, 0.0);
                // Within 0.3 texel of the ghost image, finer than a cheap lens's displacements;
                // ghosts of the bloom within a texel (the trim cuts its wide blur a little);
                // a ghost of the unblurred bright pass narrower than a texel lands on one.
                const bool sharp = params.m_bDistorted && k % 4 < 2;
                const double texels = k % 4 == 3 ? 1.0 : sharp && std::fabs(s) < 0.5f ? 0.8 : 0.3;
                EXPECT_NEAR(ghost.u, cu + du + s * (point.u - cu - du), texels / 256);
                EXPECT_NEAR(ghost.v, cv + dv + s * (point.v - cv - dv), texels / 192);
                // Tinted by the ghost's colour (the point and its sources are white).
                const D3DXVECTOR4& c = params.m_First.m_avColor[k];
                EXPECT_NEAR(ghost.r / ghost.g, c.x / c.y, 0.03 * c.x / c.y);
                EXPECT_NEAR(ghost.b / ghost.g, c.z / c.y, 0.03 * c.z / c.y);
            }
        }
        Stop();
    }
}

// The trim circle is read where each ghost samples its source: a point inside the circle's
// flat middle keeps its ghosts, one near a corner (outside the circle) has none.
TEST_F(Ghosts, TrimCircleTakesTheGhostsOfCornerPointsAway) {
    const GLARETYPE type = GlareTypeWith(false, true, false, false);
    ASSERT_TRUE(Start("full-float", kW, kH));
    const struct {
        UINT x, y;
        bool ghosts;
    } points[] = {{80, 36, true}, {50, 60, true}, {4, 4, false}, {123, 91, false}, {4, 91, false}};
    double inside = 0;
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        SetScene(PointScene(kW, kH, p.x, p.y, 257.0f));
        ASSERT_EQ(Render(type, 1.0f, kFov, 0.0f), S_OK);
        const Centroid ghosts = Measure(ReadWork(m_pGlare->GetGhost()->GetTexture(1)),
                                        m_pGlare->GetGhost()->GetTexture(1));
        const double source = Energy(ReadWork(m_pGlare->GetSource(2)));
        ASSERT_GT(source, 0.0);
        if (p.ghosts) {
            inside = ghosts.energy / source;
            EXPECT_GT(inside, 0.0);
        } else {
            EXPECT_LT(ghosts.energy / source, 0.01 * inside);
        }
    }
}

}  // namespace
