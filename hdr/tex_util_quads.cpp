// CTexUtil: the common pass state and the screen quads.
#include "hdr/resource_registry.h"
#include "hdr/tex_util.h"

namespace {
// The field order must match m_pVertexDecl, which DrawQuad binds before drawing.
struct QuadVertex {  // position in clip units, one coordinate set: the effect quads
    float x, y, z;
    float u, v;
};
// The RHW draws bind no vertex format, so the caller must have set one that matches this layout.
struct QuadVertexRHW {  // pre-transformed, one coordinate set
    float x, y, z, rhw;
    float u, v;
};
struct QuadVertexRHW4 {  // pre-transformed, four coordinate sets
    float x, y, z, rhw;
    float uv[4][2];
};
// These sizes are passed as vertex strides, so padding or an added field would shift the vertices
// the device reads.
static_assert(sizeof(QuadVertex) == 20 && sizeof(QuadVertexRHW) == 24 && sizeof(QuadVertexRHW4) == 48, "quad strides");

// Staging for one quad of each kind, and for DrawQuadsRHW (the passes are not reentrant).
QuadVertex g_aQuad[4];
// DrawQuadRHW uses the first four entries of this array, the batch as many as it needs.
QuadVertexRHW g_aQuadRHW[4 * TEXUTIL_MAX_QUADS];
// Indices are 16 bits wide and reach 4 * TEXUTIL_MAX_QUADS - 1, so that limit must not exceed
// 16384.
WORD g_awQuadsIndex[6 * TEXUTIL_MAX_QUADS];
QuadVertexRHW4 g_aQuadRHW4[4];
const WORD g_awQuadIndex[4] = {0, 1, 2, 3};

// Corner k of the strip: 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right.
bool CornerRight(int k) { return k >= 2; }
bool CornerBottom(int k) { return (k & 1) == 0; }
}  // namespace

// Sets the fixed state and the first nTextures stages. TEXUTIL_KEEP leaves the filter or the
// addressing as it is. Shaders, textures and targets remain the caller's business.
HRESULT CTexUtil::SetPassState(UINT nTextures, DWORD dwFilter, DWORD dwAddress) {
    if (!m_pd3dDevice) return E_FAIL;
    IDirect3DDevice9* pDev = m_pd3dDevice;
    pDev->SetRenderState(D3DRS_FOGENABLE, FALSE);
    pDev->SetRenderState(D3DRS_LIGHTING, FALSE);
    pDev->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // Bottom-left, top-left, bottom-right runs clockwise on screen, so the quads survive this
    // culling. Reversing the corner order would make them disappear.
    pDev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    pDev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    pDev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    pDev->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    pDev->SetRenderState(D3DRS_ZENABLE, FALSE);
    pDev->SetRenderState(D3DRS_DEPTHBIAS, 0);
    pDev->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, 0);
    // Falls back to clamping where the caps deny border addressing. If no caps are available, the
    // border mode is kept.
    if (dwAddress == D3DTADDRESS_BORDER) {
        const D3DCAPS9* pCaps = D3DResourceManage::GetCaps();
        if (pCaps && !(pCaps->TextureAddressCaps & D3DPTADDRESSCAPS_BORDER)) dwAddress = D3DTADDRESS_CLAMP;
    }
    for (UINT i = 0; i < nTextures; ++i) {
        // There are only eight coordinate sets, while samplers may go beyond that.
        if (i < 8) pDev->SetTextureStageState(i, D3DTSS_TEXCOORDINDEX, i);
        if (dwFilter != TEXUTIL_KEEP) {
            pDev->SetSamplerState(i, D3DSAMP_MINFILTER, dwFilter);
            pDev->SetSamplerState(i, D3DSAMP_MAGFILTER, dwFilter);
        }
        // Set even with TEXUTIL_KEEP, so that a pass reads a single level of its texture.
        pDev->SetSamplerState(i, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        if (dwAddress != TEXUTIL_KEEP) {
            pDev->SetSamplerState(i, D3DSAMP_ADDRESSU, dwAddress);
            pDev->SetSamplerState(i, D3DSAMP_ADDRESSV, dwAddress);
        }
    }
    return S_OK;
}

