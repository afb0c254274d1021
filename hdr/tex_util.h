// CTexUtil: the one shared object that draws the renderer's image passes.
//
// What it is for: screen-aligned quads that read textures and write a render target, in two
// paths: effect quads through "TexUtil.fxo" (weighted sums of samples - "Mad" - decoded and
// re-encoded in every encoding pair of hdr/hdr_encoding.h; ghosts), and pre-transformed quads
// drawn with a program of its own shader set TEXSHADERSET. Also the common pass state, the
// Gaussian blur, the iris-shaped depth of field, the lens ghosts with the jitter vectors that
// displace them, and the Fresnel lookup texture.
// What it is not: reentrant (quads, weights and offsets are staged in fixed process-wide
// buffers) or an owner of the textures it draws.
// How it is used: the base layer (CD3DAppDemo) holds the lasting reference (GetInstance in its
// one-time initialisation, ReleaseInstance in its final cleanup), names the effect directory
// (SetEffectDirectory) and forwards the device callbacks. Every other user borrows the pointer for one call:
//   CTexUtil* p = CTexUtil::GetInstance(); CTexUtil::ReleaseInstance();
//   p->SetPassState(1, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP); target->SetRenderTarget(0);
//   p->MadTaps(TexQuad(*target, *source), n, offsets, weights, texture, pair, D3DXFX_DONOTSAVESTATE);
// The quad of a pass (hdr/tex_quad.h) names its target's size, its destination pixels and the
// texture coordinates it reads.
#pragma once

#include <string>

#include "hdr/dof_gather_shaders.h"
#include "hdr/hdr_encoding.h"
#include "hdr/pixel_shader.h"
#include "hdr/render_tex.h"
#include "hdr/resource_manage.h"
#include "hdr/tex_quad.h"
#include "platform/d3dx/d3dx9_effect.h"

// The texture-utility programs (GLSL pixel programs on the pre-transformed quad).
struct TEXSHADERSET {
    CPixelShader* m_pT0cpRGBA;     // texel of stage 0 at coordinate 0
    CPixelShader* m_pT0mulRGBA;    // 4 x texel(stage 0) x c0
    CPixelShader* m_pT0T1madRGBA;  // texel(stage 0) x c0 + texel(stage 1) x c1 + c16, one coordinate
    CPixelShader* m_pDofGather6;   // the depth-of-field gathers (hdr/dof_gather_shaders.h)
    CPixelShader* m_pDofGather7;
    CPixelShader* m_pDofGather8;
    CPixelShader* m_pDofGather8Ring;
    CPixelShader* m_pDofGather6Prefiltered;  // the same reading a pre-filtered mip chain
    CPixelShader* m_pDofGather7Prefiltered;
    CPixelShader* m_pDofGather8Prefiltered;
    CPixelShader* m_pDofGather8RingPrefiltered;
    CPixelShader* m_pDofGather7And8RingPrefiltered;  // both into two targets in one pass
    CPixelShader* m_pDofReduce;                      // one level of that chain
    // levels 2 + k of it in one target, [0] for a half-float chain, [1] for a 32-bit float one
    CPixelShader* m_apDofReduceAtlas[2][DOF_ATLAS_LEVELS_MAX];
};

class CRenderTexSet;

// Leaves a sampler state unchanged in SetPassState.
constexpr DWORD TEXUTIL_KEEP = 0x7fffffff;
// Quads one DrawQuadsRHW draws at most.
constexpr UINT TEXUTIL_MAX_QUADS = 16;

class CTexUtil : public ID3DResourceManage {
public:
    static constexpr UINT MAX_SAMPLES = 16;     // samples of the sample-count family, textures of Mad
    static constexpr UINT MAX_VERTEX_TAPS = 8;  // offsets sent as interpolated coordinates
    static constexpr UINT MAX_TARGETS = 4;      // outputs of MadTargetTaps (render targets 0 .. 3)
    static constexpr UINT JITTER_COUNT = 8;
    static constexpr UINT GHOST_COUNT = 8;  // ghosts drawn by one ghost pass

    static CTexUtil* GetInstance();
    static void ReleaseInstance();

    CTexUtil();
    HRESULT FinalCleanup() override;
    ~CTexUtil() override;
    // The directory InitDeviceObjects loads "TexUtil.fxo" from.
    void SetEffectDirectory(const std::string& dir) { m_strEffectDir = dir; }
    // Loads "TexUtil.fxo" from the effect directory (once per Init/Delete cycle), looks up its
    // handles, makes the quad's vertex declaration and the set's device shaders.
    HRESULT InitDeviceObjects(IDirect3DDevice9* pd3dDevice) override;
    HRESULT DeleteDeviceObjects() override;
    HRESULT RestoreDeviceObjects() override;
    HRESULT InvalidateDeviceObjects() override;

