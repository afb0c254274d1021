// CRenderGlare: the glare renderer. It turns the bright parts of an HDR frame into bloom, star
// streaks, lens ghosts and an afterimage, and writes the displayed picture.
//
// What it is for: per frame, Render reduces the scene 4 : 1, keeps what exceeds 1.0 after
// exposure (the bright pass), blurs and reduces it into a source chain, and builds from it the
// bloom levels, the ghost image, the star image and the afterimage in its own work textures,
// summed into one glare image; RestoreGlare, the final composite (not a device-lifecycle step),
// then writes scene x exposure + glare + ghosts with a vignette (and the display gamma where the
// target cannot convert to sRGB).
// What it is not: an owner of the glare tables (glare/glare_tables.h) or of the shared texture
// utilities (borrowed for each call); the processor-side pass parameters are computed in
// glare/glare_pass_params.h, glare/star_passes.h and glare/ghost_params.h.
// How it is used:
//   CRenderGlare glare("CMyD3DApplication::m_pRenderGlare"); glare.SetWorkScale(DISPLAY_WORK_SCALE);
//   InitDeviceObjects(device); in RestoreDeviceObjects: Create(W, H, fmtScene, fmtWork);
//   per frame: GLAREOUTPUT glare; Render(scene, exposureScale, glareType, nullptr, frameStep,
//   fov, lens, &glare); the luminance meter reads glare.pReduced; then RestoreGlare(backBuffer,
//   W, H, scene, glare, glareScale, gammaInProgram). Work textures are default-pool: they follow
//   RestoreDeviceObjects/InvalidateDeviceObjects.
//
// Sections: render_glare.cpp (construction, Create, device callbacks), render_glare_sources.cpp
// (Render, the source chain, bloom), render_glare_stars.cpp, render_glare_ghosts.cpp (ghosts,
// trim circle, afterimage), render_glare_compose.cpp (ComposeGlare), render_glare_restore.cpp
// (RestoreGlare).
#pragma once

#include "glare/glare_step_observer.h"
#include "glare/glare_types.h"
#include "glare/restore_glare_shaders.h"
#include "hdr/render_tex_set.h"
#include "platform/d3dx/d3dx9_math.h"

class CTexUtil;

// What one Render wrote, handed on to the luminance meter and the composite. The textures are
// the renderer's own work textures, valid until its next Render.
struct GLAREOUTPUT {
    const CRenderTex* pReduced = nullptr;   // the frame reduced 4 : 1 (the luminance meter's input)
    const CRenderTex* pGlare = nullptr;     // bloom, stars and afterimage summed
    const CRenderTex* pGhost = nullptr;     // the ghost image
    float fExposure = 0.0f;                 // the exposure scale the frame was reduced with
    const GLARETYPE* pGlareType = nullptr;  // null: no glare was made, the composite shows the scene
};

class CRenderGlare : public ID3DResourceManage {
public:
    static constexpr int NUM_SOURCES = 8;
    static constexpr int NUM_STAR_TEXTURES = 12;  // 0 result, 1 and 2 intermediates, 4 + s streak s
    static constexpr int NUM_BLOOM_LEVELS = 4;
    // The work scale the program draws with: glare up to 512 times the threshold.
    static constexpr float DISPLAY_WORK_SCALE = 512.0f;

    explicit CRenderGlare(const char* pszName = nullptr);
    HRESULT FinalCleanup() override;
    ~CRenderGlare() override;
    // The work textures' device objects, the final-composite programs and the trim mask.
    HRESULT InitDeviceObjects(IDirect3DDevice9* pd3dDevice) override;
    HRESULT DeleteDeviceObjects() override;
    // Creates the work textures, clears the source chain and the glare image.
    HRESULT RestoreDeviceObjects() override;
    HRESULT InvalidateDeviceObjects() override;

