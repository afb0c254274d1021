// CTexIntensity: the luminance meter of the automatic exposure.
//
// What it is for: reducing an HDR frame to a 16 x 16 image of 8-bit colours on the device,
// copying it to system memory one frame later (two work buffers alternate, so the copy never
// waits for the frame being drawn), and forming its centre-weighted average and luminance.
// What it is not: the exposure control; the application turns the luminance into exposure.
// How it is used: Create() in RestoreDeviceObjects; per frame Measure(source, exposure / 16,
// pair) after the glare passes and ReadBack(0.8f) after EndScene; GetCenterLuminance().
#pragma once

#include "hdr/render_tex.h"
#include "platform/d3dx/d3dx9_math.h"

class CTexIntensity : public ID3DResourceManage {
public:
    static constexpr UINT SIZE = 16;

    explicit CTexIntensity(const char* pszName = nullptr);
    // Deletes the work buffers and zeroes the measurement.
    HRESULT FinalCleanup() override;
    ~CTexIntensity() override;
    // The work buffers' device objects and the system-memory read surface.
    HRESULT InitDeviceObjects(IDirect3DDevice9* pd3dDevice) override;
    HRESULT DeleteDeviceObjects() override;
    HRESULT RestoreDeviceObjects() override;
    HRESULT InvalidateDeviceObjects() override;

    // Makes the two 16 x 16 work buffers and rebuilds against the device held before.
    HRESULT Create();
    // Renders the reduced, scaled image of the source into the buffer not read next.
    HRESULT Measure(const CRenderTex* pSource, float fScale, int nPair);
    // Reads the other buffer, updates the average and the luminance, swaps the buffers.
    HRESULT ReadBack(float fWidthFactor);
    float GetCenterLuminance() const { return m_fCenterLuminance; }
    const D3DXVECTOR3& GetCenterAverage() const { return m_vCenterAverage; }
    int GetCurrent() const { return m_nCurrent; }
    CRenderTex* GetWorkBuffer(int i) const { return m_pWorkBuffer ? &m_pWorkBuffer[i & 1] : nullptr; }

    // The centre-weighted average of W x H texels of bytes blue, green, red, alpha: Gaussian
    // weights of width W x f / 2 about the centre; each weighted byte is truncated before it
    // is summed, and the sums are divided by (weight sum x 256).
    static D3DXVECTOR3 CenterAverage(const BYTE* pBits, INT nPitch, UINT nWidth, UINT nHeight, float fWidthFactor);
    // 0.298912 red + 0.586611 green + 0.114478 blue.
    static float Luminance(const D3DXVECTOR3& rgb);

protected:
    int m_nCurrent = 0;
    CRenderTex* m_pWorkBuffer = nullptr;
    IDirect3DSurface9* m_pReadSurface = nullptr;
    D3DXVECTOR3 m_vCenterAverage = {0.0f, 0.0f, 0.0f};
    float m_fCenterLuminance = 0.0f;
};