    // ---- pass state and quads (tex_util_quads.cpp) ----
    // Render states every pass shares; filter and address (TEXUTIL_KEEP: unchanged) for stages
    // 0..n-1, border addressing falling back to clamp where the device has none.
    HRESULT SetPassState(UINT nTextures, DWORD dwFilter, DWORD dwAddress);
    // One quad through the current technique, texel centres on pixel centres.
    HRESULT DrawQuad(const TEXQUAD& quad, DWORD dwFlags);
    // Pre-transformed quads; the caller sets the vertex format, textures and pixel shader.
    HRESULT DrawQuadRHW(const TEXQUAD& quad);
    // n (at most TEXUTIL_MAX_QUADS) of them in one draw.
    HRESULT DrawQuadsRHW(const TEXQUAD* pQuads, UINT n);
    // Four coordinate sets, rectangle k = (tu0, tv0, tu1, tv1) in avRect[k].
    HRESULT DrawQuadRHW4(float x, float y, float w, float h, const D3DXVECTOR4 avRect[4]);

    // ---- multiply-add passes (tex_util_mad.cpp) ----
    // Sum over k < n of decode(texture(uv + offsets[k])) x weights[k]; runs the smallest family
    // member with at least n samples (the extra ones weigh 0). E_NOTIMPL without one.
    HRESULT MadTaps(const TEXQUAD& quad, UINT n, const D3DXVECTOR4* pOffsets, const D3DXVECTOR4* pWeights,
                    IDirect3DBaseTexture9* pTexture, int nPair, DWORD dwFlags);
    // Sum over i < n of decode(textures[i](uv)) x weights[i] (null weights: all 1), for n in
    // {2, 3, 4, 6, 8, 9, 10, 12, 16}; E_NOTIMPL, drawing nothing, for other counts. bTwice: the
    // same values into render target 1 too (the caller binds it, of target 0's size and format);
    // E_NOTIMPL where the effect lacks that pass.
    HRESULT MadTextures(const TEXQUAD& quad, UINT n, IDirect3DBaseTexture9* const* ppTextures,
                        const D3DXVECTOR4* pWeights, int nPair, DWORD dwFlags, bool bTwice = false);
    HRESULT MadRenderTextures(const TEXQUAD& quad, UINT n, const CRenderTex* pTextures, const D3DXVECTOR4* pWeights,
                              int nPair, DWORD dwFlags, bool bTwice = false);
    bool HasMadTexturesTwice(UINT n, int nPair) const;
    // decode(texture(uv)) x weight + offset (a null texture keeps the one set before).
    HRESULT MadOffset1(const TEXQUAD& quad, const D3DXVECTOR4& weight, const D3DXVECTOR4& offset,
                       IDirect3DBaseTexture9* pTexture, int nPair, DWORD dwFlags);
    // Sum over i < n of decode(textures[i](uv)) x weights[i] + offset, n = 1 or 2.
    HRESULT MadOffset(const TEXQUAD& quad, UINT n, IDirect3DBaseTexture9* const* ppTextures,
                      const D3DXVECTOR4* pWeights, const D3DXVECTOR4& offset, int nPair, DWORD dwFlags);
    bool HasMadTaps(UINT m, int nPair) const;
    static bool IsMadTexturesCount(UINT n);
    // nTargets (2 .. MAX_TARGETS) MadTaps passes of n (1 .. MAX_VERTEX_TAPS) samples each in one
    // draw, with the same arithmetic: output i, into render target i (the caller binds targets
    // 0 .. nTargets - 1 of one size), sums decode(textures[i](uv + offsets[8i + k])) x
    // weights[8i + k] over k < n. E_NOTIMPL, drawing nothing, where the effect lacks the pass.
    HRESULT MadTargetTaps(const TEXQUAD& quad, UINT nTargets, UINT n, const D3DXVECTOR4* pOffsets,
                          const D3DXVECTOR4* pWeights, IDirect3DBaseTexture9* const* ppTextures, int nPair,
                          DWORD dwFlags);
    bool HasMadTargetTaps(UINT nTargets, UINT n, int nPair) const;
    // MadTaps (n = 1 .. MAX_VERTEX_TAPS) of an image that is a place in a larger texture: the
    // coordinates uv + offsets[k] are the image's own, read at coordinate x place.xy + place.zw;
    // a tap outside bounds (xy the lowest, zw the highest coordinate) adds 0, as the black
    // border around a texture of the image alone would. E_NOTIMPL, drawing nothing, where the
    // effect lacks the pass.
    HRESULT MadPlacedTaps(const TEXQUAD& quad, UINT n, const D3DXVECTOR4* pOffsets, const D3DXVECTOR4* pWeights,
                          IDirect3DBaseTexture9* pTexture, const D3DXVECTOR4& place, const D3DXVECTOR4& bounds,
                          int nPair, DWORD dwFlags);
    bool HasMadPlacedTaps(UINT n, int nPair) const;
    // A 16-sample MadTaps pass into a half-float render target 0 and, in the same draw, MadOffset1
    // of what that target stores (the sum rounded to half floats) x weight + offset into render
    // target 1 (the caller binds both, of one size). The pair's source side is the texture's,
    // its destination side both targets'. E_NOTIMPL, drawing nothing, where the effect lacks it.
    HRESULT MadTapsAndHalfOffset(const TEXQUAD& quad, const D3DXVECTOR4* pOffsets, const D3DXVECTOR4* pWeights,
                                 IDirect3DBaseTexture9* pTexture, const D3DXVECTOR4& weight, const D3DXVECTOR4& offset,
                                 int nPair, DWORD dwFlags);
    bool HasMadTapsAndHalfOffset(int nPair) const;
    // MadOffset of textures[9] and [10] (weights[9], [10], offset) into render target 1, a 16-bit
    // unsigned target, and in the same draw MadTextures of textures[0 .. 8] into render target 0
    // with texture 1's sample replaced by what target 1 stores (the caller binds the targets, of
    // one size; texture 1 itself is not read). With nMerged = 2 or 4 (else 0), also MadTextures
    // of textures[11 .. 10 + nMerged] (weights[11 ..]) into render target 2, 16-bit unsigned,
    // whose stored value replaces texture 0's sample. With places (else null), textures[5 .. 7]
    // are read at uv x place[k].xy + place[k].zw: their images lie in larger textures; with
    // streak places (else null) likewise textures[11 + j] at uv x streakPlace[j].xy + .zw.
    // E_NOTIMPL, drawing nothing, where the effect lacks the technique.
    static constexpr UINT MAD_T9_FROM_OFFSET_TEXTURES = 11;
    static constexpr UINT MAD_T9_MAX_MERGED = 4;
    static constexpr UINT MAD_T9_PLACES = 3;
    HRESULT MadT9FromMadOffsetT2(const TEXQUAD& quad, UINT nMerged, const D3DXVECTOR4* pPlaces,
                                 IDirect3DBaseTexture9* const* ppTextures, const D3DXVECTOR4* pWeights,
                                 const D3DXVECTOR4& offset, int nPair, DWORD dwFlags,
                                 const D3DXVECTOR4* pStreakPlaces = nullptr);
    bool HasMadT9FromMadOffsetT2(UINT nMerged, bool bPlaced, int nPair, bool bStreaksPlaced = false) const;