    // Work textures for a W x H frame; fmtScene 0 means A16B16G16R16F, fmtWork 0 means
    // A16B16G16R16. E_INVALIDARG for a pair of formats whose encodings no pass can combine (a
    // packed scene with other work textures than its own kind, a float scene with 8-bit work).
    HRESULT Create(UINT nWidth, UINT nHeight, D3DFORMAT fmtScene, D3DFORMAT fmtWork);

    // One frame's glare from the scene texture. nGlareType selects g_aGlareType[nGlareType];
    // -1 selects pGlareType, which must fit the renderer (see ResolveGlareType). E_FAIL without
    // a device or for a glare type that cannot be drawn; failures after the bright pass are not
    // reported. pOutput (may be null) receives what the frame wrote, for RestoreGlare.
    HRESULT Render(const CRenderTex* pScene, float fExposure, int nGlareType, const GLARETYPE* pGlareType,
                   float fFrameTime, float fFov, float fLensParam, GLAREOUTPUT* pOutput = nullptr);
    // The displayed picture into pTarget (nWidth x nHeight): the scene at the exposure glare was
    // made with, plus its glare and ghosts scaled by fGlareScale, vignetted; bGammaInProgram
    // applies gamma 1/2.2 in the program and turns the device's sRGB writes off.
    HRESULT RestoreGlare(IDirect3DSurface9* pTarget, int nWidth, int nHeight, const CRenderTex* pScene,
                         const GLAREOUTPUT& glare, float fGlareScale, bool bGammaInProgram);

    // What RestoreGlare writes besides the program's picture (the default): the linear
    // composite without any display transfer (for HDR picture files), and no vignette.
    struct COMPOSITEOPTIONS {
        bool bLinear = false;
        bool bVignette = true;
    };
    void SetCompositeOptions(const COMPOSITEOPTIONS& options) { m_Composite = options; }

    // Value range of the work textures: the bright pass divides by it (initially 4096).
    void SetWorkScale(float fWorkScale) { m_fWorkScale = fWorkScale; }
    float GetWorkScale() const { return m_fWorkScale; }

    // How the bloom levels are blurred: their first passes side by side in one work target
    // (the default; five target changes instead of eight) or each level on its own, as the
    // blur's two passes on the level's own textures. Level 1 is the same to the bit; in the
    // smaller levels, placed further along the row, a few texels in a thousand may differ by
    // one step of the 16-bit work channels (their coordinates round differently there).
    void SetBloomSideBySide(bool bSideBySide) { m_bBloomSideBySide = bSideBySide; }
    // Whether the afterimage and the merge of 2 or 4 star streaks are drawn in the compose draw
    // (the default, where the device has two or three render targets and the work textures are
    // 16-bit unsigned: up to two target changes fewer) or in passes of their own. Afterimage and
    // star image are the same to the bit; the glare image reads them as that draw computes them
    // rounded to 16 bits, which may differ by one step in a few texels.
    void SetJointCompose(bool bJoint) { m_bJointCompose = bJoint; }
    // Whether the streaks of a star merged in the compose draw are drawn side by side in one
    // row (the default where the work textures have border addressing and their requested size:
    // each pass of all streaks covers one wide target, which more of the device's raster
    // threads share) or each into its own textures. Streak 0 is the same to the bit; the
    // others, read at coordinates placed further along the row, may differ by one step of the
    // 16-bit work channels in a few texels in a thousand, the star image merged from them in a
    // few in a hundred.
    void SetStreaksSideBySide(bool bSideBySide) { m_bStreaksSideBySide = bSideBySide; }

    // Told after each step of Render (null, the default: nobody); not owned.
    void SetStepObserver(IGlareStepObserver* pObserver) { m_pStepObserver = pObserver; }

