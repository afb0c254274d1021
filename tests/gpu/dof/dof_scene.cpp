/*
 * Gives the depth-of-field tests a headless device and a texture set, and moves pictures between
 * CPU memory and the textures of that set. Start builds the device, the texture utilities and the
 * set; Fill draws a picture into one texture by way of a staging texture, and Read copies one
 * back. Both need a successful Start. MeasureSpread and SavePng work on a picture alone, without a
 * device.
 */
#include "tests/gpu/dof/dof_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/d3dx/image_file_write.h"
#include "tests/support/headless_device.h"
#include "tests/support/shared_tex_util.h"

namespace {}  // namespace

bool DofTest::Start(UINT nTextures, UINT width, UINT height, const char* profile, D3DFORMAT format) {
    Stop();
    m_pDevice = CreateTestDevice(profile, 64, 64);
    if (!m_pDevice) return false;
    HRESULT hr = E_FAIL;
    m_pTexUtil = StartSharedTexUtil(m_pDevice, nullptr, profile, &hr);
    if (FAILED(hr)) return false;
    // Textures only: the passes bind no depth surface.
    m_set.InitDeviceObjects(m_pDevice);
    hr = m_set.Create(nTextures, width, height, format, D3DFMT_UNKNOWN, 0);
    EXPECT_EQ(hr, S_OK);
    return SUCCEEDED(hr);
}

void DofTest::Stop() {
    // What was made from the device goes before the device itself. Start calls this first, so it
    // also runs with nothing created.
    m_set.InvalidateDeviceObjects();
    m_set.DeleteDeviceObjects();
    m_set.FinalCleanup();
    StopSharedTexUtil(m_pTexUtil);
    SafeRelease(m_pDevice);
}

void DofTest::TearDown() {
    // No misuse reported by the device (for example a texture that is also the target).
    for (const std::string& text : Texts()) ADD_FAILURE() << text;
    Stop();
    RegistryTest::TearDown();
}

void DofTest::Fill(UINT i, const DofPicture& picture) {
    CRenderTex* pTarget = m_set.GetTexture(i);
    ASSERT_NE(pTarget, nullptr);
    // Staged at the allocated size, which every profile can make.
    IDirect3DTexture9* pSource = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(pTarget->GetTexWidth(), pTarget->GetTexHeight(), 1, 0, D3DFMT_A32B32G32R32F,
                                       D3DPOOL_MANAGED, &pSource, nullptr),
              S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(pSource->LockRect(0, &locked, nullptr, 0), S_OK);
    // Rows are copied one at a time because Pitch may exceed the bytes of a row. The picture must
    // fit in the allocated texture; texels outside it stay unwritten, and the quad below does not
    // reach them.
    for (UINT y = 0; y < picture.height; ++y)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + size_t(y) * locked.Pitch, &picture.At(0, y),
                    picture.width * sizeof(D3DXVECTOR4));
    pSource->UnlockRect(0);

    m_pTexUtil->SetPassState(1, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
    pTarget->SetRenderTarget(0);
    m_pDevice->SetDepthStencilSurface(nullptr);  // the device's is smaller than the set
    m_pDevice->SetTexture(0, pSource);
    m_pDevice->SetTexture(1, nullptr);  // the operation leaves its last textures bound
    m_pDevice->SetVertexShader(nullptr);
    m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    m_pTexUtil->GetShaderSet().m_pT0cpRGBA->SetShader();
    // A picture 100 wide in a texture allocated 128 wide gives a quad of 100 pixels whose u ends
    // at 100/128 = 0.78125, so each pixel takes exactly one texel.
    m_pTexUtil->DrawQuadRHW(TexQuad(0, 0, float(picture.width), float(picture.height),
                                    float(picture.width) / float(pTarget->GetTexWidth()),
                                    float(picture.height) / float(pTarget->GetTexHeight())));
    m_pDevice->SetTexture(0, nullptr);
    pSource->Release();
}

DofPicture DofTest::Read(UINT i) {
    const CRenderTex* pTex = m_set.GetTexture(i);
    DofPicture picture(pTex->GetWidth(), pTex->GetHeight(), D3DXVECTOR4(0, 0, 0, 0));
    const std::vector<std::uint8_t> bytes = ReadSurfaceBytes(m_pDevice, pTex->GetSurface());
    const size_t row = size_t(pTex->GetTexWidth()) * sizeof(D3DXVECTOR4);
    // The bytes are taken as the whole allocated size in rows without padding: 16 x 16 texels of
    // 16 bytes make 256 per row and 4096 in all.
    if (bytes.size() < row * pTex->GetTexHeight()) {
        ADD_FAILURE() << "read-back of texture " << i;
        return picture;
    }
    for (UINT y = 0; y < picture.height; ++y)
        std::memcpy(&picture.At(0, y), &bytes[y * row], picture.width * sizeof(D3DXVECTOR4));
    return picture;
}

Spread MeasureSpread(const DofPicture& picture, float cx, float cy, float fThreshold) {
    Spread spread;
    for (UINT y = 0; y < picture.height; ++y)
        for (UINT x = 0; x < picture.width; ++x)
            if (picture.At(x, y).x > fThreshold) spread.points.push_back(D3DXVECTOR2(float(x) - cx, float(y) - cy));
    return spread;
}

bool SavePng(const DofPicture& picture, const std::string& path) {
    TextureImage image;
    if (!image.Allocate(D3DFMT_X8R8G8B8, false, picture.width, picture.height, 1)) return false;
    std::vector<BYTE>& bytes = image.Surface(0, 0);
    for (size_t i = 0; i < picture.texels.size(); ++i) {
        // log10 of red from 1e-4 to 1e4 over the grey scale; nothing stays black.
        const float r = picture.texels[i].x;
        // Red 1 gives (0 + 4) / 8 = 0.5 and grey 128; red 100 gives 0.75 and grey 191. The test
        // for r > 0 keeps zero and negative values out of the logarithm.
        const float t = r > 0.0f ? std::clamp((std::log10(r) + 4.0f) / 8.0f, 0.0f, 1.0f) : 0.0f;
        const BYTE g = BYTE(std::lround(t * 255.0f));
        bytes[i * 4 + 0] = bytes[i * 4 + 1] = bytes[i * 4 + 2] = g;
        bytes[i * 4 + 3] = 255;
    }
    std::vector<BYTE> png;
    std::string reason;
    if (!EncodePng(image, &png, &reason)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose runs even after a short write, and its result counts because buffered bytes may be
    // written only then.
    return std::fclose(f) == 0 && ok;
}
