// CRenderGlare: construction, the work textures of Create, and the device callbacks.
#include "glare/render_glare.h"

#include <cassert>
#include <cstdio>
#include <new>

#include "glare/star_passes.h"
#include "hdr/ghost_trim_mask.h"
#include "hdr/hdr_encoding.h"
#include "hdr/resource_registry.h"

namespace {
// Size and inner radius of the mask that InitDeviceObjects makes. They do not follow the frame
// size, so the mask fits whatever size Create is given.
constexpr UINT kTrimMaskSize = 64;
constexpr float kTrimInnerRadius = 0.5f;

// A side of a reduced work texture: integer division, but never an empty texture.
UINT Reduced(UINT n, int nShift) {
    // A height of 1080 shifted by 4 gives 67, the half row being dropped; 48 shifted by 6 gives 0
    // and becomes 1.
    const UINT r = n >> nShift;
    return r ? r : 1;
}

// False as well when no capabilities are known yet, so the answer counts only once the device is
// registered.
bool HasBorderAddressing() {
    const D3DCAPS9* pCaps = D3DResourceManage::GetCaps();
    return pCaps && (pCaps->TextureAddressCaps & D3DPTADDRESSCAPS_BORDER);
}

// Border addressing needs both a format that is not floating-point and a device that offers it;
// every other case clamps to the edge texel.
DWORD AddressFor(D3DFORMAT fmt) {
    return !IsFloatFormat(fmt) && HasBorderAddressing() ? D3DTADDRESS_BORDER : D3DTADDRESS_CLAMP;
}
}  // namespace

// Allocations that fail leave a null pointer, since a constructor has no result to return;
// HasAllChildren finds them later. No texture has a size yet: that comes with Create.
CRenderGlare::CRenderGlare(const char* pszName) : ID3DResourceManage(pszName) {
    SetDebugName("CRenderGlare", pszName);
    for (int i = 0; i < NUM_SOURCES; ++i) {
        char szName[64];
        std::snprintf(szName, sizeof szName, "CRenderGlare::m_apSrcTex[%d]", i);
        m_apSrcTex[i] = new (std::nothrow) CRenderTex(szName);
    }
    m_pSrcResizeWork = new (std::nothrow) CRenderTex("CRenderGlare::m_pSrcResizeWork");
    m_pAfterimage = new (std::nothrow) CRenderTexSet("CRenderGlare::m_pAfterimage");
    m_pGhost = new (std::nothrow) CRenderTexSet("CRenderGlare::m_pGhost");
    m_pStar = new (std::nothrow) CRenderTexSet("CRenderGlare::m_pStar");
    m_pBloom1 = new (std::nothrow) CRenderTexSet("CRenderGlare::m_pBloom1");
    m_pBloom2 = new (std::nothrow) CRenderTexSet("CRenderGlare::m_pBloom2");
    m_pBloom3 = new (std::nothrow) CRenderTexSet("CRenderGlare::m_pBloom3");
    m_pBloom4 = new (std::nothrow) CRenderTexSet("CRenderGlare::m_pBloom4");
    m_pBloomWork = new (std::nothrow) CRenderTex("CRenderGlare::m_pBloomWork");
    m_pBloomLevels = new (std::nothrow) CRenderTex("CRenderGlare::m_pBloomLevels");
    m_pStarRows = new (std::nothrow) CRenderTexSet("CRenderGlare::m_pStarRows");
    m_pTrimCircle = new (std::nothrow) CRenderTex("CRenderGlare::m_pTrimCircle");
    m_pGlareWork = new (std::nothrow) CRenderTex("CRenderGlare::m_pGlareWork");
    // The entry list is a temporary, filled anew from m_ShaderSet wherever the shaders are built,
    // forwarded, initialised or deleted.
    PixelShaderSetEntry aEntries[RG_SHADER_COUNT];
    RestoreGlareShaderEntries(m_ShaderSet, aEntries);
    BuildPixelShaderSet(aEntries, RG_SHADER_COUNT);
}

CRenderGlare::~CRenderGlare() {
    ReleaseAll();
    ID3DResourceManage* apChild[NUM_CHILDREN];
    GetChildren(apChild);
    // Deletes through the base class, which relies on its virtual destructor; a child that was
    // never allocated is null, and deleting null does nothing.
    for (ID3DResourceManage* pChild : apChild) delete pChild;
    PixelShaderSetEntry aEntries[RG_SHADER_COUNT];
    RestoreGlareShaderEntries(m_ShaderSet, aEntries);
    DeletePixelShaderSet(aEntries, RG_SHADER_COUNT);
}

