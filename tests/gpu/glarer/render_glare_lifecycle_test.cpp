// The glare renderer on every device profile: what Create makes, which passes a glare type runs,
// and that a black frame stays black.
#include <gtest/gtest.h>

#include "glare/glare_tables.h"
#include "tests/gpu/glarer/glare_fixture.h"

namespace {

class RenderGlareLifecycle : public GlareTest {};

// Takes magnitudes, so a negative value cannot pass for black. Alpha is left out.
float MaxValue(const Image& image) {
    float m = 0;
    for (const D3DXVECTOR4& t : image.texels) m = std::max({m, std::fabs(t.x), std::fabs(t.y), std::fabs(t.z)});
    return m;
}

TEST_F(RenderGlareLifecycle, WorkTexturesFollowTheFrameSizeAndFormats) {
    for (const std::string& profile : GlareProfiles()) {
        SCOPED_TRACE(profile);
        ASSERT_TRUE(Start(profile.c_str(), 640, 480));
        // Sizes are the used ones, not the allocated ones, so the same numbers hold on profiles
        // that pad their textures. They round down: 480 / 64 = 7.5 gives the height 7 of the
        // smallest images, while ghosts have half the frame's size.
        const struct {
            const CRenderTex* tex;
            UINT w, h;
            D3DFORMAT fmt;
        } cases[] = {
            {m_pGlare->GetSource(0), 160, 120, m_formats.scene},
            {m_pGlare->GetSource(1), 160, 120, m_formats.work},
            {m_pGlare->GetSource(3), 80, 60, m_formats.work},
            {m_pGlare->GetSource(7), 10, 7, m_formats.work},
            {m_pGlare->GetGhost()->GetTexture(1), 320, 240, m_formats.work},
            {m_pGlare->GetStar()->GetTexture(11), 160, 120, m_formats.work},
            {m_pGlare->GetBloom(4)->GetTexture(1), 10, 7, m_formats.work},
            {m_pGlare->GetTrimCircle(), 160, 120, D3DFMT_A8R8G8B8},
            {m_pGlare->GetGlareWork(), 160, 120, m_formats.work},
        };
        for (const auto& c : cases) {
            ASSERT_NE(c.tex->GetSurface(), nullptr) << c.tex->GetName();
            EXPECT_EQ(c.tex->GetWidth(), c.w) << c.tex->GetName();
            EXPECT_EQ(c.tex->GetHeight(), c.h) << c.tex->GetName();
            EXPECT_EQ(c.tex->GetFormat(), c.fmt) << c.tex->GetName();
        }
        EXPECT_EQ(m_pGlare->GetStar()->GetCount(), 12u);
        EXPECT_NE(m_pGlare->GetTrimMask(), nullptr);
        const bool border = profile != "no-border";
        // Border addressing is expected only where the device has it and the work format is not
        // float; a float work format gets clamping even on a device with borders.
        EXPECT_EQ(m_pGlare->GetGlareAddress(), DWORD(border && !FloatWork() ? D3DTADDRESS_BORDER : D3DTADDRESS_CLAMP));
        const int expectedSrc = m_formats.scene == D3DFMT_A8R8G8B8 ? 2 : m_formats.scene == D3DFMT_A16B16G16R16 ? 1 : 0;
        EXPECT_EQ(m_pGlare->GetSrcEncoding(), expectedSrc);
        // A16B16G16R16 counts as encoding 1 in the scene but as 0, plain values, in the work
        // textures, so the two expectations differ for the same format.
        EXPECT_EQ(m_pGlare->GetGlareEncoding(), m_formats.work == D3DFMT_A8R8G8B8 ? 2 : 0);
        Stop();
    }
}

TEST_F(RenderGlareLifecycle, FormatPairsWithoutACompositeProgramAreRefused) {
    ASSERT_TRUE(Start("full-float", 64, 64));
    // Acceptance depends on the pair, not on either format alone: A8R8G8B8 works with itself but
    // is refused with A16B16G16R16 on either side. D3DFMT_UNKNOWN asks for the default.
    const struct {
        D3DFORMAT scene, work;
        HRESULT hr;
    } cases[] = {
        {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, S_OK},
        {D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16, S_OK},
        {D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16F, S_OK},  // RGBS16 scene, plain work
        {D3DFMT_UNKNOWN, D3DFMT_UNKNOWN, S_OK},             // A16B16G16R16F and A16B16G16R16
        {D3DFMT_A8R8G8B8, D3DFMT_A16B16G16R16, E_INVALIDARG},
        {D3DFMT_A16B16G16R16F, D3DFMT_A8R8G8B8, E_INVALIDARG},
        {D3DFMT_X8R8G8B8, D3DFMT_A16B16G16R16, E_INVALIDARG},
    };
    // All cases use one renderer, so Create also has to cope with textures left by an earlier
    // call.
    for (const auto& c : cases) {
        EXPECT_EQ(m_pGlare->Create(64, 64, c.scene, c.work), c.hr) << c.scene << " " << c.work;
    }
    // The last case above is a refusal, so the defaults are created once more before their formats
    // are read.
    EXPECT_EQ(m_pGlare->Create(64, 64, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN), S_OK);
    EXPECT_EQ(m_pGlare->GetSource(0)->GetFormat(), D3DFMT_A16B16G16R16F);
    EXPECT_EQ(m_pGlare->GetSource(1)->GetFormat(), D3DFMT_A16B16G16R16);
}

TEST_F(RenderGlareLifecycle, RefusesGlareTypesItCannotDraw) {
    ASSERT_TRUE(Start("full-float", 64, 64));
    GLARETYPE tooManyPasses = GlareTypeWith(false, false, true, false);
    // One streak with too many passes is enough for the whole type to be refused.
    tooManyPasses.m_Star.m_pStreaks[0].m_nPasses = 4;
    GLARETYPE tooManyStreaks = GlareTypeWith(false, false, true, false);
    // Setting up nine streaks has to succeed, so that the refusal below comes from Render and not
    // from a star that was never built.
    ASSERT_EQ(tooManyStreaks.m_Star.Set("nine", 9, 3, 1.0f, 0.9f, 0.0f, false), S_OK);
    EXPECT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, -1, &tooManyPasses, 0.1f, 1.0f, 0.0f), E_FAIL);
    EXPECT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, -1, &tooManyStreaks, 0.1f, 1.0f, 0.0f), E_FAIL);
    // Index -1 means the type is given by pointer, so a null pointer leaves nothing to draw. Valid
    // table indices end at 12, which makes 13 the first one past the end, and -2 has no meaning.
    EXPECT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, -1, nullptr, 0.1f, 1.0f, 0.0f), E_FAIL);
    EXPECT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, 13, nullptr, 0.1f, 1.0f, 0.0f), E_FAIL);
    EXPECT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, -2, nullptr, 0.1f, 1.0f, 0.0f), E_FAIL);
    // Null only because no call has succeeded yet on this renderer; this check has to stay ahead
    // of the accepted render below.
    EXPECT_EQ(m_pGlare->GetGlareType(), nullptr) << "a refused call changes nothing";
    EXPECT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, 12, nullptr, 0.1f, 1.0f, 0.0f), S_OK);
    EXPECT_EQ(m_pGlare->GetGlareType(), &g_aGlareType[12]);
}