    // ---- Gaussian blur (tex_util_blur.cpp) ----
    // Horizontal pass into pTemp, vertical pass into pDest, scaled by fGain in all channels and
    // tinted by colour in the second; kernel k(x) = exp(-(x^2 + gamma sigma^2) / (2 sigma^2)).
    HRESULT GaussianBlur(const CRenderTex* pSource, CRenderTex* pTemp, CRenderTex* pDest, float fGain,
                         const D3DXVECTOR3& color, float fSigma, float fGamma, float fDelta, int nPair, bool bSetState);
    // One of those passes into the bound target: quad from pSource with the taps along x
    // (bVertical false) or y, in texels of a side nTexels long, weighted by scale per channel.
    // bFloatTemp: the intermediate is a float texture (point taps).
    HRESULT GaussianBlurPass(const TEXQUAD& quad, const CRenderTex* pSource, UINT nTexels, bool bVertical,
                             const D3DXVECTOR4& scale, float fSigma, float fGamma, float fDelta, int nPair,
                             bool bFloatTemp);

    // ---- lens ghosts (tex_util_ghosts.cpp) ----
    // Eight ghosts into pDest (bound with the border flag): ghost k reads source k mod 4 at
    // centre_k + (t - centre_k) / afScale[k] (a scale of 0 reads far outside), tinted by
    // avColor[k] and weighted by the alpha of pTrim. centre_k is the middle of the first source's
    // used part, moved by fDistortion x afScale[k] x jitter k when fDistortion is not 0.
    HRESULT DrawGhostsTrim(const CRenderTex* const apSource[4], IDirect3DTexture9* pTrim, CRenderTex* pDest,
                           const float afScale[GHOST_COUNT], float fDistortion, const D3DXVECTOR4 avColor[GHOST_COUNT],
                           int nPair, DWORD dwFlags);
    // The same from three sources, without distortion and trim.
    HRESULT DrawGhosts(const CRenderTex* const apSource[3], CRenderTex* pDest, const float afScale[GHOST_COUNT],
                       const D3DXVECTOR4 avColor[GHOST_COUNT], int nPair, DWORD dwFlags);