// The one list of owned textures, used by the destructor, HasAllChildren and each device callback.
// A new child has to be allocated in the constructor, added here and counted in NUM_CHILDREN (the
// sources plus 13 others now), because the callers' arrays have exactly that size. Entries may be
// null. The assert checks the count in debug builds only.
void CRenderGlare::GetChildren(ID3DResourceManage* apChild[NUM_CHILDREN]) const {
    int n = 0;
    for (CRenderTex* pSrc : m_apSrcTex) apChild[n++] = pSrc;
    apChild[n++] = m_pSrcResizeWork;
    apChild[n++] = m_pAfterimage;
    apChild[n++] = m_pBloom1;
    apChild[n++] = m_pBloom2;
    apChild[n++] = m_pBloom3;
    apChild[n++] = m_pBloom4;
    apChild[n++] = m_pBloomWork;
    apChild[n++] = m_pBloomLevels;
    apChild[n++] = m_pGhost;
    apChild[n++] = m_pStar;
    apChild[n++] = m_pStarRows;
    apChild[n++] = m_pTrimCircle;
    apChild[n++] = m_pGlareWork;
    assert(n == NUM_CHILDREN);
}

// Create and RestoreDeviceObjects ask this first and return E_OUTOFMEMORY on false, so past that
// point they use the child pointers unchecked.
bool CRenderGlare::HasAllChildren() const {
    ID3DResourceManage* apChild[NUM_CHILDREN];
    GetChildren(apChild);
    for (ID3DResourceManage* pChild : apChild)
        if (!pChild) return false;
    return true;
}

CRenderTexSet* CRenderGlare::GetBloom(int nLevel) const {
    switch (nLevel) {
        case 1: return m_pBloom1;
        case 2: return m_pBloom2;
        case 3: return m_pBloom3;
        case 4: return m_pBloom4;
        default: return nullptr;
    }
}

const CRenderTex* CRenderGlare::GetBloomResult(int nLevel, UINT* pX) const {
    *pX = 0;
    const CRenderTexSet* pSet = GetBloom(nLevel);
    if (!pSet) return nullptr;
    // Level 1 has no place in the shared row and always comes from its own set. The row starts at
    // level 2, hence the index nLevel - 2: level 3 reads m_anBloomLevelX[1]. Until the levels are
    // placed, each comes from its own set at column 0.
    if (nLevel == 1 || !m_bBloomLevelsPlaced) return pSet->GetTexture(0);
    *pX = m_anBloomLevelX[nLevel - 2];
    return m_pBloomLevels;
}

const CRenderTex* CRenderGlare::GetStreakResult(int nStreak, UINT* pX) const {
    *pX = 0;
    if (nStreak < 0 || nStreak >= MAX_STAR_STREAKS) return nullptr;
    // Streaks beyond the places of the row stay in their own textures even when the others are
    // placed. A placed streak k starts at column k * (texture width + STAR_GAP), the same spacing
    // with which Create sizes the row.
    if (!m_bStreaksPlaced || nStreak >= STAR_ROW_PLACES)
        return m_pStar->GetTexture(UINT(STAR_TEX_FIRST_STREAK + nStreak));
    const CRenderTex* pRow = m_pStarRows->GetTexture(0);
    *pX = UINT(nStreak) * (m_pStar->GetTexture(0)->GetTexWidth() + STAR_GAP);
    return pRow;
}

// Serves the callbacks that take no argument, and drops their results; InitDeviceObjects calls
// InitPixelShaderSet itself because it has a device to pass and a result to check.
void CRenderGlare::ForwardShaders(HRESULT (CPixelShader::*pfnCallback)()) {
    PixelShaderSetEntry aEntries[RG_SHADER_COUNT];
    RestoreGlareShaderEntries(m_ShaderSet, aEntries);
    ForwardPixelShaderSet(aEntries, RG_SHADER_COUNT, pfnCallback);
}