// What Render hands on names its own work images and the values the frame was made with; a
// refused glare type hands on no glare, so the composite shows the scene alone.
TEST_F(RenderGlareLifecycle, OutputNamesWhatTheFrameWrote) {
    ASSERT_TRUE(Start("full-float", 64, 64));
    GLAREOUTPUT output;
    ASSERT_EQ(m_pGlare->Render(m_pScene.get(), 1.75f, 1, nullptr, 0.1f, 1.0f, 0.0f, &output), S_OK);
    EXPECT_EQ(output.pReduced, m_pGlare->GetSource(0));
    EXPECT_EQ(output.pGlare, m_pGlare->GetGlareWork());
    EXPECT_EQ(output.pGhost, m_pGlare->GetGhost()->GetTexture(0));
    EXPECT_EQ(output.fExposure, 1.75f);
    EXPECT_EQ(output.pGlareType, &g_aGlareType[1]);

    // The same output is passed again, still naming type 1 and exposure 1.75 from the frame
    // before. The null type and the 0.5 therefore show that a refused call writes the output too,
    // rather than leaving it alone.
    EXPECT_EQ(m_pGlare->Render(m_pScene.get(), 0.5f, 13, nullptr, 0.1f, 1.0f, 0.0f, &output), E_FAIL);
    EXPECT_EQ(output.pGlareType, nullptr);
    EXPECT_EQ(output.fExposure, 0.5f);
    EXPECT_EQ(output.pReduced, m_pGlare->GetSource(0));
}

// Every table type on every profile: a black frame gives a black glare and ghost image.
TEST_F(RenderGlareLifecycle, BlackFrameGivesBlackGlare) {
    for (const std::string& profile : GlareProfiles()) {
        SCOPED_TRACE(profile);
        ASSERT_TRUE(Start(profile.c_str(), 128, 96));
        SetScene(Image(128, 96));
        // One renderer draws all the types in turn, so light that one type left behind would show
        // up under a later one.
        for (int i = 0; i < NUM_GLARETYPES; ++i) {
            ASSERT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, i, nullptr, 0.025f, 1.0f, 0.3f), S_OK) << i;
            // Compared with exactly zero: encoding, blurring and decoding must not lift black by
            // even the smallest step.
            EXPECT_EQ(MaxValue(ReadWork(m_pGlare->GetGlareWork())), 0.0f) << g_aGlareType[i].m_strName.GetString();
            EXPECT_EQ(MaxValue(ReadWork(m_pGlare->GetGhost()->GetTexture(0))), 0.0f) << i;
        }
        for (const std::string& text : Texts(true)) ADD_FAILURE() << text;
        Stop();
    }
}

