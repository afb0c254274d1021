/*
 * Estimates how bright a texture is, with most weight on its centre. Measure draws the source into
 * one of two buffers on the device; ReadBack copies the other to system memory, averages it there
 * with a bell-shaped weight and swaps the roles. With the two called in turn, ReadBack therefore
 * delivers the picture of the Measure before the latest, which gives the device time to finish it.
 * Create must come first, as both calls fail without the buffers.
 */
#include "hdr/tex_intensity.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "hdr/tex_util.h"

namespace {
// This is log2(e), which turns a natural exponent into one for exp2: exp(x) = exp2(x * log2(e)).
constexpr float kLog2e = 1.44269504f;
D3DXVECTOR4 g_avMeasureOffset[16];
D3DXVECTOR4 g_avMeasureWeight[16];
}  // namespace

CTexIntensity::CTexIntensity(const char* pszName) : ID3DResourceManage(pszName) {
    SetDebugName("CTexIntensity", pszName);
}

CTexIntensity::~CTexIntensity() { ReleaseAll(); }

HRESULT CTexIntensity::FinalCleanup() {
    delete[] m_pWorkBuffer;
    m_pWorkBuffer = nullptr;
    m_nCurrent = 0;
    m_vCenterAverage = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_fCenterLuminance = 0.0f;
    return ID3DResourceManage::FinalCleanup();
}

HRESULT CTexIntensity::InitDeviceObjects(IDirect3DDevice9* pd3dDevice) {
    HRESULT hr = ID3DResourceManage::InitDeviceObjects(pd3dDevice);
    if (FAILED(hr)) return hr;
    if (!m_pd3dDevice || !m_pWorkBuffer) return S_OK;
    for (int i = 0; i < 2; ++i) {
        hr = m_pWorkBuffer[i].InitDeviceObjects(m_pd3dDevice);
        if (FAILED(hr)) return hr;
    }
    // System memory is not lost in a device reset, so this surface lives from Init to Delete
    // rather than from Restore to Invalidate. GetRenderTargetData needs it to match the buffer's
    // size and format.
    if (!m_pReadSurface) {
        const CRenderTex& buffer = m_pWorkBuffer[0];
        hr = m_pd3dDevice->CreateOffscreenPlainSurface(buffer.GetWidth(), buffer.GetHeight(), buffer.GetFormat(),
                                                       D3DPOOL_SYSTEMMEM, &m_pReadSurface, nullptr);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CTexIntensity::DeleteDeviceObjects() {
    if (m_pWorkBuffer)
        for (int i = 0; i < 2; ++i) m_pWorkBuffer[i].DeleteDeviceObjects();
    SafeRelease(m_pReadSurface);
    return ID3DResourceManage::DeleteDeviceObjects();
}

HRESULT CTexIntensity::RestoreDeviceObjects() {
    if (!m_pd3dDevice) return E_FAIL;
    if (!m_pWorkBuffer) return S_OK;
    for (int i = 0; i < 2; ++i) {
        HRESULT hr = m_pWorkBuffer[i].RestoreDeviceObjects();
        if (FAILED(hr)) return hr;
    }
    return ID3DResourceManage::RestoreDeviceObjects();
}

HRESULT CTexIntensity::InvalidateDeviceObjects() {
    if (m_pWorkBuffer)
        for (int i = 0; i < 2; ++i) m_pWorkBuffer[i].InvalidateDeviceObjects();
    return S_OK;
}

HRESULT CTexIntensity::Create() {
    IDirect3DDevice9* pd3dDevice = m_pd3dDevice;
    ReleaseAll();
    m_pWorkBuffer = new (std::nothrow) CRenderTex[2];
    if (!m_pWorkBuffer) return E_OUTOFMEMORY;
    for (int i = 0; i < 2; ++i) {
        char szName[64];
        std::snprintf(szName, sizeof szName, "CRenderTex CTexIntensity::m_pWorkBuffer[%d]", i);
        m_pWorkBuffer[i].SetName(szName);
        // The buffer holds no device yet: this stores the description only, and Rebuild below
        // allocates.
        HRESULT hr = m_pWorkBuffer[i].Create(SIZE, SIZE, D3DFMT_A8R8G8B8, RENDERTEX_POW2);
        if (FAILED(hr)) return hr;
        hr = m_pWorkBuffer[i].InitDeviceObjects(pd3dDevice);
        if (FAILED(hr)) return hr;
    }
    return Rebuild(pd3dDevice);
}

HRESULT CTexIntensity::Measure(const CRenderTex* pSource, float fScale, int nPair) {
    if (!m_pd3dDevice) return E_FAIL;
    if (!pSource || !m_pWorkBuffer) return E_FAIL;
    CTexUtil* pTexUtil = CTexUtil::GetInstance();
    CTexUtil::ReleaseInstance();
    if (!pTexUtil) return E_FAIL;
    pTexUtil->SetPassState(1, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
    m_pd3dDevice->SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE);

    // Bilinear samples at +-1 (and +-3) texels each average 2 x 2 texels: 4 samples cover a
    // 4 x 4 block, 16 an 8 x 8 block around the point of the destination pixel.
    const float Ws = float(pSource->GetTexWidth()), Hs = float(pSource->GetTexHeight());
    UINT n = 16;
    if (pTexUtil->HasMadTaps(16, nPair)) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                g_avMeasureOffset[i * 4 + j] = D3DXVECTOR4(float(2 * j - 3) / Ws, float(2 * i - 3) / Hs, 0, 0);
    } else {
        n = 4;
        // Bit 0 of k picks the side, bit 1 the row: k = 1 gives (+1, -1) texels.
        for (int k = 0; k < 4; ++k)
            g_avMeasureOffset[k] = D3DXVECTOR4((k & 1 ? 1.0f : -1.0f) / Ws, (k & 2 ? 1.0f : -1.0f) / Hs, 0, 0);
    }
    // The weights add up to fScale: 16 taps at scale 1 get 0.0625 each. Alpha gets weight 0.
    const float w = fScale / float(n);
    for (UINT k = 0; k < n; ++k) g_avMeasureWeight[k] = D3DXVECTOR4(w, w, w, 0.0f);

    const CRenderTex& dest = m_pWorkBuffer[1 - m_nCurrent];
    HRESULT hr = m_pd3dDevice->SetRenderTarget(0, dest.GetSurface());
    if (FAILED(hr)) return hr;
    return pTexUtil->MadTaps(TexQuad(dest, *pSource), n, g_avMeasureOffset, g_avMeasureWeight, pSource->GetTexture(),
                             nPair, D3DXFX_DONOTSAVESTATE);
}

HRESULT CTexIntensity::ReadBack(float fWidthFactor) {
    if (!m_pd3dDevice) return E_FAIL;
    if (!m_pWorkBuffer || !m_pReadSurface) return E_FAIL;
    HRESULT hr = m_pd3dDevice->GetRenderTargetData(m_pWorkBuffer[m_nCurrent].GetSurface(), m_pReadSurface);
    if (FAILED(hr)) return hr;
    D3DLOCKED_RECT locked{};
    // With D3DLOCK_DONOTWAIT a busy surface is reported instead of blocking, so this loop polls
    // until the copy is done; another error ends it and is returned.
    do {
        hr = m_pReadSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY | D3DLOCK_DONOTWAIT);
    } while (hr == D3DERR_WASSTILLDRAWING);
    if (FAILED(hr)) return hr;
    m_vCenterAverage = CenterAverage(static_cast<const BYTE*>(locked.pBits), locked.Pitch, m_pWorkBuffer[0].GetWidth(),
                                     m_pWorkBuffer[0].GetHeight(), fWidthFactor);
    m_pReadSurface->UnlockRect();
    m_fCenterLuminance = Luminance(m_vCenterAverage);
    // The buffer just read becomes the next Measure's destination. A failed read returns earlier
    // and leaves the roles as they were.
    m_nCurrent = (m_nCurrent + 1) % 2;
    return S_OK;
}