HRESULT CRenderGlare::Create(UINT nWidth, UINT nHeight, D3DFORMAT fmtScene, D3DFORMAT fmtWork) {
    // Read before ReleaseAll, so that Rebuild at the end gets the device held on entry whatever
    // the release does to the member.
    IDirect3DDevice9* pd3dDevice = m_pd3dDevice;
    ReleaseAll();
    if (!HasAllChildren()) return E_OUTOFMEMORY;
    if (fmtScene == D3DFMT_UNKNOWN) fmtScene = D3DFMT_A16B16G16R16F;
    if (fmtWork == D3DFMT_UNKNOWN) fmtWork = D3DFMT_A16B16G16R16;

    // A packed scene goes only with work textures of its own kind (the composite programs decode
    // RGBE8Q work with an RGBE8Q scene, plain work with any other); 16-bit unsigned work holds
    // plain values.
    const int nSrcEnc = GetFormatEncoding(fmtScene);
    const int nGlareEnc = fmtWork == D3DFMT_A8R8G8B8 ? HDR_ENC_RGBE8Q : HDR_ENC_RGB;
    const bool bWorkKnown = fmtWork == D3DFMT_A8R8G8B8 || fmtWork == D3DFMT_A16B16G16R16 || IsFloatFormat(fmtWork);
    // The last test compares two yes/no answers: an RGBE8Q scene with A16B16G16R16 work is
    // refused, and so is A8R8G8B8 work with a scene of any other encoding. The two members are
    // stored only after all tests have passed, but by then the old textures have already been
    // released.
    if (nSrcEnc < 0 || !bWorkKnown || (nSrcEnc == HDR_ENC_RGBE8Q) != (nGlareEnc == HDR_ENC_RGBE8Q)) return E_INVALIDARG;
    m_nSrcEnc = nSrcEnc;
    m_nGlareEnc = nGlareEnc;

    // The second argument is a shift: a 1920 x 1080 frame gives 480 x 270 here and 240 x 135
    // below, then 120 x 67, 60 x 33 and 30 x 16 for shifts 4 to 6.
    const UINT W4 = Reduced(nWidth, 2), H4 = Reduced(nHeight, 2);
    const UINT W8 = Reduced(nWidth, 3), H8 = Reduced(nHeight, 3);
    struct TexSpec {
        CRenderTex* pTex;
        UINT nWidth, nHeight;
        D3DFORMAT fmt;
    };
    // The resize texture and source 0 keep the scene's format, sources 1 to 7 have the work
    // format. RestoreDeviceObjects relies on this split when it takes one address mode from source
    // 0 and the other from source 1.
    const TexSpec aTex[] = {
        {m_pSrcResizeWork, Reduced(nWidth, 1), Reduced(nHeight, 1), fmtScene},
        {m_apSrcTex[0], W4, H4, fmtScene},
        {m_apSrcTex[1], W4, H4, fmtWork},
        {m_apSrcTex[2], W4, H4, fmtWork},
        {m_apSrcTex[3], W8, H8, fmtWork},
        {m_apSrcTex[4], W8, H8, fmtWork},
        {m_apSrcTex[5], Reduced(nWidth, 4), Reduced(nHeight, 4), fmtWork},
        {m_apSrcTex[6], Reduced(nWidth, 5), Reduced(nHeight, 5), fmtWork},
        {m_apSrcTex[7], Reduced(nWidth, 6), Reduced(nHeight, 6), fmtWork},
    };
    for (const TexSpec& t : aTex) {
        const HRESULT hr = t.pTex->Create(t.nWidth, t.nHeight, t.fmt, 0);
        if (FAILED(hr)) return hr;
    }
    struct SetSpec {
        CRenderTexSet* pSet;
        UINT nCount, nWidth, nHeight;
    };
    // Bloom level n is reduced by a shift of 2 + n, which has to match the sizes CreateBloomRow
    // computes. The afterimage needs two textures because the new image is made from the previous
    // one, and Direct3D 9 cannot sample the texture it is drawing to.
    const SetSpec aSet[] = {
        {m_pAfterimage, 2, W4, H4},
        {m_pBloom1, 2, W8, H8},
        {m_pBloom2, 2, Reduced(nWidth, 4), Reduced(nHeight, 4)},
        {m_pBloom3, 2, Reduced(nWidth, 5), Reduced(nHeight, 5)},
        {m_pBloom4, 2, Reduced(nWidth, 6), Reduced(nHeight, 6)},
        {m_pGhost, 2, Reduced(nWidth, 1), Reduced(nHeight, 1)},
        {m_pStar, NUM_STAR_TEXTURES, W4, H4},
    };
    for (const SetSpec& s : aSet) {
        const HRESULT hr = s.pSet->Create(s.nCount, s.nWidth, s.nHeight, fmtWork, D3DFMT_UNKNOWN, 0);
        if (FAILED(hr)) return hr;
    }
    // The bloom levels' intermediates side by side, each at its allocated size, in a row as wide
    // as a power-of-two multiple of the first: then the first level's coordinates in it are
    // its own halved exactly. The results of levels 2 .. 4 likewise in a row of their own.
    HRESULT hr = CreateBloomRow(m_pBloomWork, 1, m_anBloomX, nWidth, nHeight, fmtWork);
    if (FAILED(hr)) return hr;
    hr = CreateBloomRow(m_pBloomLevels, 2, m_anBloomLevelX, nWidth, nHeight, fmtWork);
    if (FAILED(hr)) return hr;
    // The star rows: places of the star textures' allocated size in a row as wide as a power of
    // two. Then a place's coordinates are its own scaled exactly, and the sampler's texel
    // position in the row is the one in the place's own texture plus its column (rounded).
    {
        const D3DCAPS9* pCaps = D3DResourceManage::GetCaps();
        const bool bNonPow2 = pCaps && (pCaps->TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
        UINT w = 0, h = 0;
        CRenderTex::AllocatedSize(W4, H4, false, bNonPow2, &w, &h);
        // The places need one gap fewer than their number, so the last STAR_GAP is taken off.
        // Doubling from 1 finds the smallest power of two that fits: a need of 1000 gives 1024.
        UINT nRowWidth = 1;
        while (nRowWidth < STAR_ROW_PLACES * (w + STAR_GAP) - STAR_GAP) nRowWidth *= 2;
        hr = m_pStarRows->Create(2, nRowWidth, h, fmtWork, D3DFMT_UNKNOWN, 0);
        if (FAILED(hr)) return hr;
    }
    hr = m_pTrimCircle->Create(W4, H4, D3DFMT_A8R8G8B8, 0);
    if (FAILED(hr)) return hr;
    hr = m_pGlareWork->Create(W4, H4, fmtWork, 0);
    if (FAILED(hr)) return hr;
    m_nAfterimage = 0;
    return Rebuild(pd3dDevice);
}

// Lays levels nFirstLevel to NUM_BLOOM_LEVELS side by side and stores the column of each in pX,
// whose entry 0 belongs to nFirstLevel. For allocated widths 120, 60 and 30 with a gap g the
// columns are 0, 120 + g and 180 + 2g; without the last gap the row needs 210 + 2g, and doubling
// 120 gives 240 for g up to 15. nFirstLevel must not exceed NUM_BLOOM_LEVELS, or the doubling
// would start from 0.
HRESULT CRenderGlare::CreateBloomRow(CRenderTex* pRow, int nFirstLevel, UINT* pX, UINT nWidth, UINT nHeight,
                                     D3DFORMAT fmtWork) {
    const D3DCAPS9* pCaps = D3DResourceManage::GetCaps();
    const bool bNonPow2 = pCaps && (pCaps->TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
    UINT nRowWidth = 0, nFirstWidth = 0, nFirstHeight = 0;
    for (int level = nFirstLevel; level <= NUM_BLOOM_LEVELS; ++level) {
        UINT w = 0, h = 0;
        CRenderTex::AllocatedSize(Reduced(nWidth, 2 + level), Reduced(nHeight, 2 + level), false, bNonPow2, &w, &h);
        if (level == nFirstLevel) nFirstWidth = w, nFirstHeight = h;
        pX[level - nFirstLevel] = nRowWidth;
        nRowWidth += w + BLOOM_GAP;
    }
    // The row takes the height of the first level; the later ones are reduced further.
    UINT nRowTexWidth = nFirstWidth;
    while (nRowTexWidth < nRowWidth - BLOOM_GAP) nRowTexWidth *= 2;
    return pRow->Create(nRowTexWidth, nFirstHeight, fmtWork, 0);
}

HRESULT CRenderGlare::FinalCleanup() {
    ID3DResourceManage* apChild[NUM_CHILDREN];
    GetChildren(apChild);
    for (ID3DResourceManage* pChild : apChild)
        if (pChild) pChild->FinalCleanup();
    return ID3DResourceManage::FinalCleanup();
}

HRESULT CRenderGlare::InitDeviceObjects(IDirect3DDevice9* pd3dDevice) {
    HRESULT hr = ID3DResourceManage::InitDeviceObjects(pd3dDevice);
    if (FAILED(hr)) return hr;
    // Success without a device means that nothing was set up: children, shaders and mask are left
    // alone.
    if (!m_pd3dDevice) return S_OK;
    ID3DResourceManage* apChild[NUM_CHILDREN];
    GetChildren(apChild);
    for (ID3DResourceManage* pChild : apChild) {
        if (!pChild) continue;
        hr = pChild->InitDeviceObjects(m_pd3dDevice);
        if (FAILED(hr)) return hr;
    }
    PixelShaderSetEntry aEntries[RG_SHADER_COUNT];
    RestoreGlareShaderEntries(m_ShaderSet, aEntries);
    hr = InitPixelShaderSet(aEntries, RG_SHADER_COUNT, m_pd3dDevice);
    if (FAILED(hr)) return hr;
    // Without the mask the trim circle is drawn from no texture; the ghosts still appear.
    if (!m_pTrimMask) m_pTrimMask = CreateGhostTrimMask(m_pd3dDevice, kTrimMaskSize, kTrimInnerRadius);
    return S_OK;
}

HRESULT CRenderGlare::RestoreDeviceObjects() {
    HRESULT hr = ID3DResourceManage::RestoreDeviceObjects();
    if (FAILED(hr)) return hr;
    // Missing children are only skipped in InitDeviceObjects; here they become an error, as the
    // lines below dereference them.
    if (!HasAllChildren()) return E_OUTOFMEMORY;
    ID3DResourceManage* apChild[NUM_CHILDREN];
    GetChildren(apChild);
    for (ID3DResourceManage* pChild : apChild) {
        if (!pChild) continue;
        hr = pChild->RestoreDeviceObjects();
        if (FAILED(hr)) return hr;
    }
    // The device is registered now, so its addressing capabilities are known.
    m_dwSrcAddress = AddressFor(m_apSrcTex[0]->GetFormat());
    m_dwGlareAddress = AddressFor(m_apSrcTex[1]->GetFormat());
    // New render targets have undefined contents, and a pass that is not needed leaves its images
    // as they were, so they start out black. Textures without a surface are passed over.
    for (CRenderTex* pSrc : m_apSrcTex)
        if (pSrc->GetSurface()) pSrc->ColorFill(0);
    // The trim circle's texture was restored along with the other children, so its picture has to
    // be drawn again.
    m_bTrimDirty = true;
    ForwardShaders(&CPixelShader::RestoreDeviceObjects);
    if (m_pGlareWork->GetSurface()) m_pGlareWork->ColorFill(0);
    // The gaps between the bloom levels are never drawn: black from here on.
    if (m_pBloomWork->GetSurface()) m_pBloomWork->ColorFill(0);
    if (m_pBloomLevels->GetSurface()) m_pBloomLevels->ColorFill(0);
    // The row has just been cleared, so GetBloomResult must go back to each level's own texture
    // until the levels are placed again.
    m_bBloomLevelsPlaced = false;
    for (UINT i = 0; i < m_pStarRows->GetCount(); ++i)
        if (m_pStarRows->GetTexture(i)->GetSurface()) m_pStarRows->GetTexture(i)->ColorFill(0);
    // Likewise for GetStreakResult: the cleared star rows hold no streaks yet.
    m_bStreaksPlaced = false;
    return S_OK;
}

// Children and shaders let go before the base class does, whereas InitDeviceObjects and
// RestoreDeviceObjects begin with the base.
HRESULT CRenderGlare::InvalidateDeviceObjects() {
    ID3DResourceManage* apChild[NUM_CHILDREN];
    GetChildren(apChild);
    for (ID3DResourceManage* pChild : apChild)
        if (pChild) pChild->InvalidateDeviceObjects();
    ForwardShaders(&CPixelShader::InvalidateDeviceObjects);
    return ID3DResourceManage::InvalidateDeviceObjects();
}

HRESULT CRenderGlare::DeleteDeviceObjects() {
    ID3DResourceManage* apChild[NUM_CHILDREN];
    GetChildren(apChild);
    for (ID3DResourceManage* pChild : apChild)
        if (pChild) pChild->DeleteDeviceObjects();
    ForwardShaders(&CPixelShader::DeleteDeviceObjects);
    // Counterpart of the creation in InitDeviceObjects; InvalidateDeviceObjects leaves the mask
    // alone, so it lasts through an invalidate and restore.
    SafeRelease(m_pTrimMask);
    return ID3DResourceManage::DeleteDeviceObjects();
}