// "Disable" refreshes only the reduced frame; "Natural Bloom" runs bloom and afterimage but
// neither ghosts nor stars.
TEST_F(RenderGlareLifecycle, GlareTypesRunOnlyTheirPasses) {
    ASSERT_TRUE(Start("full-float", 128, 96));
    const Image bright = PointScene(128, 96, 16, 12, 4000.0f);
    SetScene(bright);
    ASSERT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, 1, nullptr, 0.025f, 1.0f, 0.0f), S_OK);  // "Camera"
    const double star = Energy(ReadWork(m_pGlare->GetStar()->GetTexture(0)));
    const double ghost = Energy(ReadWork(m_pGlare->GetGhost()->GetTexture(0)));
    const double bright1 = Energy(ReadWork(m_pGlare->GetSource(1)));
    // These sums are the reference for "unchanged" below, which would mean nothing if the images
    // had been black all along.
    ASSERT_GT(star, 0);
    ASSERT_GT(ghost, 0);
    ASSERT_GT(bright1, 0);

    // The point moves from the middle of the 32 x 24 work image to texel (8, 8), so the new frame
    // can be told from the old one.
    SetScene(PointScene(128, 96, 8, 8, 4000.0f));
    ASSERT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, 0, nullptr, 0.025f, 1.0f, 0.0f), S_OK);  // "Disable"
    // A block of 4000 reduces to about 4000 in its work texel; the limit of 3000 leaves room for
    // the format's rounding.
    EXPECT_GT(ReadScene(m_pGlare->GetSource(0)).At(8, 8).x, 3000.0f) << "the reduced frame is refreshed";
    EXPECT_DOUBLE_EQ(Energy(ReadWork(m_pGlare->GetSource(1))), bright1) << "the bright pass keeps its content";
    // "Camera" had put light here, so black means that "Disable" clears the glare image although
    // it leaves the bright pass alone.
    EXPECT_EQ(MaxValue(ReadWork(m_pGlare->GetGlareWork())), 0.0f);

    ASSERT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, 2, nullptr, 0.025f, 1.0f, 0.0f), S_OK);  // "Natural Bloom"
    EXPECT_GT(ReadWork(m_pGlare->GetSource(1)).At(8, 8).x, 0.0f) << "the bright pass is refreshed";
    // An untouched texture reads back the same texels and gives the same sum, so no tolerance is
    // needed to show that stars and ghosts did not run.
    EXPECT_DOUBLE_EQ(Energy(ReadWork(m_pGlare->GetStar()->GetTexture(0))), star);
    EXPECT_DOUBLE_EQ(Energy(ReadWork(m_pGlare->GetGhost()->GetTexture(0))), ghost);
    EXPECT_GT(Energy(ReadWork(m_pGlare->GetBloom(1)->GetTexture(0))), 0);
    EXPECT_GT(Energy(ReadWork(m_pGlare->GetGlareWork())), 0);
}

// A reset rebuilds the work textures: the source chain and the glare image start black.
TEST_F(RenderGlareLifecycle, ResetClearsTheSourceChainAndGlare) {
    ASSERT_TRUE(Start("full-float", 128, 96));
    SetScene(PointScene(128, 96, 16, 12, 4000.0f));
    ASSERT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, 1, nullptr, 0.025f, 1.0f, 0.0f), S_OK);
    // Makes sure there is light to lose, or the black images after the reset would prove nothing.
    ASSERT_GT(Energy(ReadWork(m_pGlare->GetGlareWork())), 0);
    EXPECT_EQ(m_pGlare->InvalidateDeviceObjects(), S_OK);
    // Create is not called again: the restore has to rebuild the textures from the size and
    // formats the renderer kept.
    EXPECT_EQ(m_pGlare->RestoreDeviceObjects(), S_OK);
    // Starts at 1 because source 0, the reduced frame, is not covered by this check.
    for (int i = 1; i < CRenderGlare::NUM_SOURCES; ++i) EXPECT_EQ(MaxValue(ReadWork(m_pGlare->GetSource(i))), 0.0f);
    EXPECT_EQ(MaxValue(ReadWork(m_pGlare->GetGlareWork())), 0.0f);
}

}  // namespace
