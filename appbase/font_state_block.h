// CFontStateBlock: the device state the bitmap font changes, as one set of values.
//
// What it is for: drawing text without disturbing the caller. One block is set to the text
// state (SetTextState) and applied before the glyphs are drawn; another captures the caller's
// values of the very same states just before (Capture) and puts them back afterwards (Apply).
// What it is not: a general state block; it holds only the states listed in its source, plus
// texture 0, the vertex format and the pixel shader.
// How it is used: saved.Capture(device); text.Apply(device); draw; saved.Apply(device).
#pragma once

#include "platform/d3d/d3d9.h"

class CFontStateBlock {
public:
    static constexpr int RENDER_STATES = 16, STAGE_STATES = 10, SAMPLER_STATES = 3;

    CFontStateBlock() = default;
    ~CFontStateBlock();
    CFontStateBlock(const CFontStateBlock&) = delete;
    CFontStateBlock& operator=(const CFontStateBlock&) = delete;

    // The glyph texture (referenced while held), alpha-blended text modulated by the vertex
    // colour, alpha test at 8, point sampling; depth test only when bZEnable.
    void SetTextState(IDirect3DTexture9* pTexture, DWORD dwFVF, bool bZEnable);
    // The device's current values of the same states.
    void Capture(IDirect3DDevice9* pDevice);
    void Apply(IDirect3DDevice9* pDevice) const;

private:
    // Both are referenced while the block holds them.
    void Hold(IDirect3DBaseTexture9* pTexture, IDirect3DPixelShader9* pShader);

    DWORD m_adwRender[RENDER_STATES] = {};
    DWORD m_adwStage[STAGE_STATES] = {};
    DWORD m_adwSampler[SAMPLER_STATES] = {};
    IDirect3DBaseTexture9* m_pTexture = nullptr;
    IDirect3DPixelShader9* m_pPixelShader = nullptr;
    DWORD m_dwFVF = 0;
};
