// The shared GLSL encodings on the device against the processor-side packers and the decode
// rules: device encode / processor decode, processor pack / device decode, and the edge cases.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "content/rgbe.h"
#include "hdr/hdr_encoding.h"
#include "platform/d3dx/d3dx9_effect.h"
#include "tests/gpu/hdrpass/hdr_pass_fixture.h"
#include "tests/support/headless_device.h"

namespace {

// Encodes or decodes the texel of tex2D_Source under each pixel with the shared include.
const char kProbeEffect[] =
    "@parameters\n"
    "texture2D tex2D_Source MinFilter=Point MagFilter=Point MipFilter=None AddressU=Clamp AddressV=Clamp\n"
    "@shared\n"
    "#include \"hdr_encoding.glsl\"\n"
    "@vertex\n"
    "void vs_Quad() { gl_Position = vec4(a_Position.x, -a_Position.y, a_Position.z, 1.0); t0 = a_TexCoord0; }\n"
    "@pixel\n"
    "vec4 Source() { return texture(tex2D_Source, t0.xy); }\n"
    "void ps_EncodeRGBS16() { oC0 = EncodeRGBS16(Source()); }\n"
    "void ps_EncodeRGBE8Q() { oC0 = EncodeRGBE8Q(Source()); }\n"
    "void ps_DecodeRGBS16() { oC0 = DecodeRGBS16(Source()); }\n"
    "void ps_DecodeRGBE8Q() { oC0 = DecodeRGBE8Q(Source()); }\n"
    "@technique tech_EncodeRGBS16\npass vertex=vs_Quad pixel=ps_EncodeRGBS16 ZEnable=false CullMode=None\n"
    "@technique tech_EncodeRGBE8Q\npass vertex=vs_Quad pixel=ps_EncodeRGBE8Q ZEnable=false CullMode=None\n"
    "@technique tech_DecodeRGBS16\npass vertex=vs_Quad pixel=ps_DecodeRGBS16 ZEnable=false CullMode=None\n"
    "@technique tech_DecodeRGBE8Q\npass vertex=vs_Quad pixel=ps_DecodeRGBE8Q ZEnable=false CullMode=None\n";

// Values from 1e-6 up to the length 16384 in steps of about 3, with two smaller channels.
Image TestValues() {
    // Length of the colour (1, 0.37, 0.02), about 1.0664, so a level v stands for a colour of
    // length v * kLength. The limit of 16384 applies to the length, not to the largest channel,
    // hence the loop tests the product.
    const double kLength = std::sqrt(1 + 0.37 * 0.37 + 0.02 * 0.02);
    std::vector<float> levels;
    for (double v = 1e-6; v * kLength < 16384; v *= 3.1) levels.push_back(float(v));
    // The steps of 3.1 stop short of the limit, so one more level is added just under it, at about
    // 15363. The factor 0.99999 keeps its length below 16384 after rounding to float; at the limit
    // itself the encoder would begin to clamp.
    levels.push_back(float(16384 / kLength * 0.99999));
    Image image(UINT(levels.size()), 1);
    // The fixed ratios give every texel the same hue, so the small channels show how much
    // precision is left beside a channel 50 times larger.
    for (UINT i = 0; i < image.width; ++i)
        image.At(i, 0) = D3DXVECTOR4(levels[i], levels[i] * 0.37f, levels[i] * 0.02f, 1.0f);
    return image;
}

// Compiles the probe effect once for each test on the default device profile. A test feeds a
// source texture to Probe, names one of the four techniques, and interprets the returned bytes
// with the processor-side decoder.
class EncodingOnDevice : public HdrPassTest {
protected:
    void SetUp() override {
        // The base class is set up first, then Start creates the device that the effect is
        // compiled on. A failed assertion here makes gtest skip the test body, so the bodies can
        // rely on m_pDevice and m_pProbe.
        HdrPassTest::SetUp();
        ASSERT_TRUE(Start(nullptr));
        // The effect is compiled from memory with no include handler, and its source names
        // hdr_encoding.glsl without a directory. The process therefore moves into media/effect for
        // the compilation.
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(GF_SOURCE_DIR "/media/effect"), 0);
        const HRESULT hr = D3DXCreateEffect(m_pDevice, kProbeEffect, UINT(std::strlen(kProbeEffect)), nullptr, nullptr,
                                            0, nullptr, &m_pProbe, nullptr);
        // The old directory is restored before the compile result is checked; an early return on a
        // failed compile would otherwise leave every later test in the process running from
        // media/effect.
        ASSERT_EQ(chdir(cwd), 0);
        ASSERT_EQ(hr, D3D_OK);
    }
    void TearDown() override {
        // The effect belongs to the device, so it goes before the base TearDown, which releases
        // the device.
        SafeRelease(m_pProbe);
        HdrPassTest::TearDown();
    }

