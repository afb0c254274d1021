// CTexUtil: the multiply-add passes of the texture-utility effect.
#include "hdr/tex_util.h"

namespace {
// Staging for the pass constants (the passes are not reentrant).
D3DXVECTOR4 g_avOffsetV[CTexUtil::MAX_VERTEX_TAPS];
// Entry 0 here belongs to tap MAX_VERTEX_TAPS, not tap 0. StageTaps stores these offsets relative
// to tap 0's offset.
D3DXVECTOR4 g_avOffsetP[CTexUtil::MAX_SAMPLES - CTexUtil::MAX_VERTEX_TAPS];
D3DXVECTOR4 g_avWeight[CTexUtil::MAX_SAMPLES];
IDirect3DBaseTexture9* g_apTexture[CTexUtil::MAX_SAMPLES];
// Two taps a vector (xy, zw) and eight taps an output.
D3DXVECTOR4 g_avTargetOffset[CTexUtil::MAX_TARGETS * CTexUtil::MAX_VERTEX_TAPS / 2];
// Target i's tap k has its weight at i * MAX_VERTEX_TAPS + k. Its offset shares a vector with a
// neighbour, at half that index in the array above.
D3DXVECTOR4 g_avTargetWeight[CTexUtil::MAX_TARGETS * CTexUtil::MAX_VERTEX_TAPS];

const D3DXVECTOR4 kZero(0.0f, 0.0f, 0.0f, 0.0f);
const D3DXVECTOR4 kOne(1.0f, 1.0f, 1.0f, 1.0f);

// Guards the last index of the technique tables. The Has... methods test it before they index, so
// a pair out of range gives false and no table entry is read.
bool IsPair(int nPair) { return nPair >= 0 && nPair < HDR_PAIR_COUNT; }

// Null weights mean n times (1, 1, 1, 1).
const D3DXVECTOR4* StageWeights(UINT n, const D3DXVECTOR4* pWeights) {
    // The caller must keep n within MAX_SAMPLES. The staged values last only until the next pass,
    // since StageTaps writes the same array.
    for (UINT i = 0; i < n; ++i) g_avWeight[i] = pWeights ? pWeights[i] : kOne;
    return g_avWeight;
}

// Packs the supported texture counts into consecutive table rows: 6 gives row 3 and 12 gives row
// 7. A count without a row, such as 5, gives -1, which callers must test before indexing. A new
// count needs a case here and a matching row in both MadTextures tables.
int MadTexturesIndex(UINT n) {
    switch (n) {
        case 2: return 0;
        case 3: return 1;
        case 4: return 2;
        case 6: return 3;
        case 8: return 4;
        case 9: return 5;
        case 10: return 6;
        case 12: return 7;
        case 16: return 8;
        default: return -1;
    }
}
}  // namespace

// Answers for exactly m taps; the search for a larger technique is in MadTaps. The test m >= 1
// must come first, because the row is m - 1 and would wrap for zero.
bool CTexUtil::HasMadTaps(UINT m, int nPair) const {
    return m >= 1 && m <= MAX_SAMPLES && IsPair(nPair) && m_ahMadTaps[m - 1][nPair] != nullptr;
}

// Last step of the passes here. Constants and textures must be set before it, because DrawQuad
// begins and ends the effect. A null handle or a refused technique gives E_NOTIMPL and draws
// nothing, though the constants set by the caller stay changed.
HRESULT CTexUtil::DrawTechnique(D3DXHANDLE hTechnique, const TEXQUAD& quad, DWORD dwFlags) {
    if (!hTechnique || FAILED(m_pEffect->SetTechnique(hTechnique))) return E_NOTIMPL;
    return DrawQuad(quad, dwFlags);
}

// Draws with the smallest technique that has at least n taps. If a pair had only 8 and 12 taps, n
// = 9 would draw with m = 12, the last three taps weighted zero. With n = 0 neither array is read.
HRESULT CTexUtil::MadTaps(const TEXQUAD& quad, UINT n, const D3DXVECTOR4* pOffsets, const D3DXVECTOR4* pWeights,
                          IDirect3DBaseTexture9* pTexture, int nPair, DWORD dwFlags) {
    if (!m_pd3dDevice || !m_pEffect) return E_FAIL;
    // Starting at 1 keeps m - 1 a valid row. A bad pair fails each test, so the search runs past
    // MAX_SAMPLES and ends as E_NOTIMPL.
    UINT m = n ? n : 1;
    while (m <= MAX_SAMPLES && !HasMadTaps(m, nPair)) ++m;
    if (m > MAX_SAMPLES) return E_NOTIMPL;

    StageTaps(m, n, pOffsets, pWeights);
    // A null texture keeps whatever the effect already has as texture 0.
    if (pTexture) m_pEffect->SetTexture(m_hTexture0, pTexture);
    return DrawTechnique(m_ahMadTaps[m - 1][nPair], quad, dwFlags);
}

