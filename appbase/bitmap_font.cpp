// CBitmapFont: construction, the two ways to the glyph texture, and the device lifecycle.
// Drawing and measuring are in bitmap_font_draw.cpp.
#include "appbase/bitmap_font.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "appbase/font_state_block.h"
#include "appbase/glyph_rasterizer.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "platform/os/debug_output.h"

namespace {
constexpr UINT kPreparedSize = 512;  // the prepared texture's size, which its text scale refers to
constexpr int kLogicalPixelsPerInch = 96;

// Texture side for glyphs drawn H texels high.
UINT PlannedTextureSize(DWORD dwHeight) {
    // The height is the enlarged one: a font of height 12 arrives here as 48 and gets a side of
    // 1024.
    if (dwHeight >= 64) return 2048;
    if (dwHeight >= 32) return 1024;
    if (dwHeight >= 16) return 512;
    return 256;
}

// The product is taken in 64 bits so it cannot overflow, and half the divisor rounds to nearest
// for non-negative input: 48 * 96 / 72 gives 64. c must not be zero.
int MulDiv(int a, int b, int c) { return (int)(((long long)a * b + c / 2) / c); }
}  // namespace

CBitmapFont::CBitmapFont(const char* pszFontName, DWORD dwHeight, DWORD dwFlags)
    : m_dwFontHeight(dwHeight), m_dwFontFlags(dwFlags) {
    // A null name becomes an empty one, and snprintf ends the copy with a zero even when it cuts
    // it.
    std::snprintf(m_strFontName, sizeof m_strFontName, "%s", pszFontName ? pszFontName : "");
}

CBitmapFont::~CBitmapFont() {
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
}

HRESULT CBitmapFont::InitFromTexture(IDirect3DDevice9* pd3dDevice, const char* pszBaseName, float fTextScale) {
    if (!pd3dDevice || !pszBaseName) return E_FAIL;
    SafeRelease(m_pTexture);
    // The pointer is kept without a reference of its own, so the device has to outlive its use
    // here, until DeleteDeviceObjects.
    m_pd3dDevice = pd3dDevice;
    m_fTextScale = fTextScale;
    const std::string base = pszBaseName;
    IDirect3DTexture9* pTexture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileExA(pd3dDevice, (base + ".tga").c_str(), kPreparedSize, kPreparedSize, 0, 0,
                                            D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                            nullptr, &pTexture)))
        return InitDeviceObjects(pd3dDevice);
    D3DSURFACE_DESC desc;
    // A texture without its table cannot place a single glyph: the system font serves instead.
    if (FAILED(pTexture->GetLevelDesc(0, &desc)) || FAILED(ReadGlyphTable((base + ".ftc").c_str(), m_afTexCoords))) {
        DebugPrintf("%s.tga: no usable glyph table; drawing the glyphs of \"%s\" instead\n", pszBaseName,
                    m_strFontName);
        // Only the local pointer owns the texture so far, so it is released before the fallback
        // creates its own; that path also fills m_afTexCoords anew when it succeeds.
        pTexture->Release();
        return InitDeviceObjects(pd3dDevice);
    }
    m_pTexture = pTexture;
    m_dwTexWidth = desc.Width;
    m_dwTexHeight = desc.Height;
    // Keeps the size on screen independent of the size the device granted: with fTextScale 4, a
    // width of 512 gives 4 and a width of 256 gives 2, while the glyphs have half as many texels.
    m_fTextScale = (float)m_dwTexWidth * fTextScale / (float)kPreparedSize;
    m_dwSpacing = 0;
    return S_OK;
}

