// CSamplePattern: the sub-pixel offsets of the sub-frames averaged into one anti-aliased frame.
//
// What it is for: n offsets arranged so that each row and each column of an n x n grid of
// sub-pixel cells holds exactly one sample (a lattice chosen by a few number-theoretic rules, a
// fixed table for n = 6), and the jittered projection that moves a frustum by such an offset.
// What it is not: device multisampling, or the averaging itself (the render-texture set's
// Combine does that).
// How it is used: pattern.Create(n, true) whenever the sample count changes; sub-frame i then
// projects with JitteredPerspective(fovy, aspect, zn, zf, width, height, pattern.Get(i)) when
// n > 1.
#pragma once

#include "platform/d3d/d3d9_types.h"
#include "platform/d3dx/d3dx9_math.h"

class CSamplePattern {
public:
    CSamplePattern() = default;
    ~CSamplePattern() { Free(); }
    CSamplePattern(const CSamplePattern&) = delete;
    CSamplePattern& operator=(const CSamplePattern&) = delete;

    // Frees the old offsets and builds the pattern for n. With bNormalise the integer grid
    // points k become pixel offsets k/n + 1/(2n) - 0.5. E_FAIL, and an empty pattern, for n = 0
    // and for an n no rule covers.
    HRESULT Create(UINT n, bool bNormalise);
    // Offset number i mod n; (0, 0) while the pattern is empty.
    D3DXVECTOR2 Get(UINT i) const;
    UINT GetCount() const { return m_nSamples; }

private:
    void Free();

    UINT m_nSamples = 0;
    D3DXVECTOR2* m_pvSamples = nullptr;
};

// The frustum of D3DXMatrixPerspectiveFovLH(fovy, aspect, zn, zf) moved by vOffset pixels of a
// nWidth x nHeight target on the near plane.
D3DXMATRIX* JitteredPerspective(D3DXMATRIX* pOut, float fFovY, float fAspect, float fZNear, float fZFar, UINT nWidth,
                                UINT nHeight, const D3DXVECTOR2& vOffset);