    // ---- depth of field (tex_util_dof.cpp, kernels in hdr/dof_kernels.h) ----
    // Blurs texture nSource of the set into nDest by each pixel's blur amount (alpha, in units
    // of fBlurScale x the picture height) through iris-shaped gathers turned by fAngle, using
    // nWork1 (and nWork2 for types 3 and 5); negative indices: the set's current texture; an
    // aspect of 0: the textures' own. Type 0 does nothing; 1 and above 5 only set the state.
    // E_FAIL without a device or when the set lacks a texture the type needs; else S_OK. The
    // first gathers read a pre-filtered mip chain of the source that the operation keeps (made
    // on first use and when the source's size or format changes, released with the device's
    // default pool); without it they read the source itself.
    HRESULT DepthOfField(UINT nType, CRenderTexSet* pSet, int nSource, int nDest, int nWork1, int nWork2, float fAspect,
                         float fBlurScale, float fAngle, bool bSetState);
    // For the pass that writes the next DepthOfField's source: level 0 of the chain that type
    // nType makes of it (made now if needed; the caller releases the surface), for that pass to
    // write with the same values in the same draw; null for a type without passes or where the
    // chain cannot be made. Once written, SetDofChainTopWritten(source) saves the next
    // DepthOfField of that source its copy into level 0.
    IDirect3DSurface9* GetDofChainTop(UINT nType, const CRenderTex& source);
    void SetDofChainTopWritten(IDirect3DTexture9* pSource) { m_pDofChainTopOf = pSource; }
    // The chain the last DepthOfField built (null before the first), to look at its levels.
    IDirect3DTexture9* GetDofChain() const { return m_pDofChain; }

    // ---- lookup texture (tex_util_fresnel.cpp) ----
    // A8, managed, floor(log2 width) - 3 levels (at least 1): Fresnel(u, 4v) over the texture.
    static IDirect3DTexture9* CreateFresnelTexture(IDirect3DDevice9* pd3dDevice, UINT nWidth, UINT nHeight,
                                                   float fCosine);

    TEXSHADERSET& GetShaderSet() { return m_ShaderSet; }
    ID3DXEffect* GetEffect() const { return m_pEffect; }
    const D3DXVECTOR4& GetJitter(UINT k) const { return m_avJitter[k % JITTER_COUNT]; }
    // A fixed time for the jitter vectors of instances made from now on, for repeatable runs
    // (the millisecond clock otherwise); a negative value gives the clock back.
    static void SetJitterSeed(long long nSeed) { s_nJitterSeed = nSeed; }

protected:
    void FillJitter();
    void LookUpHandles();
    void ForgetHandles();
    // Binds the technique and the vertex declaration's quad; E_NOTIMPL for a null technique.
    HRESULT DrawTechnique(D3DXHANDLE hTechnique, const TEXQUAD& quad, DWORD dwFlags);
    // MadTaps' offsets and weights for m samples, of which the first n are given (the rest zero).
    void StageTaps(UINT m, UINT n, const D3DXVECTOR4* pOffsets, const D3DXVECTOR4* pWeights);
    // The depth of field's chain fitting the source's allocated size and format with at least
    // nLevels levels: S_OK for the one there was, S_FALSE for a new one.
    HRESULT FitDofChain(IDirect3DTexture9* pSource, UINT nLevels);
    // Level 0 = the source (copied unless bTopWritten: it holds the source already), each further
    // level reduced from the one below (weights bounded by fBound).
    HRESULT BuildDofChain(IDirect3DTexture9* pSource, UINT nLevels, float fBound, bool bTopWritten);
    // Levels 2 .. of the chain (below nLevels, at most DOF_ATLAS_LEVELS_MAX) from level 1 in one
    // pass into the atlas target, in the strips of DofAtlasLayout, then copied strip by strip into
    // the chain; the same texels as level by level.
    // The number of levels made: 0 where the chain's format has no atlas program.
    UINT BuildDofAtlasLevels(UINT nLevels);
    void ReleaseDofChain();
    // The shared part of the two ghost passes: centres, scalers, colours, sources, the quad.
    HRESULT DrawGhostPass(D3DXHANDLE hTechnique, UINT nSources, const CRenderTex* const* apSource, CRenderTex* pDest,
                          const float* afScale, float fDistortion, const D3DXVECTOR4* avColor, DWORD dwFlags);