// Uploads m taps, of which the first n come from the caller and the rest are padding. m must lie
// in 1..MAX_SAMPLES. Unlike StageWeights, this accepts no null weights unless n is 0.
void CTexUtil::StageTaps(UINT m, UINT n, const D3DXVECTOR4* pOffsets, const D3DXVECTOR4* pWeights) {
    const UINT nVertex = m < MAX_VERTEX_TAPS ? m : MAX_VERTEX_TAPS;
    for (UINT k = 0; k < nVertex; ++k) g_avOffsetV[k] = k < n ? pOffsets[k] : kZero;
    m_pEffect->SetVectorArray(m_hTexCoordOffsetV8, g_avOffsetV, nVertex);
    if (m > MAX_VERTEX_TAPS) {
        // Samples past the eighth are formed in the pixel program from sample 0's coordinate.
        const D3DXVECTOR4 base = n ? pOffsets[0] : kZero;
        // If tap 0 has x offset 0.25 and tap 8 has 0.75, 0.5 is stored, and adding it to sample
        // 0's coordinate gives 0.75 again. A padding tap stores -0.25, which brings it back to
        // offset zero.
        for (UINT k = MAX_VERTEX_TAPS; k < m; ++k)
            g_avOffsetP[k - MAX_VERTEX_TAPS] = k < n ? pOffsets[k] - base : kZero - base;
        m_pEffect->SetVectorArray(m_hTexCoordOffsetP8, g_avOffsetP, m - MAX_VERTEX_TAPS);
    }
    // The zero weight is what keeps padding taps out of the sum. Leaving those entries unset would
    // let weights of an earlier pass through.
    for (UINT k = 0; k < m; ++k) g_avWeight[k] = k < n ? pWeights[k] : kZero;
    m_pEffect->SetVectorArray(m_hModulate, g_avWeight, m);
}

bool CTexUtil::HasMadTargetTaps(UINT nTargets, UINT n, int nPair) const {
    return nTargets >= 2 && nTargets <= MAX_TARGETS && n >= 1 && n <= MAX_VERTEX_TAPS && IsPair(nPair) &&
           m_ahMadTargets[nTargets - 2][n - 1][nPair] != nullptr;
}

// Both arrays step by MAX_VERTEX_TAPS for each target, whatever n is: with n = 3, target 1's taps
// are entries 8, 9 and 10. ppTextures needs one entry for each target.
HRESULT CTexUtil::MadTargetTaps(const TEXQUAD& quad, UINT nTargets, UINT n, const D3DXVECTOR4* pOffsets,
                                const D3DXVECTOR4* pWeights, IDirect3DBaseTexture9* const* ppTextures, int nPair,
                                DWORD dwFlags) {
    if (!HasMadTargetTaps(nTargets, n, nPair)) return E_NOTIMPL;
    if (!m_pd3dDevice || !m_pEffect) return E_FAIL;
    const UINT nTaps = MAX_VERTEX_TAPS;
    for (UINT i = 0; i < nTargets; ++i) {
        for (UINT k = 0; k < nTaps; ++k) {
            const D3DXVECTOR4 offset = k < n ? pOffsets[i * nTaps + k] : kZero;
            // Target 1, tap 3 is flat index 11, so it goes to vector 5, and as k is odd, to zw.
            // This relies on nTaps being even, so that a target starts on a new vector. The
            // caller's z and w are dropped.
            D3DXVECTOR4& packed = g_avTargetOffset[(i * nTaps + k) / 2];
            (k % 2 ? packed.z : packed.x) = offset.x;
            (k % 2 ? packed.w : packed.y) = offset.y;
            g_avTargetWeight[i * nTaps + k] = k < n ? pWeights[i * nTaps + k] : kZero;
        }
        m_pEffect->SetTexture(m_ahTexture[i], ppTextures[i]);
    }
    // Three targets upload 12 offset vectors and 24 weights, padding included.
    m_pEffect->SetVectorArray(m_hTargetOffset16, g_avTargetOffset, nTargets * nTaps / 2);
    m_pEffect->SetVectorArray(m_hTargetModulate32, g_avTargetWeight, nTargets * nTaps);
    return DrawTechnique(m_ahMadTargets[nTargets - 2][n - 1][nPair], quad, dwFlags);
}