    // Read access: the source chain (0 is the reduced frame) and the other work images.
    CRenderTex* GetSource(int i) const { return i >= 0 && i < NUM_SOURCES ? m_apSrcTex[i] : nullptr; }
    CRenderTex* GetGlareWork() const { return m_pGlareWork; }
    CRenderTex* GetTrimCircle() const { return m_pTrimCircle; }
    CRenderTexSet* GetGhost() const { return m_pGhost; }
    CRenderTexSet* GetStar() const { return m_pStar; }
    CRenderTexSet* GetAfterimage() const { return m_pAfterimage; }
    CRenderTexSet* GetBloom(int nLevel) const;  // 1 .. NUM_BLOOM_LEVELS
    CRenderTex* GetBloomWork() const { return m_pBloomWork; }
    // Where the last bloom put level nLevel's result: texture 0 of its set, or (levels 2 .. 4,
    // drawn side by side for the compose draw) its place in one texture, from column *pX, row 0.
    const CRenderTex* GetBloomResult(int nLevel, UINT* pX) const;
    // Where the last star put streak nStreak's result: texture 4 + nStreak of the star set, or
    // (drawn side by side) its place in the first star row, from column *pX, row 0.
    const CRenderTex* GetStreakResult(int nStreak, UINT* pX) const;
    IDirect3DTexture9* GetTrimMask() const { return m_pTrimMask; }
    int GetSrcEncoding() const { return m_nSrcEnc; }
    int GetGlareEncoding() const { return m_nGlareEnc; }
    DWORD GetSrcAddress() const { return m_dwSrcAddress; }
    DWORD GetGlareAddress() const { return m_dwGlareAddress; }
    int GetAfterimageIndex() const { return m_nAfterimage; }
    float GetBloomSigma() const { return m_fBloomSigma; }
    float GetExposure() const { return m_fExposure; }
    const GLARETYPE* GetGlareType() const { return m_pGlareType; }

protected:
    // The steps of Render, in their order.
    HRESULT PrepareSources(CTexUtil* pTexUtil, const CRenderTex* pScene);
    HRESULT RenderBloom(CTexUtil* pTexUtil);
    HRESULT RenderBloomSideBySide(CTexUtil* pTexUtil, float fGain);
    HRESULT RenderGhosts(CTexUtil* pTexUtil);
    HRESULT RenderStars(CTexUtil* pTexUtil);
    bool CanDrawStreaksSideBySide(const CTexUtil* pTexUtil, int nStreaks) const;
    HRESULT RenderStreaksSideBySide(CTexUtil* pTexUtil, int nStreaks);
    HRESULT RenderAfterimage(CTexUtil* pTexUtil);
    HRESULT ComposeGlare(CTexUtil* pTexUtil);
    // The afterimage drawn by ComposeGlare's draw, into a second render target; and the star
    // streaks merged by it into a third (the count merged there, or 0).
    bool IsAfterimageInCompose(const CTexUtil* pTexUtil) const;
    UINT StarsMergedInCompose(const CTexUtil* pTexUtil) const;
    HRESULT ComposeGlareAndAfterimage(CTexUtil* pTexUtil);
    // This frame's afterimage pass: h x source + q x previous + fade into pDest.
    struct AFTERIMAGEPASS {
        CRenderTex* pDest;
        const CRenderTex* pSource;
        IDirect3DBaseTexture9* apTexture[2];  // the source's, the previous afterimage's
        D3DXVECTOR4 avWeight[2];
        D3DXVECTOR4 vFade;
    };
    AFTERIMAGEPASS PlanAfterimage() const;
    // The inputs of the glare image with their weights, in GLARECOMPOSEINPUT order.
    void PlanCompose(IDirect3DBaseTexture9** ppTexture, D3DXVECTOR4* pWeight) const;
    void NotifyStep(int nStep) {
        if (m_pStepObserver) m_pStepObserver->OnGlareStep(nStep);
    }
    // Redraws the trim circle from the trim mask.
    HRESULT DrawTrimCircle(CTexUtil* pTexUtil);
    // One MadTaps pass of pSource into the whole requested size of pDest, bound with
    // dwTargetFlags (RENDERTEX_BORDER or 0), reading pSource's used part.
    static HRESULT DrawTaps(CTexUtil* pTexUtil, CRenderTex* pDest, DWORD dwTargetFlags, const CRenderTex* pSource,
                            UINT nTaps, const D3DXVECTOR4* pOffsets, const D3DXVECTOR4* pWeights, int nPair);

