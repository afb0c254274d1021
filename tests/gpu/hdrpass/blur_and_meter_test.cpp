// The Gaussian blur, the luminance meter and the Fresnel lookup texture on the device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "hdr/fresnel.h"
#include "hdr/gaussian_taps.h"
#include "hdr/hdr_encoding.h"
#include "hdr/tex_intensity.h"
#include "tests/gpu/hdrpass/hdr_pass_fixture.h"
#include "tests/support/headless_device.h"
#include "tests/support/scratch_dir.h"

namespace {

// Runs the blur, the luminance meter and the Fresnel texture on the device and compares the pixels
// read back with values computed on the CPU. A test calls Start first, because targets and
// textures need its device. For the blur and the meter, Fill then draws a known image into a
// source target, the pass under test writes other targets, and their contents are decoded or read
// as raw bytes. Targets belong to the fixture and have to be destroyed while their device still
// exists, so they are cleared before Stop or the base TearDown.
class PassesOnDevice : public HdrPassTest {
protected:
    // The pointer returned stays owned by m_targets and is valid until that is cleared; growth of
    // the vector moves the unique_ptrs, not the targets. Failures are EXPECTs because ASSERT
    // cannot be used in a function that returns a value.
    CRenderTex* MakeTarget(const char* name, UINT w, UINT h, D3DFORMAT format) {
        m_targets.emplace_back(new CRenderTex(name));
        CRenderTex* t = m_targets.back().get();
        EXPECT_EQ(t->InitDeviceObjects(m_pDevice), S_OK);
        EXPECT_EQ(t->Create(w, h, format, 0), S_OK);
        return t;
    }
    // Copies an image (in the target's encoding) into a render texture through a one-tap pass.
    void Fill(CRenderTex* target, const Image& image, int encoding, int pair) {
        IDirect3DTexture9* texture = MakeTexture(m_pDevice, image, encoding);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(target->SetRenderTarget(0), S_OK);
        // Point sampling takes single texels unblended, so an image of the target's own size
        // arrives texel for texel.
        m_pTexUtil->SetPassState(1, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
        const D3DXVECTOR4 zero(0, 0, 0, 0), one(1, 1, 1, 1);
        ASSERT_EQ(m_pTexUtil->MadTaps(TexQuad(float(target->GetTexWidth()), float(target->GetTexHeight()),
                                              float(image.width), float(image.height), 1, 1),
                                      1, &zero, &one, texture, pair, 1),
                  S_OK);
        m_pTexUtil->InvalidateDeviceObjects();
        texture->Release();
    }
    // gtest calls this after a failed ASSERT too, so m_pTexUtil may be null if Start did not
    // succeed. The targets go before the base class takes down the device.
    void TearDown() override {
        if (m_pTexUtil) m_pTexUtil->InvalidateDeviceObjects();
        m_targets.clear();
        HdrPassTest::TearDown();
    }
    std::vector<std::unique_ptr<CRenderTex>> m_targets;
};

// The blur of a single bright texel is the kernel itself: its sum shows the gain and its second
// moment the spread. Gain 4 with colour (1, 0.5, 0) must give sums of 4, 2 and 0; alpha is not
// coloured and sums to 4.
TEST_F(PassesOnDevice, BlurOfAnImpulseKeepsGainTimesColourAndSpreadsBySigma) {
    ASSERT_TRUE(Start("full-float"));
    for (D3DFORMAT format : {D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16F}) {
        SCOPED_TRACE(format);
        CRenderTex* src = MakeTarget("src", 32, 32, format);
        CRenderTex* tmp = MakeTarget("tmp", 32, 32, format);
        CRenderTex* dst = MakeTarget("dst", 32, 32, format);
        Image impulse(32, 32);
        impulse.At(16, 16) = D3DXVECTOR4(1, 1, 1, 1);
        Fill(src, impulse, HDR_ENC_RGB, HDR_PAIR_RGB_RGB);
        const float sigma = 3.0f;
        ASSERT_EQ(m_pTexUtil->GaussianBlur(src, tmp, dst, 4.0f, D3DXVECTOR3(1, 0.5f, 0), sigma, 4.0f, 1.0f,
                                           HDR_PAIR_RGB_RGB, true),
                  S_OK);
        const Image got = ReadDecoded(m_pDevice, dst->GetSurface(), HDR_ENC_RGB);
        double sum[4] = {}, varX = 0, varY = 0;
        for (UINT y = 0; y < 32; ++y)
            for (UINT x = 0; x < 32; ++x) {
                const D3DXVECTOR4& t = got.At(x, y);
                sum[0] += t.x, sum[1] += t.y, sum[2] += t.z, sum[3] += t.w;
                // Squared distances from the impulse at texel 16, weighted by red. Dividing by
                // sum[0] later cancels the gain of 4 and leaves the variance in texels.
                varX += t.x * (x - 16.0) * (x - 16.0);
                varY += t.x * (y - 16.0) * (y - 16.0);
            }
        EXPECT_NEAR(sum[0], 4.0, 4e-3);
        EXPECT_NEAR(sum[1], 2.0, 2e-3);
        EXPECT_NEAR(sum[2], 0.0, 1e-6);
        EXPECT_NEAR(sum[3], 4.0, 4e-3);
        // Float textures take the point kernel with sigma x 0.5185185 in both directions.
        float offset[15], weight[15];
        MakeGaussianTapsPoint15(offset, weight, 32, sigma * 0.5185185f, 4.0f, 1.0f);
        double variance = 0;
        // Offsets are in texture units, so times 32 they become texels: a tap one texel away has
        // offset 1/32 and adds its weight times 1.
        for (int k = 0; k < 15; ++k) variance += weight[k] * (offset[k] * 32) * (offset[k] * 32);
        EXPECT_NEAR(varX / sum[0], variance, 0.01 * variance);
        EXPECT_NEAR(varY / sum[0], variance, 0.01 * variance);
        // The taps only approximate a Gaussian, so their spread is compared loosely with 3 x
        // 0.5185185 = 1.556 texels.
        EXPECT_NEAR(std::sqrt(variance), sigma * 0.5185185, 0.25);
    }
}

// A flat image separates two effects: the centre shows gain and colour alone, while the left edge
// shows what the sampler returns outside the texture. Clamping repeats the edge texel and so keeps
// the constant.
TEST_F(PassesOnDevice, BlurKeepsAConstantInPackedEncodingsAndClampsWithoutBorderAddressing) {
    const struct {
        const char* profile;
        D3DFORMAT format;
        int encoding, pair;
        bool edgeDarkens;  // border addressing reads black beyond the edge
    } cases[] = {
        {"rgba16-only", D3DFMT_A16B16G16R16, HDR_ENC_RGBS16, HDR_PAIR_RGBS16_RGBS16, true},
        {"rgba8-only", D3DFMT_A8R8G8B8, HDR_ENC_RGBE8Q, HDR_PAIR_RGBE8Q_RGBE8Q, true},
        {"full-float", D3DFMT_A16B16G16R16F, HDR_ENC_RGB, HDR_PAIR_RGB_RGB, true},
        {"no-border", D3DFMT_A16B16G16R16F, HDR_ENC_RGB, HDR_PAIR_RGB_RGB, false},
        {"pow2-only", D3DFMT_A16B16G16R16F, HDR_ENC_RGB, HDR_PAIR_RGB_RGB, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        ASSERT_TRUE(Start(c.profile));
        CRenderTex* src = MakeTarget("src", 40, 24, c.format);
        CRenderTex* tmp = MakeTarget("tmp", 40, 24, c.format);
        CRenderTex* dst = MakeTarget("dst", 40, 24, c.format);
        // The whole allocated texture holds the value (sampled textures must be powers of two
        // on some profiles); the expectation starts from what the source decodes to.
        Fill(src, Image(src->GetTexWidth(), src->GetTexHeight(), D3DXVECTOR4(3.0f, 1.5f, 0.75f, 1.0f)), c.encoding,
             c.pair);
        const D3DXVECTOR4 value = ReadDecoded(m_pDevice, src->GetSurface(), c.encoding).At(20, 12);
        ASSERT_EQ(m_pTexUtil->GaussianBlur(src, tmp, dst, 2.0f, D3DXVECTOR3(1, 0.5f, 0.25f), 2.0f, 4.0f, 1.0f, c.pair,
                                           true),
                  S_OK);
        const Image got = ReadDecoded(m_pDevice, dst->GetSurface(), c.encoding);
        const D3DXVECTOR4 centre = got.At(20, 12);
        // Gain 2 times colour (1, 0.5, 0.25) makes factors of 2, 1 and 0.5; a source of (3, 1.5,
        // 0.75) becomes (6, 1.5, 0.375).
        const D3DXVECTOR4 e(2 * value.x, value.y, 0.5f * value.z, 0);
        const float tol = 3 * EncodingTolerance(c.encoding, c.format, MaxChannel(e), Length3(e));
        EXPECT_NEAR(centre.x, e.x, tol);
        EXPECT_NEAR(centre.y, e.y, tol);
        EXPECT_NEAR(centre.z, e.z, tol);
        // Row 12 is far from the top and bottom, so only the horizontal blur reaches past an edge
        // here. Nearly half of its kernel lies outside, which takes a black border well below the
        // 0.8 limit.
        const float edge = got.At(0, 12).x;
        if (c.edgeDarkens)
            EXPECT_LT(edge, 0.8f * e.x);
        else
            EXPECT_NEAR(edge, e.x, tol);
        // The next profile starts a new device, so the targets of this one must be gone before
        // Stop.
        m_targets.clear();
        Stop();
    }
}

// The work-buffer bytes the meter's pass must give: per destination texel, the mean of bilinear
// samples at the pattern's offsets (each between texels, so the average of 2 x 2), times scale.
std::vector<BYTE> SimulateMeasure(const Image& source, float scale, bool sixteen) {
    std::vector<BYTE> bytes(16 * 16 * 4);
    const int step = int(source.width / 16);
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X) {
            D3DXVECTOR4 sum(0, 0, 0, 0);
            int n = 0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    // Four samples are the inner 2 x 2 of the same 4 x 4 pattern, at offsets -1
                    // and +1.
                    if (!sixteen && (i == 0 || i == 3 || j == 0 || j == 3)) continue;
                    // Sample position in texels: the pixel's point plus 2j - 3 (or -+1); halfway
                    // between texels t - 1 and t.
                    const int tx = step * X + step / 2 + 2 * j - 3, ty = step * Y + step / 2 + 2 * i - 3;
                    // For X = 0 and j = 0 at step 4, tx is -1, so texels -2 and -1 are read and
                    // Clamped supplies the edge texel. For X = 1 and j = 3, tx is 9 and texels 8
                    // and 9 are averaged.
                    for (int a = -1; a <= 0; ++a)
                        for (int b = -1; b <= 0; ++b) sum = sum + source.Clamped(tx + a, ty + b) * 0.25f;
                    ++n;
                }
            const D3DXVECTOR4 v = sum * (scale / float(n));
            BYTE* p = &bytes[(Y * 16 + X) * 4];
            // Bytes lie in the order blue, green, red, unused. Clamping comes before rounding so
            // that values above 1 saturate instead of wrapping in the BYTE.
            p[0] = BYTE(std::lround(std::clamp(v.z, 0.f, 1.f) * 255));
            p[1] = BYTE(std::lround(std::clamp(v.y, 0.f, 1.f) * 255));
            p[2] = BYTE(std::lround(std::clamp(v.x, 0.f, 1.f) * 255));
            p[3] = 0;
        }
    return bytes;
}

// Red is a sawtooth of 8 columns, blue rises down the image and green is constant, so swapped
// channels or axes show. At brightness 0.5 and scale 0.25 the peaks are 0.875 and 0.984, below the
// clamp.
Image MeterImage(float brightness) {
    Image image(64, 64);
    for (UINT y = 0; y < 64; ++y)
        for (UINT x = 0; x < 64; ++x) image.At(x, y) = D3DXVECTOR4(brightness * (x % 8), 1.0f, y / 16.0f, 1.0f);
    return image;
}

void ExpectBytesNear(const std::vector<BYTE>& got, const std::vector<BYTE>& expected, const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    int failures = 0;
    // Allows one step of rounding, skips the unused fourth byte and stops after five reports.
    for (size_t i = 0; i < got.size() && failures < 5; ++i)
        if (i % 4 != 3 && std::abs(int(got[i]) - int(expected[i])) > 1) {
            ++failures;
            ADD_FAILURE() << what << " byte " << i << ": " << int(got[i]) << " expected " << int(expected[i]);
        }
}

// Measure writes the buffer that is not current; ReadBack reads the current one and then switches.
// Starting from 0, the three ReadBacks read buffers 0, 1 and 0 and leave 1 current.
TEST_F(PassesOnDevice, MeterReadsTheMeasurementOfTheFrameBefore) {
    ASSERT_TRUE(Start("full-float"));
    CRenderTex* src = MakeTarget("src", 64, 64, D3DFMT_A32B32G32R32F);
    CTexIntensity meter("CTexIntensityTest::meter");
    ASSERT_EQ(meter.InitDeviceObjects(m_pDevice), S_OK);
    ASSERT_EQ(meter.Create(), S_OK);
    EXPECT_EQ(meter.GetWorkBuffer(0)->GetName(), "CRenderTex CTexIntensity::m_pWorkBuffer[0]");
    const float scale = 0.25f;

    Fill(src, MeterImage(0.5f), HDR_ENC_RGB, HDR_PAIR_RGB_RGB);
    ASSERT_EQ(meter.Measure(src, scale, HDR_PAIR_RGB_RGB), S_OK);  // into buffer 1
    const std::vector<BYTE> first = ReadSurfaceBytes(m_pDevice, meter.GetWorkBuffer(1)->GetSurface());
    ExpectBytesNear(first, SimulateMeasure(MeterImage(0.5f), scale, true), "16 samples");
    ASSERT_EQ(meter.ReadBack(0.8f), S_OK);  // reads buffer 0, written by nobody yet
    EXPECT_EQ(meter.GetCurrent(), 1);

    Fill(src, MeterImage(0.1f), HDR_ENC_RGB, HDR_PAIR_RGB_RGB);
    ASSERT_EQ(meter.Measure(src, scale, HDR_PAIR_RGB_RGB), S_OK);  // into buffer 0
    const std::vector<BYTE> second = ReadSurfaceBytes(m_pDevice, meter.GetWorkBuffer(0)->GetSurface());
    ASSERT_EQ(meter.ReadBack(0.8f), S_OK);  // the first frame's measurement
    // The row pitch is 64 bytes: 16 pixels of 4 bytes.
    const float firstLuminance = CTexIntensity::Luminance(CTexIntensity::CenterAverage(first.data(), 64, 16, 16, 0.8f));
    EXPECT_FLOAT_EQ(meter.GetCenterLuminance(), firstLuminance);
    // Keeps the comparison above from passing merely because both sides are zero.
    EXPECT_GT(firstLuminance, 0.05f);
    ASSERT_EQ(meter.ReadBack(0.8f), S_OK);  // without a measurement: the other buffer
    EXPECT_FLOAT_EQ(meter.GetCenterLuminance(),
                    CTexIntensity::Luminance(CTexIntensity::CenterAverage(second.data(), 64, 16, 16, 0.8f)));
    EXPECT_EQ(meter.GetCurrent(), 1);
    meter.InvalidateDeviceObjects();
    meter.DeleteDeviceObjects();
}

TEST_F(PassesOnDevice, MeterFallsBackToFourSamplesWithoutTheSixteenSampleTechnique) {
    ScratchDir dir;
    // The reduced effect must be written before Start, which is given its directory.
    WriteCutDownEffect(dir.Path(), {"tech_MadT1_S16"});
    ASSERT_TRUE(Start("full-float", dir.Path().c_str()));
    ASSERT_FALSE(m_pTexUtil->HasMadTaps(16, HDR_PAIR_RGB_RGB));
    CRenderTex* src = MakeTarget("src", 64, 64, D3DFMT_A32B32G32R32F);
    CTexIntensity meter("CTexIntensityTest::meter");
    ASSERT_EQ(meter.InitDeviceObjects(m_pDevice), S_OK);
    ASSERT_EQ(meter.Create(), S_OK);
    Fill(src, MeterImage(0.5f), HDR_ENC_RGB, HDR_PAIR_RGB_RGB);
    ASSERT_EQ(meter.Measure(src, 0.25f, HDR_PAIR_RGB_RGB), S_OK);
    const std::vector<BYTE> got = ReadSurfaceBytes(m_pDevice, meter.GetWorkBuffer(1)->GetSurface());
    ExpectBytesNear(got, SimulateMeasure(MeterImage(0.5f), 0.25f, false), "4 samples");
    // Proves that the image can tell the patterns apart. Sixteen samples span 8 texels, a whole
    // sawtooth, so red averages 3.5 x 0.5 x 0.25 = 0.4375 away from the borders; four span half of
    // it and alternate between 0.1875 and 0.6875.
    EXPECT_NE(SimulateMeasure(MeterImage(0.5f), 0.25f, false), SimulateMeasure(MeterImage(0.5f), 0.25f, true));
    meter.InvalidateDeviceObjects();
    meter.DeleteDeviceObjects();
}

TEST_F(PassesOnDevice, FresnelTextureHoldsTheReflectanceAtItsTexels) {
    ASSERT_TRUE(Start("full-float"));
    IDirect3DTexture9* texture = CTexUtil::CreateFresnelTexture(m_pDevice, 256, 256, -1.0f);
    ASSERT_NE(texture, nullptr);
    // Five levels halve 256 down to 16; the loop checks sizes 256, 64 and 16.
    ASSERT_EQ(texture->GetLevelCount(), 5u);
    for (UINT level : {0u, 2u, 4u}) {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(level, &desc);
        EXPECT_EQ(desc.Format, D3DFMT_A8);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        const float ds = 1.0f / desc.Width, dt = 1.0f / desc.Height;
        for (UINT y = 0; y < desc.Height; y += 3)
            for (UINT x = 0; x < desc.Width; x += 5) {
                const float s = (x + 0.5f) * ds, t = (y + 0.5f) * dt;
                // s - ds / 2 is x / Width, so mu runs from exactly 0 at the first texel to 1 - 1 /
                // Width^2 at the last. The index n is 4t, held at 0.25 or more.
                const float n = std::max(4 * t, 0.25f), mu = std::max((s - ds / 2) * (1 + ds), 0.0f);
                // Rows lie 4 dt apart in n, and the two beside n = 1 miss it by 2 dt, so the 2.2
                // dt limit catches just those: rows 63 and 64 of 256. They hold 0.
                const float f = std::fabs(n - 1) < 2.2f * dt ? 0.0f : Fresnel(mu, n);
                const BYTE b = static_cast<const BYTE*>(locked.pBits)[y * locked.Pitch + x];
                // Rounding to a byte costs up to half a step; 0.6 leaves a little for float error.
                ASSERT_NEAR(b / 255.0f, f, 0.6f / 255) << "level " << level << " texel " << x << "," << y;
            }
        texture->UnlockRect(level);
    }
    texture->Release();
}

}  // namespace