    // Runs the probe technique over a source image into a new target of the given format and
    // returns the target's bytes.
    std::vector<BYTE> Probe(const char* technique, IDirect3DTexture9* source, UINT width, UINT height,
                            D3DFORMAT targetFormat) {
        // EXPECT is used throughout because gtest's ASSERT macros return without a value and don't
        // compile in a function that returns one. A target that can't be created gives an empty
        // vector.
        IDirect3DTexture9* target = nullptr;
        IDirect3DSurface9* surface = nullptr;
        std::vector<BYTE> bytes;
        EXPECT_EQ(m_pDevice->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, targetFormat, D3DPOOL_DEFAULT,
                                           &target, nullptr),
                  D3D_OK);
        if (!target) return bytes;
        // GetSurfaceLevel adds a reference of its own, so the surface and the texture are each
        // released below.
        target->GetSurfaceLevel(0, &surface);
        m_pDevice->SetRenderTarget(0, surface);
        EXPECT_EQ(m_pProbe->SetTechnique(technique), D3D_OK);
        EXPECT_EQ(m_pProbe->SetTexture("tex2D_Source", source), D3D_OK);
        // Point sampling hands each pixel exactly one texel. Filtering would blend neighbouring
        // levels, and for encoded texels it would mix mantissas that belong to different scales.
        m_pTexUtil->SetPassState(1, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
        m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        // The quad of CTexUtil::DrawQuad: half a pixel back, Y negated by the vertex program.
        const float W = float(width), H = float(height);
        // Direct3D 9 puts pixel centres on whole coordinates, so the quad moves back half a pixel
        // to line up texel and pixel centres. For W = 4 the edges are X(0) = -1.25 and X(4) = 0.75
        // instead of -1 and 1.
        auto X = [&](float p) { return (p - W / 2 - 0.5f) * 2 / W; };
        auto Y = [&](float p) { return (p - H / 2 - 0.5f) * 2 / H; };
        // Triangle strip order: two vertices on the left edge, then two on the right. Each row is
        // x, y, z, u, v, which must match the vertex format set above and the stride of five
        // floats given to the draw call.
        const float quad[4][5] = {{X(0), Y(H), 0, 0, 1},
                                  {X(0), Y(0), 0, 0, 0},
                                  {X(W), Y(H), 0, 1, 1},
                                  {X(W), Y(0), 0, 1, 0}};
        UINT passes = 0;
        // Each probe technique has a single pass, so the returned count isn't looped over.
        // D3DXFX_DONOTSAVESTATE leaves the device state as the pass set it, without saving and
        // restoring it around the draw.
        m_pProbe->Begin(&passes, D3DXFX_DONOTSAVESTATE);
        m_pProbe->Pass(0);
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
        m_pProbe->End();
        // Unbinding the source drops the effect's reference, so the caller's Release can really
        // free the texture.
        m_pProbe->SetTexture("tex2D_Source", nullptr);
        bytes = ReadSurfaceBytes(m_pDevice, surface);
        m_pDevice->SetRenderTarget(0, nullptr);
        SafeRelease(surface);
        SafeRelease(target);
        return bytes;
    }

    ID3DXEffect* m_pProbe = nullptr;
};

