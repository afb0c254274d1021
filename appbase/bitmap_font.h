// CBitmapFont: screen-space text drawn from one glyph texture.
//
// What it is for: the statistics, information and message lines over the picture. The glyphs
// of the 95 printable characters (32 ... 126) live in one texture with a table of their
// rectangles: either a prepared texture with its glyph table (name + ".tga" and ".ftc"), or
// glyphs of a system font rasterised at start-up at four times the requested height with a full
// mip chain, so that text drawn at the requested size is smooth.
// What it is not: a text layout engine (left-aligned lines, no kerning, printable ASCII only) or
// a resource of the registry; its owner forwards the device callbacks.
// How it is used: CBitmapFont font("Arial", 12, FONT_BOLD); font.InitFromTexture(device,
// "HGPSEKPOP_192_512x512", 4.0f) (falls back to the system font) or font.InitDeviceObjects(device);
// font.RestoreDeviceObjects(); per frame, inside the scene,
// font.DrawText(8, 8, 0xFFFFFFC0, text, FONT_FILTERED); InvalidateDeviceObjects and
// DeleteDeviceObjects as the device goes.
#pragma once

#include "appbase/glyph_table.h"
#include "platform/d3d/d3d9.h"

class CFontStateBlock;

constexpr DWORD FONT_BOLD = 1;
constexpr DWORD FONT_ITALIC = 2;
constexpr DWORD FONT_ZENABLE = 4;
constexpr DWORD FONT_FILTERED = 8;  // DrawText: bilinear filtering (every caller passes it)

class CBitmapFont {
public:
    static constexpr UINT MAX_VERTICES = 300;  // one batch: 50 glyphs
    static constexpr UINT VERTEX_BUFFER_BYTES = 9600;
    static constexpr DWORD FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    static constexpr int FONT_NAME_LENGTH = 80;

    // No device objects yet. Longer names are cut to 79 characters.
    CBitmapFont(const char* pszFontName, DWORD dwHeight, DWORD dwFlags = 0);
    ~CBitmapFont();
    CBitmapFont(const CBitmapFont&) = delete;
    CBitmapFont& operator=(const CBitmapFont&) = delete;

    // The glyph texture from the system font (found by name through fontconfig).
    HRESULT InitDeviceObjects(IDirect3DDevice9* pd3dDevice);
    // The prepared texture pszBaseName + ".tga" (loaded at 512 x 512) and its glyph table
    // pszBaseName + ".ftc", drawn at fTextScale texels per pixel of a 512-wide texture; the
    // system font when either cannot be used.
    HRESULT InitFromTexture(IDirect3DDevice9* pd3dDevice, const char* pszBaseName, float fTextScale);
    // Vertex buffer and state blocks; InvalidateDeviceObjects releases them.
    HRESULT RestoreDeviceObjects();
    HRESULT InvalidateDeviceObjects();
    // Releases the texture and forgets the device.
    HRESULT DeleteDeviceObjects();

    // Text with its top-left corner at (x, y) pixels; '\n' starts a new line; characters outside
    // 32 ... 126 are skipped. The scales stretch every glyph (1 = natural size). E_FAIL without a
    // device or before RestoreDeviceObjects.
    HRESULT DrawText(float x, float y, DWORD dwColor, const char* pszText, DWORD dwFlags = FONT_FILTERED,
                     float fScaleX = 1.0f, float fScaleY = 1.0f);
    // The size in pixels of what DrawText draws: the widest line's advances and the line count
    // times the line height. E_FAIL without a glyph texture.
    HRESULT GetTextExtent(const char* pszText, float* pfWidth, float* pfHeight, float fScaleX = 1.0f,
                          float fScaleY = 1.0f) const;

    float GetTextScale() const { return m_fTextScale; }
    DWORD GetSpacing() const { return m_dwSpacing; }
    DWORD GetTextureWidth() const { return m_dwTexWidth; }
    DWORD GetTextureHeight() const { return m_dwTexHeight; }
    IDirect3DTexture9* GetTexture() const { return m_pTexture; }
    // left, top, right, bottom in texture coordinates; c must have a glyph (HasGlyph).
    const float* GetGlyphRect(unsigned char c) const { return m_afTexCoords[c - FIRST_GLYPH]; }

private:
    struct FONTVERTEX {
        float x, y, z, rhw;
        D3DCOLOR color;
        float u, v;
    };
    static_assert(sizeof(FONTVERTEX) == 28, "the vertex format's stride");

    // Screen pixels of a glyph's cell at the given scales, and the spacing in screen pixels.
    float GlyphWidth(int nGlyph, float fScaleX) const;
    float GlyphHeight(int nGlyph, float fScaleY) const;
    float SpacingPixels() const { return (float)m_dwSpacing / m_fTextScale; }
    HRESULT FillGlyphTexture(const struct GLYPHSHEET& sheet);
    HRESULT FlushBatch(FONTVERTEX** ppVertices, UINT* pnVertices, bool bRelock);

    char m_strFontName[FONT_NAME_LENGTH];
    DWORD m_dwFontHeight;
    DWORD m_dwFontFlags;
    IDirect3DDevice9* m_pd3dDevice = nullptr;
    IDirect3DTexture9* m_pTexture = nullptr;
    IDirect3DVertexBuffer9* m_pVB = nullptr;
    DWORD m_dwTexWidth = 0, m_dwTexHeight = 0;
    float m_fTextScale = 1.0f;
    float m_afTexCoords[GLYPH_COUNT][4] = {};
    DWORD m_dwSpacing = 0;
    CFontStateBlock* m_pStateBlockSaved = nullptr;
    CFontStateBlock* m_pStateBlockDrawText = nullptr;
};