D3DXVECTOR3 CTexIntensity::CenterAverage(const BYTE* pBits, INT nPitch, UINT nWidth, UINT nHeight, float fWidthFactor) {
    // The centre lies between texels when the size is even: 31.5 for a width of 64.
    const float cx = float(nWidth) * 0.5f - 0.5f, cy = float(nHeight) * 0.5f - 0.5f;
    // With width 64 and factor 0.5 sigma is 16, so a texel 16 away weighs exp(-0.5), about 0.61.
    // The factor must not be 0, as k divides by sigma squared.
    const float fSigma = float(nWidth) * fWidthFactor * 0.5f;
    const float k = 1.0f / (2.0f * fSigma * fSigma);
    float fWeightSum = 0.0f;
    unsigned int anSum[3] = {0, 0, 0};  // red, green, blue
    for (UINT y = 0; y < nHeight; ++y) {
        const BYTE* pRow = pBits + size_t(y) * size_t(nPitch);
        for (UINT x = 0; x < nWidth; ++x) {
            const float dx = cx - float(x), dy = cy - float(y);
            const float g = std::exp2(-(dx * dx + dy * dy) * k * kLog2e);
            fWeightSum += g;
            const BYTE* pTexel = pRow + 4 * x;
            // D3DFMT_A8R8G8B8 lies in memory as blue, green, red, alpha. Each product is cut to a
            // whole number, so the average comes out slightly low.
            anSum[0] += (unsigned int)(float(pTexel[2]) * g);
            anSum[1] += (unsigned int)(float(pTexel[1]) * g);
            anSum[2] += (unsigned int)(float(pTexel[0]) * g);
        }
    }
    // Dividing by 256 keeps the result below 1: full white, 255, gives at most about 0.996.
    const float fDivisor = fWeightSum * 256.0f;
    return D3DXVECTOR3(float(anSum[0]) / fDivisor, float(anSum[1]) / fDivisor, float(anSum[2]) / fDivisor);
}

float CTexIntensity::Luminance(const D3DXVECTOR3& rgb) {
    // The factors add up to about 1, so a grey keeps its value.
    return 0.298912f * rgb.x + 0.586611f * rgb.y + 0.114478f * rgb.z;
}