    // The device-resource children in their callback order (null entries skipped).
    static constexpr int NUM_CHILDREN = NUM_SOURCES + 13;
    void GetChildren(ID3DResourceManage* apChild[NUM_CHILDREN]) const;
    bool HasAllChildren() const;
    void ForwardShaders(HRESULT (CPixelShader::*pfnCallback)());
    // Creates pRow for bloom levels nFirstLevel .. NUM_BLOOM_LEVELS side by side at their
    // allocated sizes, BLOOM_GAP columns apart, as wide as a power-of-two multiple of the first;
    // pX gets their left columns.
    static HRESULT CreateBloomRow(CRenderTex* pRow, int nFirstLevel, UINT* pX, UINT nWidth, UINT nHeight,
                                  D3DFORMAT fmtWork);

    CRenderTex* m_apSrcTex[NUM_SOURCES] = {};
    CRenderTex* m_pSrcResizeWork = nullptr;
    CRenderTexSet* m_pAfterimage = nullptr;
    CRenderTexSet* m_pGhost = nullptr;
    CRenderTexSet* m_pStar = nullptr;
    CRenderTexSet* m_pBloom1 = nullptr;
    CRenderTexSet* m_pBloom2 = nullptr;
    CRenderTexSet* m_pBloom3 = nullptr;
    CRenderTexSet* m_pBloom4 = nullptr;
    // The bloom levels' first passes side by side in one row, level 1 at the left, BLOOM_GAP
    // black columns between them; m_anBloomX holds each level's left column.
    static constexpr UINT BLOOM_GAP = 2;
    CRenderTex* m_pBloomWork = nullptr;
    UINT m_anBloomX[NUM_BLOOM_LEVELS] = {};
    bool m_bBloomSideBySide = true;
    // Where the compose draw reads them, the results of levels 2 .. 4 side by side in one row
    // (so one target change instead of three), m_anBloomLevelX their left columns; level 1, which
    // the ghosts read beyond its edges, keeps its own texture.
    CRenderTex* m_pBloomLevels = nullptr;
    UINT m_anBloomLevelX[NUM_BLOOM_LEVELS - 1] = {};
    bool m_bBloomLevelsPlaced = false;  // the last bloom drew levels 2 .. 4 there
    // Up to four star streaks side by side, streak s from column s x (width + STAR_GAP), in two
    // rows of one texture each: every pass of a streak writes one row reading the other, its
    // last pass row 0. The gaps and what lies right of the last place stay black.
    static constexpr UINT STAR_GAP = 2;
    static constexpr int STAR_ROW_PLACES = 4;
    CRenderTexSet* m_pStarRows = nullptr;
    bool m_bStreaksSideBySide = true;
    bool m_bStreaksPlaced = false;  // the last star drew its streaks there
    bool m_bJointCompose = true;
    IDirect3DTexture9* m_pTrimMask = nullptr;
    CRenderTex* m_pTrimCircle = nullptr;
    bool m_bTrimDirty = true;
    CRenderTex* m_pGlareWork = nullptr;

    int m_nSrcEnc = 0;
    int m_nGlareEnc = 0;
    DWORD m_dwGlareAddress = D3DTADDRESS_CLAMP;
    DWORD m_dwSrcAddress = D3DTADDRESS_CLAMP;
    RG_SHADERSET m_ShaderSet = {};

    float m_fExposure = 0.5f;
    float m_fPrevExposure = 0.5f;
    float m_fWorkScale = 4096.0f;
    const GLARETYPE* m_pGlareType = nullptr;
    float m_fFrameTime = 0.1f;
    float m_fFov = 0.0f;
    float m_fLensParam = 0.0f;
    float m_fWorkRatio = 1.0f;
    int m_nAfterimage = 0;
    float m_fBloomSigma = 0.0f;
    IGlareStepObserver* m_pStepObserver = nullptr;
    COMPOSITEOPTIONS m_Composite;
};
