// CBitmapFont: drawing text in batches of pre-transformed quads, and measuring it.
#include <algorithm>
#include <iterator>

#include "appbase/bitmap_font.h"
#include "appbase/font_state_block.h"

namespace {
// The count grows in steps of six, so the first value above 294 is 300, exactly a full buffer of
// 50 glyphs.
constexpr UINT kFlushAfter = CBitmapFont::MAX_VERTICES - 6;  // no room left for another glyph
constexpr int kSpaceGlyph = 0;
}  // namespace

// The rectangle is in texture coordinates: a width of 0.125 in a 512-wide texture is 64 texels, or
// 16 pixels at text scale 4.
float CBitmapFont::GlyphWidth(int nGlyph, float fScaleX) const {
    const float* r = m_afTexCoords[nGlyph];
    return (r[2] - r[0]) * (float)m_dwTexWidth / m_fTextScale * fScaleX;
}

float CBitmapFont::GlyphHeight(int nGlyph, float fScaleY) const {
    const float* r = m_afTexCoords[nGlyph];
    return (r[3] - r[1]) * (float)m_dwTexHeight / m_fTextScale * fScaleY;
}

HRESULT CBitmapFont::FlushBatch(FONTVERTEX** ppVertices, UINT* pnVertices, bool bRelock) {
    // The buffer must be unlocked before the device draws from it. The caller's pointer is cleared
    // as well, so it cannot be written through after the unlock.
    m_pVB->Unlock();
    *ppVertices = nullptr;
    if (*pnVertices > 0) m_pd3dDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, *pnVertices / 3);
    *pnVertices = 0;
    if (!bRelock) return S_OK;
    void* pData = nullptr;
    // Discarding hands out fresh memory, so the next batch can start at vertex 0 again while the
    // device may still be reading the previous one.
    HRESULT hr = m_pVB->Lock(0, 0, &pData, D3DLOCK_DISCARD);
    *ppVertices = static_cast<FONTVERTEX*>(pData);
    // A null pointer counts as a failure even if Lock reported success, which ends the loop in
    // DrawText.
    return FAILED(hr) ? hr : pData ? S_OK : E_FAIL;
}

HRESULT CBitmapFont::DrawText(float x, float y, DWORD dwColor, const char* pszText, DWORD dwFlags, float fScaleX,
                              float fScaleY) {
    if (!m_pd3dDevice || !m_pTexture || !m_pVB || !m_pStateBlockSaved || !m_pStateBlockDrawText) return E_FAIL;
    if (!pszText) return S_OK;

    // The caller's state has to be captured before the text state replaces it; the same block puts
    // it back at the end.
    m_pStateBlockSaved->Capture(m_pd3dDevice);
    m_pStateBlockDrawText->Apply(m_pd3dDevice);
    m_pd3dDevice->SetFVF(FVF);
    m_pd3dDevice->SetVertexShader(nullptr);
    m_pd3dDevice->SetPixelShader(nullptr);
    m_pd3dDevice->SetStreamSource(0, m_pVB, 0, sizeof(FONTVERTEX));
    if (dwFlags & FONT_FILTERED) {
        m_pd3dDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        m_pd3dDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        m_pd3dDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    }

    // The spacing is in texels; the glyph cells overlap by it on screen.
    const float fSpacing = SpacingPixels();
    const float fLineHeight = GlyphHeight(kSpaceGlyph, fScaleY);
    // Starting one spacing to the left cancels the margin inside the first cell, and each new line
    // returns to this same position.
    x -= fSpacing;
    const float fLineStart = x;

    void* pData = nullptr;
    HRESULT hr = m_pVB->Lock(0, 0, &pData, D3DLOCK_DISCARD);
    FONTVERTEX* pVertex = static_cast<FONTVERTEX*>(pData);
    UINT nVertices = 0;
    for (const char* p = pszText; SUCCEEDED(hr) && pVertex && *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        if (c == '\n') {
            x = fLineStart;
            y += fLineHeight;
            continue;
        }
        if (!HasGlyph(c)) continue;
        const int nGlyph = c - FIRST_GLYPH;
        const float w = GlyphWidth(nGlyph, fScaleX), h = GlyphHeight(nGlyph, fScaleY);
        // A space only advances the position and takes no room in the batch.
        if (c != ' ') {
            const float* r = m_afTexCoords[nGlyph];
            // Direct3D 9 has pixel centres at whole coordinates, so the shift by half a pixel
            // lines texels up with pixels and keeps unscaled text from blurring.
            const float x0 = x - 0.5f, y0 = y - 0.5f, x1 = x + w - 0.5f, y1 = y + h - 0.5f;
            // Two triangles share the diagonal from top left to bottom right, both clockwise on
            // screen. An rhw of 1 marks the positions as already in screen space.
            const FONTVERTEX corners[6] = {
                {x0, y1, 0.9f, 1.0f, dwColor, r[0], r[3]}, {x0, y0, 0.9f, 1.0f, dwColor, r[0], r[1]},
                {x1, y1, 0.9f, 1.0f, dwColor, r[2], r[3]}, {x1, y0, 0.9f, 1.0f, dwColor, r[2], r[1]},
                {x1, y1, 0.9f, 1.0f, dwColor, r[2], r[3]}, {x0, y0, 0.9f, 1.0f, dwColor, r[0], r[1]},
            };
            std::copy(std::begin(corners), std::end(corners), pVertex + nVertices);
            nVertices += 6;
            if (nVertices > kFlushAfter) hr = FlushBatch(&pVertex, &nVertices, true);
        }
        // The cell carries the spacing on both sides, so both are taken off: a 20-pixel cell with
        // spacing 2 advances by 16.
        x += w - 2.0f * fSpacing;
    }
    // A non-null pointer means the buffer is still locked, so this call is needed even with no
    // vertices left; after a failed lock there is nothing to unlock.
    if (pVertex) FlushBatch(&pVertex, &nVertices, false);
    // The device holds what is bound; a vertex buffer left in stream 0 would keep this
    // default-pool buffer alive and refuse the next device reset.
    m_pd3dDevice->SetStreamSource(0, nullptr, 0, 0);
    m_pStateBlockSaved->Apply(m_pd3dDevice);
    return hr;
}

HRESULT CBitmapFont::GetTextExtent(const char* pszText, float* pfWidth, float* pfHeight, float fScaleX,
                                   float fScaleY) const {
    if (!m_pTexture || !pfWidth || !pfHeight) return E_FAIL;
    const float fSpacing = SpacingPixels(), fLineHeight = GlyphHeight(kSpaceGlyph, fScaleY);
    // The height starts at one line, so empty or null text still measures one line high, and a
    // trailing line break adds another.
    float fWidest = 0.0f, fLine = 0.0f, fHeight = fLineHeight;
    for (const char* p = pszText ? pszText : ""; *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        if (c == '\n') {
            fLine = 0.0f;
            fHeight += fLineHeight;
        } else if (HasGlyph(c)) {
            // The same advance as in DrawText, so the two must change together; trailing spaces
            // count towards the width.
            fLine += GlyphWidth(c - FIRST_GLYPH, fScaleX) - 2.0f * fSpacing;
            fWidest = std::max(fWidest, fLine);
        }
    }
    *pfWidth = fWidest;
    *pfHeight = fHeight;
    return S_OK;
}
