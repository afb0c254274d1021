/*
 * Makes and frees what the glare tests share: the device, texture utilities, scene texture and
 * renderer. Start picks formats and creates them in order of dependence; Stop frees them in
 * reverse, before each new Start and at teardown. SetScene draws a test image into the scene
 * texture, a render turns it into glare, and the Read helpers decode the textures by the encodings
 * the renderer reports. The free functions at the end make glare types and test images and sum
 * their light without a device.
 */
#include "tests/gpu/glarer/glare_fixture.h"

#include "glare/glare_tables.h"
#include "hdr/hdr_encoding.h"
#include "platform/gl/gl_device_factory.h"
#include "tests/support/device_ref.h"
#include "tests/support/headless_device.h"
#include "tests/support/shared_tex_util.h"

namespace {
bool CanRender(IDirect3DDevice9* device, D3DFORMAT format) {
    return SUCCEEDED(device->CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format));
}

// Picks the pair that reads and writes one and the same encoding, so SetScene's pass stores the
// values as they were uploaded. Encodings other than the two named use the plain RGB pair.
int ReductionPair(int encoding) {
    return encoding == HDR_ENC_RGBS16   ? HDR_PAIR_RGBS16_RGBS16
           : encoding == HDR_ENC_RGBE8Q ? HDR_PAIR_RGBE8Q_RGBE8Q
                                        : HDR_PAIR_RGB_RGB;
}
}  // namespace

GlareFormats ChooseGlareFormats(IDirect3DDevice9* device) {
    GlareFormats f;
    for (D3DFORMAT fmt : {D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16, D3DFMT_A8R8G8B8}) {
        if (CanRender(device, fmt)) {
            f.scene = fmt;
            break;
        }
    }
    if (f.scene == D3DFMT_A8R8G8B8) {
        f.work = D3DFMT_A8R8G8B8;
    } else {
        // The integer format comes first; the float one is taken only where that cannot be
        // rendered to. If neither can, work stays D3DFMT_UNKNOWN, which Start records as a
        // failure.
        for (D3DFORMAT fmt : {D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16F}) {
            if (CanRender(device, fmt)) {
                f.work = fmt;
                break;
            }
        }
    }
    return f;
}

bool GlareTest::Start(const char* profile, UINT width, UINT height, const GlareFormats* formats) {
    Stop();
    m_nWidth = width;
    m_nHeight = height;
    m_pDevice = CreateTestDevice(profile, width, height);
    if (!m_pDevice) return false;
    m_formats = formats ? *formats : ChooseGlareFormats(m_pDevice);
    EXPECT_NE(m_formats.work, D3DFMT_UNKNOWN) << profile;

    HRESULT hr = E_FAIL;
    // Kept in the member before hr is looked at, so a later Stop gets it even when this call
    // returns false.
    m_pTexUtil = StartSharedTexUtil(m_pDevice, nullptr, profile, &hr);
    if (FAILED(hr)) return false;

    m_pScene = std::make_unique<CRenderTex>("test scene");
    EXPECT_EQ(m_pScene->InitDeviceObjects(m_pDevice), S_OK);
    EXPECT_EQ(m_pScene->Create(width, height, m_formats.scene, 0), S_OK);
    m_pGlare = std::make_unique<CRenderGlare>("test glare");
    m_pGlare->SetWorkScale(512.0f);
    EXPECT_EQ(m_pGlare->InitDeviceObjects(m_pDevice), S_OK);
    hr = m_pGlare->Create(width, height, m_formats.scene, m_formats.work);
    EXPECT_EQ(hr, S_OK) << profile;
    // Failures of the scene texture above are only recorded, so its surface is tested here to keep
    // callers from going on without one.
    return SUCCEEDED(hr) && m_pScene->GetSurface();
}

// The renderer and scene hold device resources, so they go before the utilities and the device.
// The null checks let this run after a Start that gave up halfway.
void GlareTest::Stop() {
    if (m_pGlare) {
        m_pGlare->InvalidateDeviceObjects();
        m_pGlare->DeleteDeviceObjects();
        m_pGlare.reset();
    }
    if (m_pScene) {
        m_pScene->InvalidateDeviceObjects();
        m_pScene->DeleteDeviceObjects();
        m_pScene.reset();
    }
    StopSharedTexUtil(m_pTexUtil);
    SafeRelease(m_pDevice);
}

// Also runs when an ASSERT has left the test body early, so the tests need no Stop at their end.
void GlareTest::TearDown() {
    Stop();
    RegistryTest::TearDown();
}