// The source is an unencoded float texture, so the shader sees the exact values. It encodes them
// into the encoding's real storage format, and the processor decodes the stored bytes, which
// includes the quantisation of the target in the check.
TEST_F(EncodingOnDevice, DeviceEncodingDecodesToTheValueAndAgreesWithThePacker) {
    const Image values = TestValues();
    IDirect3DTexture9* source = MakeTexture(m_pDevice, values, HDR_ENC_RGB);
    ASSERT_NE(source, nullptr);
    for (int encoding : {HDR_ENC_RGBS16, HDR_ENC_RGBE8Q}) {
        SCOPED_TRACE(encoding == HDR_ENC_RGBS16 ? "RGBS16" : "RGBE8Q");
        const D3DFORMAT format = FormatOfEncoding(encoding);
        const char* technique = encoding == HDR_ENC_RGBS16 ? "tech_EncodeRGBS16" : "tech_EncodeRGBE8Q";
        const Image device = DecodeImage(Probe(technique, source, values.width, 1, format), values.width, 1, format,
                                         encoding);
        ASSERT_EQ(device.width, values.width);
        for (UINT i = 0; i < values.width; ++i) {
            const D3DXVECTOR4& v = values.At(i, 0);
            // All three channels share one scale, so the error of a small channel follows from the
            // whole colour. The tolerance is therefore worked out from the largest channel and the
            // length, and the 0.02 channel gets the same allowance as the red one.
            const float tolerance = EncodingTolerance(encoding, format, MaxChannel(v), Length3(v));
            EXPECT_NEAR(device.At(i, 0).x, v.x, tolerance) << "value " << v.x;
            EXPECT_NEAR(device.At(i, 0).y, v.y, tolerance) << "value " << v.x;
            EXPECT_NEAR(device.At(i, 0).z, v.z, tolerance) << "value " << v.x;
        }
        // The packer's texels mean the same values under the device's decode.
        const Image packed = DecodeImage(EncodeImage(values, format, encoding), values.width, 1, format, encoding);
        for (UINT i = 0; i < values.width; ++i) {
            // Both images are quantised separately and may miss the true value on opposite sides,
            // so their distance can reach two tolerances.
            const float tolerance = 2 * EncodingTolerance(encoding, format, MaxChannel(values.At(i, 0)),
                                                          Length3(values.At(i, 0)));
            EXPECT_NEAR(device.At(i, 0).x, packed.At(i, 0).x, tolerance);
        }
        if (encoding == HDR_ENC_RGBE8Q) {
            // The device encoder takes the packer's exponent and rounds where the packer
            // truncates: the same exponent bytes, mantissas the same or one above.
            const std::vector<BYTE> deviceBytes = Probe(technique, source, values.width, 1, format);
            const std::vector<BYTE> packerBytes = EncodeImage(values, format, encoding);
            ASSERT_EQ(deviceBytes.size(), packerBytes.size());
            // A8R8G8B8 texels lie in memory as blue, green, red, alpha, so every byte with b % 4
            // == 3 is an exponent and must match exactly. A differing exponent would change the
            // meaning of all three mantissas.
            for (size_t b = 0; b < deviceBytes.size(); ++b)
                EXPECT_LE(std::abs(int(deviceBytes[b]) - int(packerBytes[b])), b % 4 == 3 ? 0 : 1) << "byte " << b;
        }
    }
    source->Release();
}

TEST_F(EncodingOnDevice, DeviceDecodesThePackersTexelsByTheDecodeRule) {
    const Image values = TestValues();
    for (int encoding : {HDR_ENC_RGBS16, HDR_ENC_RGBE8Q}) {
        SCOPED_TRACE(encoding == HDR_ENC_RGBS16 ? "RGBS16" : "RGBE8Q");
        const D3DFORMAT format = FormatOfEncoding(encoding);
        // MakeTexture packs the values on the processor this time. EncodeImage below packs the
        // same values again to get the bytes that the decode rule is applied to.
        IDirect3DTexture9* source = MakeTexture(m_pDevice, values, encoding);
        ASSERT_NE(source, nullptr);
        const char* technique = encoding == HDR_ENC_RGBS16 ? "tech_DecodeRGBS16" : "tech_DecodeRGBE8Q";
        // A float target keeps the decoded values from being quantised again, so the tight
        // tolerances below measure the decode alone.
        const Image device = DecodeImage(Probe(technique, source, values.width, 1, D3DFMT_A32B32G32R32F), values.width,
                                         1, D3DFMT_A32B32G32R32F, HDR_ENC_RGB);
        const std::vector<BYTE> bytes = EncodeImage(values, format, encoding);
        const Image rule = DecodeImage(bytes, values.width, 1, format, encoding);
        for (UINT i = 0; i < values.width; ++i) {
            const D3DXVECTOR4& v = values.At(i, 0);
            const D3DXVECTOR4& d = device.At(i, 0);
            // The allowance is relative to the largest channel. The extra 1e-9 keeps it from
            // shrinking to almost nothing for the darkest texels, which start at 1e-6.
            EXPECT_NEAR(d.x, rule.At(i, 0).x, 1e-5f * MaxChannel(v) + 1e-9f) << "value " << v.x;
            EXPECT_NEAR(d.z, rule.At(i, 0).z, 1e-5f * MaxChannel(v) + 1e-9f) << "value " << v.x;
            // RGBE8Q is compared with the original value only above 1e-4. Its smallest scale is
            // 1.08^-128, about 5.3e-5, so darker values fill just part of the mantissa and their
            // relative error grows.
            if (encoding == HDR_ENC_RGBS16) {
                EXPECT_NEAR(d.x, v.x, 2 * EncodingTolerance(encoding, format, MaxChannel(v), Length3(v)));
            } else if (v.x > 1e-4f) {
                // The device reads packer texels as the packer means them, byte / 255.9999 x
                // 1.08^(e - 128), so the value comes back within the mantissa's truncation.
                const BYTE e = bytes[i * 4 + 3];
                const double meaning = bytes[i * 4 + 2] / 255.9999 * std::pow(1.08, e - 128.0);
                EXPECT_NEAR(d.x / meaning, 1.0, 1e-5) << "value " << v.x;
                // Neighbouring scales differ by 1.08, so a well-filled mantissa is about 256 /
                // 1.08 = 237 or more, and truncation loses under 1 / 237 = 0.42 percent, within
                // the 0.5 allowed. Truncation can't raise a value, so the upper bound only covers
                // float rounding.
                EXPECT_GE(d.x, v.x * 0.995f);
                EXPECT_LE(d.x, v.x * 1.00001f);
            }
        }
        source->Release();
    }
}

