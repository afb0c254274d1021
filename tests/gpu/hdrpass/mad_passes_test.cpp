// The multiply-add passes of the texture utilities: every technique family in every encoding
// pair the device profile can render, against the same sums formed on the processor from the
// decoded source texels; and the family rules (next member, unsupported counts).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "hdr/hdr_encoding.h"
#include "hdr/random.h"
#include "hdr/render_tex.h"
#include "tests/gpu/hdrpass/hdr_pass_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr UINT kSrc = 16;               // source textures: 16 x 16, power of two everywhere
constexpr UINT kDstW = 12, kDstH = 10;  // destination: allocated larger on power-of-two devices
// Texture coordinates of the quad's far corner, 12 / 16 = 0.75 and 10 / 16 = 0.625. Covering 12 x
// 10 pixels with that part of the source puts exactly one texel under each pixel, so destination
// (x, y) samples source (x, y).
constexpr float kU = float(kDstW) / kSrc, kV = float(kDstH) / kSrc;

// One encoding pair as the current device can run it. The pair number is passed to the texture
// utilities unchanged, while the destination fields may describe an 8-bit substitute for the float
// target.
struct PairSetup {
    int pair;
    int sourceEncoding, destEncoding;  // destEncoding kPlainColour: RGB into an 8-bit target
    D3DFORMAT sourceFormat, destFormat;
    float range;  // source values lie in [0, range]
};