void GlareTest::SetScene(const Image& image) {
    const int encoding = GetFormatEncoding(m_formats.scene);
    // Padded to the scene's allocated size, which every profile can make.
    Image padded(m_pScene->GetTexWidth(), m_pScene->GetTexHeight());
    for (UINT y = 0; y < image.height && y < padded.height; ++y)
        for (UINT x = 0; x < image.width && x < padded.width; ++x) padded.At(x, y) = image.At(x, y);
    const CDeviceRef<IDirect3DTexture9> source(MakeTexture(m_pDevice, padded, encoding));
    ASSERT_TRUE(source);
    // Point sampling, one tap at offset zero with weight 1 and no sRGB conversion make the pass a
    // texel-for-texel copy.
    m_pTexUtil->SetPassState(1, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
    m_pDevice->SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE);
    ASSERT_EQ(m_pScene->SetRenderTarget(0), S_OK);
    const D3DXVECTOR4 offset(0, 0, 0, 0), weight(1, 1, 1, 1);
    const float W = float(m_pScene->GetTexWidth()), H = float(m_pScene->GetTexHeight());
    // The effect keeps its own reference of the source until the next pass.
    EXPECT_EQ(m_pTexUtil->MadTaps(TexQuad(W, H, W, H, 1, 1), 1, &offset, &weight, source.Get(), ReductionPair(encoding),
                                  D3DXFX_DONOTSAVESTATE),
              S_OK);
}

Image GlareTest::ReadWork(const CRenderTex* tex) const {
    return ReadDecoded(m_pDevice, tex->GetSurface(), m_pGlare->GetGlareEncoding());
}

// A result may lie inside a wider texture, beginning at column x and row 0; the part cut out has
// the size of the level's own texture.
Image GlareTest::ReadBloomResult(int level) const {
    UINT x = 0;
    const Image whole = ReadWork(m_pGlare->GetBloomResult(level, &x));
    const CRenderTex* pLevel = m_pGlare->GetBloom(level)->GetTexture(0);
    Image image(pLevel->GetWidth(), pLevel->GetHeight());
    for (UINT y = 0; y < image.height; ++y)
        for (UINT i = 0; i < image.width; ++i) image.At(i, y) = whole.At(x + i, y);
    return image;
}

Image GlareTest::ReadStreakResult(int nStreak) const {
    UINT x = 0;
    const Image whole = ReadWork(m_pGlare->GetStreakResult(nStreak, &x));
    const CRenderTex* pStreak = m_pGlare->GetStar()->GetTexture(0);
    Image image(pStreak->GetWidth(), pStreak->GetHeight());
    for (UINT y = 0; y < image.height; ++y)
        for (UINT i = 0; i < image.width; ++i) image.At(i, y) = whole.At(x + i, y);
    return image;
}

// For textures in the scene's format, such as source 0. Work textures can have another encoding
// and need ReadWork.
Image GlareTest::ReadScene(const CRenderTex* tex) const {
    return ReadDecoded(m_pDevice, tex->GetSurface(), m_pGlare->GetSrcEncoding());
}

GLARETYPE GlareTypeWith(bool bloom, bool ghosts, bool stars, bool afterimage, int nStar) {
    GLARETYPE type;
    BuildGlareTypes();
    type.Set("test", 1.0f, bloom ? 1.0f : 0.0f, ghosts ? 1.0f : 0.0f, 0.0f, stars ? 1.0f : 0.0f, nStar, 0.0f, 0.5f,
             0.25f, 0.85f, afterimage ? 1.0f : 0.0f);
    return type;
}

// The block must fit the image: work texel (16, 12) fills scene texels 64 to 67 across and 48 to
// 51 down.
Image PointScene(UINT width, UINT height, UINT workX, UINT workY, float v) {
    Image image(width, height);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) image.At(workX * 4 + x, workY * 4 + y) = D3DXVECTOR4(v, v, v, 1.0f);
    return image;
}

Image SpeckledScene(UINT width, UINT height, float top) {
    Image image(width, height);
    unsigned state = 12345;
    auto next = [&] {
        // Unsigned overflow wraps, which the sequence relies on. The upper 16 bits are used
        // because the low bits of such a generator repeat soon; 65535 / 65536 keeps the result
        // below 1.
        state = state * 1664525u + 1013904223u;
        return float(state >> 16) / 65536.0f;
    };
    for (D3DXVECTOR4& t : image.texels) {
        // Separate declarators fix the order of the three calls; as function arguments their order
        // would be up to the compiler.
        const float r = next(), g = next(), b = next();
        t = D3DXVECTOR4(top * r, top * g, top * b, 1.0f);
    }
    return image;
}

double Energy(const Image& image, int channel) {
    double sum = 0;
    for (const D3DXVECTOR4& t : image.texels) {
        switch (channel) {
            case 0: sum += t.x; break;
            case 1: sum += t.y; break;
            case 2: sum += t.z; break;
            default: sum += (double(t.x) + t.y + t.z) / 3.0;
        }
    }
    return sum;
}

std::vector<std::string> GlareProfiles() {
    return {"full-float", "rgba16-only",          "rgba8-only",          "no-border",
            "pow2-only",  "float-no-rgba16-cube", "single-render-target"};
}