// The two constant handles are part of the answer, since the technique could not be given its
// place and bounds without them.
bool CTexUtil::HasMadPlacedTaps(UINT n, int nPair) const {
    return n >= 1 && n <= MAX_VERTEX_TAPS && IsPair(nPair) && m_ahMadPlacedTaps[n - 1][nPair] != nullptr &&
           m_hTexCoordPlace && m_hPlaceBounds;
}

// Needs a technique for exactly n taps; no larger one is tried. As n is at most MAX_VERTEX_TAPS,
// StageTaps uploads no relative offsets here.
HRESULT CTexUtil::MadPlacedTaps(const TEXQUAD& quad, UINT n, const D3DXVECTOR4* pOffsets, const D3DXVECTOR4* pWeights,
                                IDirect3DBaseTexture9* pTexture, const D3DXVECTOR4& place, const D3DXVECTOR4& bounds,
                                int nPair, DWORD dwFlags) {
    if (!HasMadPlacedTaps(n, nPair)) return E_NOTIMPL;
    if (!m_pd3dDevice || !m_pEffect) return E_FAIL;
    StageTaps(n, n, pOffsets, pWeights);
    m_pEffect->SetVector(m_hTexCoordPlace, &place);
    m_pEffect->SetVector(m_hPlaceBounds, &bounds);
    m_pEffect->SetTexture(m_hTexture0, pTexture);
    return DrawTechnique(m_ahMadPlacedTaps[n - 1][nPair], quad, dwFlags);
}

bool CTexUtil::HasMadTapsAndHalfOffset(int nPair) const {
    return IsPair(nPair) && m_ahMadTapsHalfOffset[nPair] != nullptr && m_hSecondModulate != nullptr;
}

HRESULT CTexUtil::MadTapsAndHalfOffset(const TEXQUAD& quad, const D3DXVECTOR4* pOffsets, const D3DXVECTOR4* pWeights,
                                       IDirect3DBaseTexture9* pTexture, const D3DXVECTOR4& weight,
                                       const D3DXVECTOR4& offset, int nPair, DWORD dwFlags) {
    if (!HasMadTapsAndHalfOffset(nPair)) return E_NOTIMPL;
    if (!m_pd3dDevice || !m_pEffect) return E_FAIL;
    // Equal counts mean no padding, so both arrays must hold the full MAX_SAMPLES entries.
    StageTaps(MAX_SAMPLES, MAX_SAMPLES, pOffsets, pWeights);
    m_pEffect->SetVector(m_hSecondModulate, &weight);
    m_pEffect->SetVector(m_hOffset, &offset);
    m_pEffect->SetTexture(m_hTexture0, pTexture);
    return DrawTechnique(m_ahMadTapsHalfOffset[nPair], quad, dwFlags);
}

// Halving nMerged maps 0, 2 and 4 to rows 0, 1 and 2. Odd counts are refused first, or 3 would
// share row 1 with 2. A placement constant is required only when that placement is asked for.
bool CTexUtil::HasMadT9FromMadOffsetT2(UINT nMerged, bool bPlaced, int nPair, bool bStreaksPlaced) const {
    return (nMerged == 0 || nMerged == 2 || nMerged == 4) && IsPair(nPair) &&
           m_ahMadT9FromOffset[bStreaksPlaced][bPlaced][nMerged / 2][nPair] != nullptr &&
           (!bPlaced || m_hTexCoordPlace3) && (!bStreaksPlaced || m_hTexCoordStreakPlace4);
}

// Whether pPlaces and pStreakPlaces are null selects the technique as well as the uploads.
// ppTextures and pWeights need MAD_T9_FROM_OFFSET_TEXTURES + nMerged entries, pPlaces
// MAD_T9_PLACES, and pStreakPlaces nMerged.
HRESULT CTexUtil::MadT9FromMadOffsetT2(const TEXQUAD& quad, UINT nMerged, const D3DXVECTOR4* pPlaces,
                                       IDirect3DBaseTexture9* const* ppTextures, const D3DXVECTOR4* pWeights,
                                       const D3DXVECTOR4& offset, int nPair, DWORD dwFlags,
                                       const D3DXVECTOR4* pStreakPlaces) {
    const bool bPlaced = pPlaces != nullptr, bStreaksPlaced = pStreakPlaces != nullptr;
    if (!HasMadT9FromMadOffsetT2(nMerged, bPlaced, nPair, bStreaksPlaced)) return E_NOTIMPL;
    if (!m_pd3dDevice || !m_pEffect) return E_FAIL;
    const UINT n = MAD_T9_FROM_OFFSET_TEXTURES + nMerged;
    m_pEffect->SetVectorArray(m_hModulate, pWeights, n);
    m_pEffect->SetVector(m_hOffset, &offset);
    if (bPlaced) m_pEffect->SetVectorArray(m_hTexCoordPlace3, pPlaces, MAD_T9_PLACES);
    if (bStreaksPlaced) m_pEffect->SetVectorArray(m_hTexCoordStreakPlace4, pStreakPlaces, nMerged);
    for (UINT i = 0; i < n; ++i) m_pEffect->SetTexture(m_ahTexture[i], ppTextures[i]);
    return DrawTechnique(m_ahMadT9FromOffset[bStreaksPlaced][bPlaced][nMerged / 2][nPair], quad, dwFlags);
}