// Draws through the current technique, which DrawTechnique selects beforehand. The quad is in
// pixels of a W by H target, and the returned result is that of the draw call.
HRESULT CTexUtil::DrawQuad(const TEXQUAD& quad, DWORD dwFlags) {
    if (!m_pd3dDevice || !m_pEffect) return E_FAIL;
    float W = quad.W, H = quad.H;
    // One zero is enough to replace both sizes with the viewport's, which also avoids dividing by
    // zero when the quad gives no size.
    if (W == 0.0f || H == 0.0f) {
        D3DVIEWPORT9 viewport{};
        m_pd3dDevice->GetViewport(&viewport);
        W = float(viewport.Width);
        H = float(viewport.Height);
    }
    // Half a pixel back, so that texel centres fall on pixel centres; the vertex programs
    // negate Y, so pixel rows count down from the top.
    const float sx = 2.0f / W, sy = 2.0f / H;
    for (int k = 0; k < 4; ++k) {
        const float px = CornerRight(k) ? quad.x + quad.w : quad.x;
        const float py = CornerBottom(k) ? quad.y + quad.h : quad.y;
        // With W = 640, x = 0 becomes -320.5 / 320 = -1.0015625 and x = 640 becomes 0.9984375.
        // Both are 1/640, half a pixel, left of the plain clip edges.
        g_aQuad[k] = {(px - W * 0.5f - 0.5f) * sx, (py - H * 0.5f - 0.5f) * sy, 0.0f,
                      CornerRight(k) ? quad.u1 : quad.u0, CornerBottom(k) ? quad.v1 : quad.v0};
    }
    m_pd3dDevice->SetVertexDeclaration(m_pVertexDecl);
    UINT nPasses = 0;
    m_pEffect->Begin(&nPasses, dwFlags);
    // Only pass 0 is drawn, so a technique has to do its work in that one pass.
    m_pEffect->Pass(0);
    const HRESULT hr = m_pd3dDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, 4, 2, g_awQuadIndex, D3DFMT_INDEX16,
                                                            g_aQuad, sizeof(QuadVertex));
    m_pEffect->End();
    return hr;
}

namespace {
// The strip's four corners of a pre-transformed quad, half a pixel back (texel centres on pixel
// centres).
void QuadCornersRHW(const TEXQUAD& quad, QuadVertexRHW* pCorner) {
    for (int k = 0; k < 4; ++k) {
        pCorner[k] = {(CornerRight(k) ? quad.x + quad.w : quad.x) - 0.5f,
                      (CornerBottom(k) ? quad.y + quad.h : quad.y) - 0.5f,
                      0.5f,
                      1.0f,
                      CornerRight(k) ? quad.u1 : quad.u0,
                      CornerBottom(k) ? quad.v1 : quad.v0};
    }
}
}  // namespace

HRESULT CTexUtil::DrawQuadRHW(const TEXQUAD& quad) {
    if (!m_pd3dDevice) return E_FAIL;
    QuadCornersRHW(quad, g_aQuadRHW);
    return m_pd3dDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, 4, 2, g_awQuadIndex, D3DFMT_INDEX16, g_aQuadRHW,
                                                sizeof(QuadVertexRHW));
}

// Draws up to TEXUTIL_MAX_QUADS quads in one call. A larger n is refused before the staging arrays
// are written.
HRESULT CTexUtil::DrawQuadsRHW(const TEXQUAD* pQuads, UINT n) {
    if (!m_pd3dDevice || n > TEXUTIL_MAX_QUADS) return E_FAIL;
    // Each quad as the strip's two triangles, in the strip's winding.
    static constexpr WORD kCorners[6] = {0, 1, 2, 2, 1, 3};
    for (UINT q = 0; q < n; ++q) {
        QuadCornersRHW(pQuads[q], &g_aQuadRHW[4 * q]);
        // Quad 1 gets the indices 4, 5, 6, 6, 5, 7. A list is used because a single strip would
        // join neighbouring quads.
        for (UINT k = 0; k < 6; ++k) g_awQuadsIndex[6 * q + k] = WORD(4 * q + kCorners[k]);
    }
    // An empty batch succeeds without a draw call.
    return n == 0 ? S_OK
                  : m_pd3dDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4 * n, 2 * n, g_awQuadsIndex,
                                                         D3DFMT_INDEX16, g_aQuadRHW, sizeof(QuadVertexRHW));
}

// Draws one rectangle with four independent coordinate sets. Each avRect entry holds left, top,
// right and bottom as x, y, z and w.
HRESULT CTexUtil::DrawQuadRHW4(float x, float y, float w, float h, const D3DXVECTOR4 avRect[4]) {
    if (!m_pd3dDevice) return E_FAIL;
    for (int k = 0; k < 4; ++k) {
        QuadVertexRHW4& v = g_aQuadRHW4[k];
        v.x = (CornerRight(k) ? x + w : x) - 0.5f;
        v.y = (CornerBottom(k) ? y + h : y) - 0.5f;
        v.z = 0.5f;
        v.rhw = 1.0f;
        for (int set = 0; set < 4; ++set) {
            // For a rect of (0, 0, 0.5, 1), corner 2, the bottom-right, gets u = 0.5 and v = 1.
            v.uv[set][0] = CornerRight(k) ? avRect[set].z : avRect[set].x;
            v.uv[set][1] = CornerBottom(k) ? avRect[set].w : avRect[set].y;
        }
    }
    return m_pd3dDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, 4, 2, g_awQuadIndex, D3DFMT_INDEX16,
                                                g_aQuadRHW4, sizeof(QuadVertexRHW4));
}