// Weights act on each channel separately, alpha included.
D3DXVECTOR4 Mul(const D3DXVECTOR4& a, const D3DXVECTOR4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

// Draws each pass into a render texture and forms the same sum on the processor. Pairs chooses
// what the device can run, MakeSource supplies the texels, and ExpectDestination compares the two
// results.
class MadPasses : public HdrPassTest {
protected:
    // The pairs this profile can run: an RGB destination is a float target where the device
    // renders float, else an ordinary 8-bit one.
    std::vector<PairSetup> Pairs() const {
        std::vector<PairSetup> pairs;
        for (int pair = 0; pair < HDR_PAIR_COUNT; ++pair) {
            PairSetup s{
                pair, GetEncodingPairSource(pair), GetEncodingPairDestination(pair), D3DFMT_UNKNOWN, D3DFMT_UNKNOWN,
                40.0f};
            s.sourceFormat = FormatOfEncoding(s.sourceEncoding);
            s.destFormat = FormatOfEncoding(s.destEncoding);
            // The substitution comes before the capability check below, so RGB destinations are
            // still tested on devices without float targets. An 8-bit target holds only 0 to 1,
            // hence the smaller range.
            if (s.destEncoding == HDR_ENC_RGB && !CanRenderTo(s.destFormat)) {
                s.destEncoding = kPlainColour;
                s.destFormat = D3DFMT_A8R8G8B8;
                s.range = 1.0f;
            }
            // A pair that the device can't sample or render is left out, not reported as a
            // failure.
            if (CanSample(s.sourceFormat) && CanRenderTo(s.destFormat)) pairs.push_back(s);
        }
        return pairs;
    }

    // A source image with its texels as the device decodes them.
    struct Source {
        // The holder of the texture releases it; RunEveryFamily does so after each pair.
        IDirect3DTexture9* texture = nullptr;
        Image decoded;
    };
    Source MakeSource(const PairSetup& s, CRandom& random) {
        Image image(kSrc, kSrc);
        for (D3DXVECTOR4& t : image.texels)
            t = D3DXVECTOR4(random.RandomFloat(s.range), random.RandomFloat(s.range), random.RandomFloat(s.range),
                            random.RandomFloat(1.0f));
        Source source;
        source.texture = MakeTexture(m_pDevice, image, s.sourceEncoding);
        // Encoding and decoding again gives the values the shader really samples, with the
        // source's quantisation in them. Expected sums built from the original image would charge
        // that error to the pass under test.
        source.decoded = DecodeImage(EncodeImage(image, s.sourceFormat, s.sourceEncoding), kSrc, kSrc, s.sourceFormat,
                                     s.sourceEncoding);
        return source;
    }

    // Compares the destination's used part with the expected sums (pixel x, y of expected).
    void ExpectDestination(const PairSetup& s, CRenderTex& dest, const Image& expected, const std::string& what) {
        // The image covers the whole allocated texture, which can be larger than 12 x 10. The
        // loops stay inside the requested part, since the quad doesn't draw the rest.
        const Image got = ReadDecoded(m_pDevice, dest.GetSurface(), s.destEncoding);
        // A fatal assertion returns from this helper only; the caller goes on to its next draw.
        ASSERT_EQ(got.width, dest.GetTexWidth()) << what;
        // Three reports are enough to see a pattern. A broken pass would otherwise print all 120
        // pixels for every count.
        int failures = 0;
        for (UINT y = 0; y < kDstH && failures < 3; ++y) {
            for (UINT x = 0; x < kDstW && failures < 3; ++x) {
                D3DXVECTOR4 e = expected.At(x, y);
                // An 8-bit target clamps what the shader writes, so the expected sum is clamped
                // too, before the tolerance is worked out from it.
                if (s.destEncoding == kPlainColour) {
                    e = {std::clamp(e.x, 0.f, 1.f), std::clamp(e.y, 0.f, 1.f), std::clamp(e.z, 0.f, 1.f),
                         std::clamp(e.w, 0.f, 1.f)};
                }
                const D3DXVECTOR4& g = got.At(x, y);
                const float tol = EncodingTolerance(s.destEncoding, s.destFormat, MaxChannel(e), Length3(e));
                // Alpha is compared only where it is a channel of its own. In RGBS16 and RGBE8Q it
                // carries the shared scale or exponent, which the decoded colour already accounts
                // for.
                const bool alpha = s.destEncoding == HDR_ENC_RGB || s.destEncoding == kPlainColour;
                const bool ok = std::fabs(g.x - e.x) <= tol && std::fabs(g.y - e.y) <= tol &&
                                std::fabs(g.z - e.z) <= tol && (!alpha || std::fabs(g.w - e.w) <= tol);
                if (!ok) {
                    ++failures;
                    ADD_FAILURE() << what << " pixel " << x << "," << y << ": got (" << g.x << ", " << g.y << ", "
                                  << g.z << ", " << g.w << ") expected (" << e.x << ", " << e.y << ", " << e.z << ", "
                                  << e.w << ") tolerance " << tol;
                }
            }
        }
    }

    // Goes through one profile from Start to Stop. An assertion that returns early leaves the
    // device running, and the next Start or TearDown stops it.
    void RunEveryFamily(const char* profile) {
        ASSERT_TRUE(Start(profile));
        // The fixed seed repeats the same texels, offsets and weights on each run, so a failure
        // can be reproduced.
        CRandom random(0x2468ACEu);
        for (const PairSetup& s : Pairs()) {
            const std::string pairName = std::string(profile) + " pair " + std::to_string(s.pair);
            CRenderTex dest("CMadPassesTest::dest");
            ASSERT_EQ(dest.Create(kDstW, kDstH, s.destFormat, 0), S_OK);
            ASSERT_EQ(dest.InitDeviceObjects(m_pDevice), S_OK);
            ASSERT_EQ(dest.RestoreDeviceObjects(), S_OK);
            ASSERT_EQ(dest.SetRenderTarget(0), S_OK);
            std::vector<Source> sources;
            // Every source has different random texels. If a pass sampled the wrong texture or
            // paired weights with the wrong one, the sum would change.
            for (UINT i = 0; i < CTexUtil::MAX_SAMPLES; ++i) sources.push_back(MakeSource(s, random));
            m_pTexUtil->SetPassState(CTexUtil::MAX_SAMPLES, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
            // The quad is given the allocated size along with the used size. With power-of-two
            // allocation 12 x 10 becomes 16 x 16, and positions must be scaled by the larger size
            // to land on the right pixels.
            const float W = float(dest.GetTexWidth()), H = float(dest.GetTexHeight());
            // Bounds the sum of the weights, since each of m weights is at most wmax / m. For
            // 8-bit targets the bound of 1 keeps sums of values up to 1 from being flattened by
            // the clamp.
            const float wmax = s.range > 1.0f ? 2.0f : 1.0f;

            // The sample-count family: m taps of source 0 at whole-texel offsets.
            for (UINT m = 1; m <= CTexUtil::MAX_SAMPLES; ++m) {
                D3DXVECTOR4 offsets[16], weights[16];
                int dx[16], dy[16];
                for (UINT k = 0; k < m; ++k) {
                    dx[k] = random.RandomInt(7) - 3;
                    dy[k] = random.RandomInt(7) - 3;
                    // Dividing by the source size makes the offset a whole number of texels: dx =
                    // 2 gives 2 / 16 = 0.125. Taps that fall outside the image take the edge
                    // texel, which Clamped reproduces on the processor.
                    offsets[k] = D3DXVECTOR4(dx[k] / float(kSrc), dy[k] / float(kSrc), 0, 0);
                    const float w = wmax / m;
                    weights[k] = D3DXVECTOR4(random.RandomFloat(w), random.RandomFloat(w), random.RandomFloat(w),
                                             random.RandomFloat(w));
                }
                ASSERT_EQ(m_pTexUtil->MadTaps(TexQuad(W, H, kDstW, kDstH, kU, kV), m, offsets, weights,
                                              sources[0].texture, s.pair, 1),
                          S_OK);
                Image expected(kDstW, kDstH);
                for (UINT y = 0; y < kDstH; ++y)
                    for (UINT x = 0; x < kDstW; ++x)
                        for (UINT k = 0; k < m; ++k)
                            expected.At(x, y) = expected.At(x, y) +
                                                Mul(sources[0].decoded.Clamped(int(x) + dx[k], int(y) + dy[k]),
                                                    weights[k]);
                ExpectDestination(s, dest, expected, pairName + " MadTaps " + std::to_string(m));
            }

            // The texture-count family and the offset passes: one sample of each texture.
            IDirect3DBaseTexture9* textures[16];
            for (UINT i = 0; i < 16; ++i) textures[i] = sources[i].texture;
            // The counts MadTextures supports. One texture without an offset is skipped below, and
            // the offset passes are run with one and two textures only.
            for (UINT n : {1u, 2u, 3u, 4u, 6u, 8u, 9u, 10u, 12u, 16u}) {
                for (bool withOffset : {false, true}) {
                    if ((n == 1 && !withOffset) || (withOffset && n > 2)) continue;
                    D3DXVECTOR4 weights[16];
                    for (UINT i = 0; i < n; ++i) {
                        // Dividing by n + 1 instead of n leaves room for the offset. With two
                        // textures in the 0 to 1 range, the weights add up to at most 2/3 and the
                        // largest offset channel adds 0.5 x 0.5 = 0.25, so the sum stays below 1.
                        const float w = wmax / float(n + 1);
                        weights[i] = D3DXVECTOR4(random.RandomFloat(w), random.RandomFloat(w), random.RandomFloat(w),
                                                 random.RandomFloat(w));
                    }
                    // Scaled with the source range: (1, 2, 0.5, 4) for range 40 and (0.0625,
                    // 0.125, 0.03125, 0.25) for range 1. Four different channels would expose a
                    // swapped order.
                    const D3DXVECTOR4 offset = withOffset ? D3DXVECTOR4(0.125f, 0.25f, 0.0625f, 0.5f) *
                                                                (s.range > 1 ? 8.f : 0.5f)
                                                          : D3DXVECTOR4(0, 0, 0, 0);
                    HRESULT hr;
                    std::string what = pairName + (withOffset ? " MadOffset " : " MadTextures ") + std::to_string(n);
                    if (!withOffset)
                        hr = m_pTexUtil->MadTextures(TexQuad(W, H, kDstW, kDstH, kU, kV), n, textures, weights, s.pair,
                                                     1);
                    else if (n == 1)
                        hr = m_pTexUtil->MadOffset1(TexQuad(W, H, kDstW, kDstH, kU, kV), weights[0], offset,
                                                    textures[0], s.pair, 1);
                    else
                        hr = m_pTexUtil->MadOffset(TexQuad(W, H, kDstW, kDstH, kU, kV), n, textures, weights, offset,
                                                   s.pair, 1);
                    ASSERT_EQ(hr, S_OK) << what;
                    // The sum starts from the offset, which is zero for the plain texture passes,
                    // so one loop serves both kinds.
                    Image expected(kDstW, kDstH, offset);
                    for (UINT y = 0; y < kDstH; ++y)
                        for (UINT x = 0; x < kDstW; ++x)
                            for (UINT i = 0; i < n; ++i)
                                expected.At(x, y) = expected.At(x, y) + Mul(sources[i].decoded.At(x, y), weights[i]);
                    ExpectDestination(s, dest, expected, what);
                }
            }
            m_pTexUtil->InvalidateDeviceObjects();  // drops the effect's texture references
            for (Source& source : sources) SafeRelease(source.texture);
            dest.InvalidateDeviceObjects();
            dest.DeleteDeviceObjects();
        }
        Stop();
    }
};

TEST_F(MadPasses, EveryFamilyInEveryPairOfEveryProfile) {
    for (const std::string& profile : AllProfiles()) {
        SCOPED_TRACE(profile);
        RunEveryFamily(profile.c_str());
    }
}

TEST_F(MadPasses, BetweenFamilyMembersTheNextOneRunsWithZeroWeights) {
    ScratchDir dir;
    // Removing the five-sample member makes a request for five fall to the six-sample one.
    // Removing the sixteen-sample member leaves a request for sixteen with nothing to fall back
    // on.
    WriteCutDownEffect(dir.Path(), {"tech_MadT1_S5", "tech_MadT1_S16"});
    ASSERT_TRUE(Start(nullptr, dir.Path().c_str()));
    // HasMadTaps answers for the exact count, so it is false for five even though MadTaps can
    // still draw five taps with the next member.
    EXPECT_FALSE(m_pTexUtil->HasMadTaps(5, 0));
    EXPECT_TRUE(m_pTexUtil->HasMadTaps(6, 0));
    CRenderTex dest("CMadPassesTest::dest");
    ASSERT_EQ(dest.Create(4, 4, D3DFMT_A32B32G32R32F, 0), S_OK);
    ASSERT_EQ(dest.InitDeviceObjects(m_pDevice), S_OK);
    ASSERT_EQ(dest.RestoreDeviceObjects(), S_OK);
    ASSERT_EQ(dest.SetRenderTarget(0), S_OK);
    Image image(4, 4, D3DXVECTOR4(1, 2, 3, 4));
    IDirect3DTexture9* texture = MakeTexture(m_pDevice, image, HDR_ENC_RGB);
    m_pTexUtil->SetPassState(1, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
    const D3DXVECTOR4 zero(0, 0, 0, 0), one(1, 1, 1, 1);
    const D3DXVECTOR4 offsets[6] = {zero, zero, zero, zero, zero, zero};
    D3DXVECTOR4 weights[6] = {one, one, one, one, one, D3DXVECTOR4(100, 100, 100, 100)};
    // Six taps with a heavy sixth weight, then five: the sixth must weigh nothing.
    ASSERT_EQ(m_pTexUtil->MadTaps(TexQuad(4, 4, 4, 4, 1, 1), 6, offsets, weights, texture, 0, 1), S_OK);
    ASSERT_EQ(m_pTexUtil->MadTaps(TexQuad(4, 4, 4, 4, 1, 1), 5, offsets, weights, texture, 0, 1), S_OK);
    Image got = ReadDecoded(m_pDevice, dest.GetSurface(), HDR_ENC_RGB);
    // Five taps of the texel (1, 2, 3, 4) with weight 1 give red 5 and alpha 20. Had the weight of
    // 100 survived from the previous draw, they would be 105 and 420.
    EXPECT_FLOAT_EQ(got.At(1, 1).x, 5.0f);
    EXPECT_FLOAT_EQ(got.At(1, 1).w, 20.0f);

    // Nothing with 16 samples: 16 taps fail and draw nothing; so do unsupported texture counts.
    ASSERT_EQ(dest.ColorFill(0), S_OK);
    // The target was just cleared to zero and the texture's red is 1, so a refused call that still
    // drew something would show up in the red check below.
    D3DXVECTOR4 many[16];
    for (D3DXVECTOR4& v : many) v = one;
    EXPECT_EQ(m_pTexUtil->MadTaps(TexQuad(4, 4, 4, 4, 1, 1), 16, many, many, texture, 0, 1), E_NOTIMPL);
    IDirect3DBaseTexture9* textures[16];
    for (IDirect3DBaseTexture9*& t : textures) t = texture;
    for (UINT n : {5u, 7u, 11u, 13u, 14u, 15u, 17u})
        EXPECT_EQ(m_pTexUtil->MadTextures(TexQuad(4, 4, 4, 4, 1, 1), n, textures, nullptr, 0, 1), E_NOTIMPL) << n;
    got = ReadDecoded(m_pDevice, dest.GetSurface(), HDR_ENC_RGB);
    for (const D3DXVECTOR4& t : got.texels) EXPECT_EQ(t.x, 0.0f);

    // Null weights weigh every texture 1.
    ASSERT_EQ(m_pTexUtil->MadTextures(TexQuad(4, 4, 4, 4, 1, 1), 3, textures, nullptr, 0, 1), S_OK);
    got = ReadDecoded(m_pDevice, dest.GetSurface(), HDR_ENC_RGB);
    // Green is 2 in the texture and all three slots hold it, so unit weights give 2 + 2 + 2 = 6.
    EXPECT_FLOAT_EQ(got.At(2, 3).y, 6.0f);

    m_pTexUtil->InvalidateDeviceObjects();
    texture->Release();
    dest.InvalidateDeviceObjects();
    dest.DeleteDeviceObjects();
}

TEST_F(MadPasses, QuadOfTheWholeTargetSamplesTexelCentresAndZeroSizeUsesTheViewport) {
    ASSERT_TRUE(Start(nullptr));
    CRenderTex dest("CMadPassesTest::dest");
    ASSERT_EQ(dest.Create(8, 8, D3DFMT_A32B32G32R32F, 0), S_OK);
    ASSERT_EQ(dest.InitDeviceObjects(m_pDevice), S_OK);
    ASSERT_EQ(dest.RestoreDeviceObjects(), S_OK);
    ASSERT_EQ(dest.SetRenderTarget(0), S_OK);
    Image image(8, 8);
    // Red holds the column and green the row, so each pixel read back tells which texel it
    // sampled.
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x) image.At(x, y) = D3DXVECTOR4(float(x), float(y), float(x * y), 1);
    IDirect3DTexture9* texture = MakeTexture(m_pDevice, image, HDR_ENC_RGB);
    // Bilinear filtering: any half-texel misplacement would blend neighbours.
    m_pTexUtil->SetPassState(1, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
    const D3DXVECTOR4 zero(0, 0, 0, 0), one(1, 1, 1, 1);
    // With size 0 the quad takes its size from the viewport, which is the whole 8 x 8 target here,
    // so both sizes must give the same picture. The target is cleared each time, or the first
    // draw's result could pass for the second's.
    for (float size : {8.0f, 0.0f}) {
        ASSERT_EQ(dest.ColorFill(0), S_OK);
        ASSERT_EQ(m_pTexUtil->MadTaps(TexQuad(size, size, 8, 8, 1, 1), 1, &zero, &one, texture, 0, 1), S_OK);
        const Image got = ReadDecoded(m_pDevice, dest.GetSurface(), HDR_ENC_RGB);
        for (UINT y = 0; y < 8; ++y)
            for (UINT x = 0; x < 8; ++x) {
                // A shift of half a texel would blend two columns and read 2.5 or 3.5 where 3 is
                // expected, far outside the tolerance of 0.001.
                EXPECT_NEAR(got.At(x, y).x, float(x), 1e-3f) << size << ": " << x << "," << y;
                EXPECT_NEAR(got.At(x, y).y, float(y), 1e-3f) << size << ": " << x << "," << y;
            }
    }
    m_pTexUtil->InvalidateDeviceObjects();
    texture->Release();
    dest.InvalidateDeviceObjects();
    dest.DeleteDeviceObjects();
}

}  // namespace