bool CTexUtil::HasMadTexturesTwice(UINT n, int nPair) const {
    const int nIndex = MadTexturesIndex(n);
    return nIndex >= 0 && IsPair(nPair) && m_ahMadTexturesTwice[nIndex][nPair] != nullptr;
}

// With bTwice a missing technique is found before anything is set. Without it, DrawTechnique finds
// it after the weights and textures have gone to the effect.
HRESULT CTexUtil::MadTextures(const TEXQUAD& quad, UINT n, IDirect3DBaseTexture9* const* ppTextures,
                              const D3DXVECTOR4* pWeights, int nPair, DWORD dwFlags, bool bTwice) {
    const int nIndex = MadTexturesIndex(n);
    if (nIndex < 0 || !IsPair(nPair) || (bTwice && !HasMadTexturesTwice(n, nPair))) return E_NOTIMPL;
    if (!m_pd3dDevice || !m_pEffect) return E_FAIL;
    m_pEffect->SetVectorArray(m_hModulate, StageWeights(n, pWeights), n);
    for (UINT i = 0; i < n; ++i) m_pEffect->SetTexture(m_ahTexture[i], ppTextures[i]);
    return DrawTechnique((bTwice ? m_ahMadTexturesTwice : m_ahMadTextures)[nIndex][nPair], quad, dwFlags);
}

HRESULT CTexUtil::MadRenderTextures(const TEXQUAD& quad, UINT n, const CRenderTex* pTextures,
                                    const D3DXVECTOR4* pWeights, int nPair, DWORD dwFlags, bool bTwice) {
    // Must precede the loop: it limits n to the listed counts, at most 16, before g_apTexture is
    // filled. The same test in MadTextures would come too late for that.
    if (MadTexturesIndex(n) < 0) return E_NOTIMPL;
    for (UINT i = 0; i < n; ++i) g_apTexture[i] = pTextures[i].GetTexture();
    return MadTextures(quad, n, g_apTexture, pWeights, nPair, dwFlags, bTwice);
}

// Uses the same table row as MadOffset with n = 1, but a null texture here keeps the current one,
// while MadOffset sets whatever ppTextures holds.
HRESULT CTexUtil::MadOffset1(const TEXQUAD& quad, const D3DXVECTOR4& weight, const D3DXVECTOR4& offset,
                             IDirect3DBaseTexture9* pTexture, int nPair, DWORD dwFlags) {
    if (!IsPair(nPair)) return E_NOTIMPL;
    if (!m_pd3dDevice || !m_pEffect) return E_FAIL;
    m_pEffect->SetVectorArray(m_hModulate, &weight, 1);
    m_pEffect->SetVector(m_hOffset, &offset);
    if (pTexture) m_pEffect->SetTexture(m_hTexture0, pTexture);
    return DrawTechnique(m_ahMadOffset[0][nPair], quad, dwFlags);
}

HRESULT CTexUtil::MadOffset(const TEXQUAD& quad, UINT n, IDirect3DBaseTexture9* const* ppTextures,
                            const D3DXVECTOR4* pWeights, const D3DXVECTOR4& offset, int nPair, DWORD dwFlags) {
    if ((n != 1 && n != 2) || !IsPair(nPair)) return E_NOTIMPL;
    if (!m_pd3dDevice || !m_pEffect) return E_FAIL;
    // Null weights become ones here, so the textures then enter at full strength.
    m_pEffect->SetVectorArray(m_hModulate, StageWeights(n, pWeights), n);
    m_pEffect->SetVector(m_hOffset, &offset);
    for (UINT i = 0; i < n; ++i) m_pEffect->SetTexture(m_ahTexture[i], ppTextures[i]);
    return DrawTechnique(m_ahMadOffset[n - 1][nPair], quad, dwFlags);
}