    TEXSHADERSET m_ShaderSet = {};
    std::string m_strEffectDir;
    ID3DXEffect* m_pEffect = nullptr;
    IDirect3DVertexDeclaration9* m_pVertexDecl = nullptr;
    static constexpr UINT kDofChainLevelLimit = 12;
    IDirect3DTexture9* m_pDofChain = nullptr;
    IDirect3DTexture9* m_pDofAtlas = nullptr;       // levels 2 .. of the chain in strips (DofAtlasLayout)
    IDirect3DTexture9* m_pDofChainTopOf = nullptr;  // the source level 0 of the chain holds, if any
    D3DXVECTOR4 m_avJitter[JITTER_COUNT] = {};
    static inline long long s_nJitterSeed = -1;

    // Parameter handles (null when the effect lacks them).
    D3DXHANDLE m_hTexCoordOffsetV8 = nullptr;
    D3DXHANDLE m_hTexCoordOffsetP8 = nullptr;
    D3DXHANDLE m_hTexCoordCenter8 = nullptr;
    D3DXHANDLE m_hTexCoordScaler8 = nullptr;
    D3DXHANDLE m_hModulate = nullptr;
    D3DXHANDLE m_hOffset = nullptr;
    D3DXHANDLE m_hTexture0 = nullptr;
    D3DXHANDLE m_ahTexture[MAX_SAMPLES] = {};
    D3DXHANDLE m_hTargetOffset16 = nullptr;
    D3DXHANDLE m_hTargetModulate32 = nullptr;
    D3DXHANDLE m_hSecondModulate = nullptr;

    // Technique handles by encoding pair.
    static constexpr int PAIRS = HDR_PAIR_COUNT;
    static constexpr int TEXTURE_COUNTS = 9;
    D3DXHANDLE m_ahMadTaps[MAX_SAMPLES][PAIRS] = {};  // [m - 1]: m samples
    D3DXHANDLE m_ahMadTextures[TEXTURE_COUNTS][PAIRS] = {};
    D3DXHANDLE m_ahMadTexturesTwice[TEXTURE_COUNTS][PAIRS] = {};  // tech_MadT<n>_Twice
    D3DXHANDLE m_ahMadOffset[2][PAIRS] = {};
    D3DXHANDLE m_ahMadTargets[MAX_TARGETS - 1][MAX_VERTEX_TAPS][PAIRS] = {};  // [targets - 2][n - 1]
    D3DXHANDLE m_ahMadTapsHalfOffset[PAIRS] = {};                             // tech_MadT1_S16_HalfOffset
    D3DXHANDLE m_hTexCoordPlace3 = nullptr;
    D3DXHANDLE m_hTexCoordStreakPlace4 = nullptr;
    // tech_MadT9_FromMadOffsetT2[_AndMadT<2 i>][_Placed][_StreaksPlaced]:
    // [streaks placed][placed][i][pair] (streaks placed only for i > 0)
    D3DXHANDLE m_ahMadT9FromOffset[2][2][3][PAIRS] = {};
    D3DXHANDLE m_hTexCoordPlace = nullptr;
    D3DXHANDLE m_hPlaceBounds = nullptr;
    D3DXHANDLE m_ahMadPlacedTaps[MAX_VERTEX_TAPS][PAIRS] = {};  // tech_MadT1_S<m>_Placed: [m - 1]
    D3DXHANDLE m_ahGhostTrim[PAIRS] = {};                       // tech_GlareGhost_PointSymmetryT4_S8_TrimT1_S8
    D3DXHANDLE m_ahGhost[PAIRS] = {};                           // tech_GlareGhost_PointSymmetryT3_S8

private:
    static CTexUtil* s_pInstance;
    static int s_nRefCount;
};