TEST_F(EncodingOnDevice, DecodeAndEncodeEdgeCases) {
    // Sampled channels as given (a float texture): RGBE8Q exponent byte 128 (alpha 128 / 255) is
    // scale 1, so mantissa byte 128 decodes to 128 / 255.9999 = 0.5; alpha 1 is the largest
    // scale 1.08^127, alpha 0 the smallest, 1.08^-128.
    Image texels(3, 1);
    texels.At(0, 0) = D3DXVECTOR4(128.0f / 255.0f, 64.0f / 255.0f, 0.0f, 128.0f / 255.0f);
    texels.At(1, 0) = D3DXVECTOR4(1.0f, 0.0f, 0.0f, 1.0f);
    texels.At(2, 0) = D3DXVECTOR4(1.0f, 0.0f, 0.0f, 0.0f);
    IDirect3DTexture9* source = MakeTexture(m_pDevice, texels, HDR_ENC_RGB);
    ASSERT_NE(source, nullptr);
    const Image decoded = DecodeImage(Probe("tech_DecodeRGBE8Q", source, 3, 1, D3DFMT_A32B32G32R32F), 3, 1,
                                      D3DFMT_A32B32G32R32F, HDR_ENC_RGB);
    // The ends of the RGBE8Q range with a full mantissa byte: about 17500 and 5.25e-5. The top
    // lies above 16384, the longest colour in the test values.
    const double largest = 255.0 / 255.9999 * std::pow(1.08, 127);
    const double smallest = 255.0 / 255.9999 * std::pow(1.08, -128);
    EXPECT_NEAR(decoded.At(0, 0).x, 0.5f, 1e-6);
    EXPECT_NEAR(decoded.At(0, 0).y, 0.25f, 1e-6);
    EXPECT_NEAR(decoded.At(1, 0).x, largest, largest * 1e-5);
    EXPECT_NEAR(decoded.At(2, 0).x, smallest, smallest * 1e-5);
    source->Release();

    // RGBS16, written unquantised into a float target: (16384, 0, 0) is (1, 0, 0, 1); (4, 0, 0)
    // is (1/64, 0, 0, 1/64); black is four zeros; a length above 16384 is held at 16384.
    Image values(4, 1);
    // Alpha is the square root of length / 16384, and a colour decodes as rgb x alpha x 16384. For
    // (4, 0, 0) alpha is sqrt(1 / 4096) = 1/64 and red is 4 / (16384 / 64) = 1/64.
    values.At(0, 0) = D3DXVECTOR4(16384, 0, 0, 1);
    values.At(1, 0) = D3DXVECTOR4(4, 0, 0, 1);
    values.At(2, 0) = D3DXVECTOR4(0, 0, 0, 1);
    // The length is 50000, so clamping it must keep the direction: 30000 / 50000 = 0.6 and 40000 /
    // 50000 = 0.8, with alpha at 1. Clamping each channel separately would turn the hue.
    values.At(3, 0) = D3DXVECTOR4(0, 30000, 40000, 1);
    source = MakeTexture(m_pDevice, values, HDR_ENC_RGB);
    ASSERT_NE(source, nullptr);
    // Reading the target as plain RGB returns the four encoded channels untouched instead of
    // decoding them back to a colour.
    const Image encoded = DecodeImage(Probe("tech_EncodeRGBS16", source, 4, 1, D3DFMT_A32B32G32R32F), 4, 1,
                                      D3DFMT_A32B32G32R32F, HDR_ENC_RGB);
    const struct {
        float r, g, b, a;
    } expected[] = {{1, 0, 0, 1}, {1.0f / 64, 0, 0, 1.0f / 64}, {0, 0, 0, 0}, {0, 0.6f, 0.8f, 1}};
    for (UINT i = 0; i < 4; ++i) {
        EXPECT_NEAR(encoded.At(i, 0).x, expected[i].r, 1e-6f) << i;
        EXPECT_NEAR(encoded.At(i, 0).y, expected[i].g, 1e-6f) << i;
        EXPECT_NEAR(encoded.At(i, 0).z, expected[i].b, 1e-6f) << i;
        EXPECT_NEAR(encoded.At(i, 0).w, expected[i].a, 1e-6f) << i;
    }
    source->Release();
}

}  // namespace