HRESULT CBitmapFont::InitDeviceObjects(IDirect3DDevice9* pd3dDevice) {
    if (!pd3dDevice) return E_FAIL;
    SafeRelease(m_pTexture);
    m_pd3dDevice = pd3dDevice;
    m_fTextScale = 1.0f;
    // The enlargement by 4 is undone by the factor 4 on m_fTextScale at the end; the two must
    // change together.
    const DWORD dwHeight = 4 * m_dwFontHeight;

    UINT nSize = PlannedTextureSize(dwHeight);
    D3DCAPS9 caps{};
    // Until the final multiplication m_fTextScale holds only the shrink factor: a planned side of
    // 1024 on a device limited to 512 gives 0.5.
    if (SUCCEEDED(pd3dDevice->GetDeviceCaps(&caps)) && caps.MaxTextureWidth > 0 && caps.MaxTextureWidth < nSize) {
        // Smaller glyphs on a device that cannot hold the planned texture.
        m_fTextScale = (float)caps.MaxTextureWidth / (float)nSize;
        nSize = caps.MaxTextureWidth;
    }
    // Zero levels asks for the full mip chain, and the managed pool lets the texture survive a
    // device reset.
    HRESULT hr = pd3dDevice->CreateTexture(nSize, nSize, 0, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &m_pTexture, nullptr);
    if (FAILED(hr)) {
        m_pTexture = nullptr;
        return hr;
    }
    m_dwTexWidth = m_dwTexHeight = nSize;

    GLYPHSHEET sheet;
    // Height 12 becomes 48 * 96 / 72 = 64 texels, drawn as 16 pixels at scale 4. With a shrink
    // factor of 0.5 it is 32 texels at scale 2, again 16 pixels.
    const int nPixelHeight = MulDiv((int)dwHeight, (int)(kLogicalPixelsPerInch * m_fTextScale), 72);
    hr = RasterizeGlyphSheet(m_strFontName, nPixelHeight, (m_dwFontFlags & FONT_BOLD) != 0,
                             (m_dwFontFlags & FONT_ITALIC) != 0, nSize, &sheet);
    if (SUCCEEDED(hr)) hr = FillGlyphTexture(sheet);
    if (FAILED(hr)) {
        // Without a texture, DrawText and GetTextExtent return E_FAIL instead of using a
        // half-filled sheet.
        SafeRelease(m_pTexture);
        return E_FAIL;
    }
    std::memcpy(m_afTexCoords, sheet.afTexCoords, sizeof m_afTexCoords);
    m_dwSpacing = sheet.dwSpacing;
    m_fTextScale *= 4.0f;
    // Builds the smaller levels from level 0, so it has to follow FillGlyphTexture, which writes
    // that level alone.
    D3DXFilterTexture(m_pTexture, nullptr, 0, D3DX_DEFAULT);
    return S_OK;
}

// White texels with the top four bits of the coverage as alpha: transparent texels are white
// too, so filtering never darkens the glyph edges.
HRESULT CBitmapFont::FillGlyphTexture(const GLYPHSHEET& sheet) {
    D3DLOCKED_RECT locked;
    HRESULT hr = m_pTexture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    for (UINT y = 0; y < sheet.nSize; ++y) {
        // Rows are found through Pitch because the driver may pad them beyond two bytes per texel.
        WORD* pRow = reinterpret_cast<WORD*>(static_cast<BYTE*>(locked.pBits) + (size_t)y * locked.Pitch);
        const BYTE* pCoverage = sheet.abCoverage.data() + (size_t)y * sheet.nSize;
        // A coverage of 0x9C keeps its upper half, 9, and becomes the texel 0x9FFF.
        for (UINT x = 0; x < sheet.nSize; ++x) pRow[x] = (WORD)(((pCoverage[x] >> 4) << 12) | 0x0FFF);
    }
    return m_pTexture->UnlockRect(0);
}

HRESULT CBitmapFont::RestoreDeviceObjects() {
    if (!m_pd3dDevice) return E_FAIL;
    // Releasing first makes a repeated call harmless: nothing from an earlier call is leaked.
    InvalidateDeviceObjects();
    // A default-pool buffer is lost with the device, so it must be released before a reset and
    // created again afterwards. A full batch takes 300 * 28 = 8400 bytes of it.
    HRESULT hr = m_pd3dDevice->CreateVertexBuffer(VERTEX_BUFFER_BYTES, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                                  D3DPOOL_DEFAULT, &m_pVB, nullptr);
    if (FAILED(hr)) {
        m_pVB = nullptr;
        return hr;
    }
    m_pStateBlockSaved = new (std::nothrow) CFontStateBlock();
    m_pStateBlockDrawText = new (std::nothrow) CFontStateBlock();
    if (!m_pStateBlockSaved || !m_pStateBlockDrawText) {
        InvalidateDeviceObjects();
        return E_OUTOFMEMORY;
    }
    // Both blocks are given the texture of this moment, so an Init call has to come first, and a
    // later change of texture needs another RestoreDeviceObjects.
    m_pStateBlockSaved->SetTextState(m_pTexture, FVF, (m_dwFontFlags & FONT_ZENABLE) != 0);
    m_pStateBlockDrawText->SetTextState(m_pTexture, FVF, (m_dwFontFlags & FONT_ZENABLE) != 0);
    return S_OK;
}

// May be called repeatedly or before anything was created, since the pointers are cleared. The
// glyph texture stays, being in the managed pool.
HRESULT CBitmapFont::InvalidateDeviceObjects() {
    SafeRelease(m_pVB);
    delete m_pStateBlockSaved;
    m_pStateBlockSaved = nullptr;
    delete m_pStateBlockDrawText;
    m_pStateBlockDrawText = nullptr;
    return S_OK;
}

HRESULT CBitmapFont::DeleteDeviceObjects() {
    SafeRelease(m_pTexture);
    m_pd3dDevice = nullptr;
    return S_OK;
}
