/*
 * Runs the shared object's life from first reference to last, and carries its resources through
 * device creation, loss, reset and deletion. The constructor builds the pixel programs and the
 * jitter vectors without a device; InitDeviceObjects then adds the effect, its handles, the vertex
 * declaration and the device shaders. InvalidateDeviceObjects and RestoreDeviceObjects bracket a
 * device reset, and DeleteDeviceObjects undoes the device part so that initialisation can run
 * again. Handles are cached by name once per loaded effect and must be dropped with it. The
 * lifecycle steps reach the shader set through one table of entries, so they all handle the same
 * programs in the same order.
 */
#include "hdr/tex_util.h"

#include <cstdio>
#include <new>

#include "hdr/dof_gather_shaders.h"
#include "hdr/pixel_shader_set.h"
#include "hdr/random.h"
#include "hdr/tex_util_shaders.h"
#include "platform/os/os_clock.h"

// The pointer and the count change together: a count of 0 goes with a null pointer, and a new
// object is made only from that state.
CTexUtil* CTexUtil::s_pInstance = nullptr;
int CTexUtil::s_nRefCount = 0;

namespace {
// The technique families and their counts, in the order of the handle tables.
const UINT g_anMadTextureCounts[] = {2, 3, 4, 6, 8, 9, 10, 12, 16};

// The set's members in their building order, with debug names and programs.
constexpr size_t kShaderCount = 13 + 2 * DOF_ATLAS_LEVELS_MAX;
// The entries hold the addresses of the set's own members, so the table must be filled anew for
// the set at hand, and what the set helpers do through it acts on that set. The list has 13 single
// programs and four atlas levels for each of two formats, 13 + 2 x 4 = 21. Should
// DOF_ATLAS_LEVELS_MAX grow without new lines here, the added entries would be zero-initialised
// without a compile error.
void ShaderSetEntries(TEXSHADERSET& set, PixelShaderSetEntry aEntries[kShaderCount]) {
    const PixelShaderSetEntry entries[kShaderCount] = {
        {&set.m_pT0cpRGBA, "CTexUtil::TEXSHADERSET::m_pT0cpRGBA", g_szTexUtilT0cpRGBA},
        {&set.m_pT0mulRGBA, "CTexUtil::TEXSHADERSET::m_pT0mulRGBA", g_szTexUtilT0mulRGBA},
        {&set.m_pT0T1madRGBA, nullptr, g_szTexUtilT0T1madRGBA},
        {&set.m_pDofGather6, nullptr, g_szDofGather6},
        {&set.m_pDofGather7, nullptr, g_szDofGather7},
        {&set.m_pDofGather8, nullptr, g_szDofGather8},
        {&set.m_pDofGather8Ring, nullptr, g_szDofGather8Ring},
        {&set.m_pDofGather6Prefiltered, nullptr, g_szDofGather6Prefiltered},
        {&set.m_pDofGather7Prefiltered, nullptr, g_szDofGather7Prefiltered},
        {&set.m_pDofGather8Prefiltered, nullptr, g_szDofGather8Prefiltered},
        {&set.m_pDofGather8RingPrefiltered, nullptr, g_szDofGather8RingPrefiltered},
        {&set.m_pDofGather7And8RingPrefiltered, nullptr, g_szDofGather7And8RingPrefiltered},
        {&set.m_pDofReduce, nullptr, g_szDofReduce},
        {&set.m_apDofReduceAtlas[0][0], nullptr, g_aszDofReduceAtlas[0][0]},
        {&set.m_apDofReduceAtlas[0][1], nullptr, g_aszDofReduceAtlas[0][1]},
        {&set.m_apDofReduceAtlas[0][2], nullptr, g_aszDofReduceAtlas[0][2]},
        {&set.m_apDofReduceAtlas[0][3], nullptr, g_aszDofReduceAtlas[0][3]},
        {&set.m_apDofReduceAtlas[1][0], nullptr, g_aszDofReduceAtlas[1][0]},
        {&set.m_apDofReduceAtlas[1][1], nullptr, g_aszDofReduceAtlas[1][1]},
        {&set.m_apDofReduceAtlas[1][2], nullptr, g_aszDofReduceAtlas[1][2]},
        {&set.m_apDofReduceAtlas[1][3], nullptr, g_aszDofReduceAtlas[1][3]},
    };
    for (size_t i = 0; i < kShaderCount; ++i) aEntries[i] = entries[i];
}
}  // namespace

// ---- shared instance -----------------------------------------------------------------------

CTexUtil* CTexUtil::GetInstance() {
    // A borrower that calls GetInstance and then ReleaseInstance takes the count from 1 to 2 and
    // back to 1, so its pointer stays valid as long as the lasting reference is held. Without that
    // reference the pair would create the object and delete it at once.
    if (s_nRefCount > 0) {
        ++s_nRefCount;
        return s_pInstance;
    }
    s_pInstance = new (std::nothrow) CTexUtil();
    // The count becomes 1 even when the allocation fails; later calls then return null as well,
    // until releases bring the count back to 0 and the next call tries again.
    s_nRefCount = 1;
    return s_pInstance;
}

void CTexUtil::ReleaseInstance() {
    if (s_nRefCount > 1) {
        --s_nRefCount;
        return;
    }
    // Reached with a count of 1, or of 0 when nothing is held; deleting the null pointer then does
    // nothing, and the count cannot go negative.
    delete s_pInstance;
    s_pInstance = nullptr;
    s_nRefCount = 0;
}

bool CTexUtil::IsMadTexturesCount(UINT n) {
    // A count must match exactly and is not rounded up: 6 is found, while 5 and 7 are not.
    for (UINT count : g_anMadTextureCounts)
        if (count == n) return true;
    return false;
}

// ---- lifecycle -----------------------------------------------------------------------------

CTexUtil::CTexUtil() : ID3DResourceManage(nullptr) {
    SetDebugName("CTexUtil", nullptr);
    PixelShaderSetEntry aEntries[kShaderCount];
    ShaderSetEntries(m_ShaderSet, aEntries);
    // If a program cannot be built, the jitter vectors keep their zero initial value and the
    // object still exists.
    if (SUCCEEDED(BuildPixelShaderSet(aEntries, kShaderCount))) FillJitter();
}

CTexUtil::~CTexUtil() {
    // Release comes first, while the shader objects still exist; they are deleted last, as the
    // constructor made them and device deletion leaves them in place.
    ReleaseAll();
    PixelShaderSetEntry aEntries[kShaderCount];
    ShaderSetEntries(m_ShaderSet, aEntries);
    DeletePixelShaderSet(aEntries, kShaderCount);
}

void CTexUtil::FillJitter() {
    const std::uint32_t t = s_nJitterSeed >= 0 ? (std::uint32_t)s_nJitterSeed : OsGetTickCount();
    // Setting the lowest bit keeps both seeds odd and so never 0, even for t = 0. With t = 1000
    // the seeds are 1001 and 10001, which gives x and y separate sequences. The product wraps at
    // 32 bits without harm, being unsigned.
    CRandom a(t | 1u), b((10u * t) | 1u);
    for (D3DXVECTOR4& v : m_avJitter) {
        const float x = a.RandomSigned(1.0f);
        const float y = b.RandomSigned(1.0f);
        v = D3DXVECTOR4(x, y, 0.0f, 0.0f);
    }
}

HRESULT CTexUtil::FinalCleanup() { return ID3DResourceManage::FinalCleanup(); }

HRESULT CTexUtil::InitDeviceObjects(IDirect3DDevice9* pd3dDevice) {
    HRESULT hr = ID3DResourceManage::InitDeviceObjects(pd3dDevice);
    if (FAILED(hr)) return hr;
    // Without a device there is nothing to make yet; a later call that has one does the work.
    if (!m_pd3dDevice) return S_OK;
    // Effect and declaration are each made only while their pointer is null. A call after a
    // partial failure therefore keeps what already exists and resumes at the missing piece.
    if (!m_pEffect) {
        ID3DXBuffer* pErrors = nullptr;
        const std::string path = m_strEffectDir.empty() ? "TexUtil.fxo" : m_strEffectDir + "/TexUtil.fxo";
        hr = D3DXCreateEffectFromFileA(m_pd3dDevice, path.c_str(), nullptr, nullptr, 0, nullptr, &m_pEffect, &pErrors);
        // The message buffer is released before the result is tested, so the failure return does
        // not leak it; its text is not read.
        SafeRelease(pErrors);
        if (FAILED(hr)) return hr;
        LookUpHandles();
    }
    // Three position floats take 12 bytes, so the two texture coordinates start at byte 12 and a
    // vertex needs 20 bytes. Vertices drawn with this declaration must keep that layout.
    if (!m_pVertexDecl) {
        static const D3DVERTEXELEMENT9 s_aElements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
            D3DDECL_END(),
        };
        hr = m_pd3dDevice->CreateVertexDeclaration(s_aElements, &m_pVertexDecl);
        if (FAILED(hr)) return hr;
    }
    PixelShaderSetEntry aEntries[kShaderCount];
    ShaderSetEntries(m_ShaderSet, aEntries);
    return InitPixelShaderSet(aEntries, kShaderCount, m_pd3dDevice);
}

HRESULT CTexUtil::RestoreDeviceObjects() {
    if (!m_pd3dDevice) return E_FAIL;
    if (m_pEffect) {
        // Counterpart of OnLostDevice in InvalidateDeviceObjects: the effect must recover its own
        // device state before it is used again after a reset.
        HRESULT hr = m_pEffect->OnResetDevice();
        if (FAILED(hr)) return hr;
    }
    PixelShaderSetEntry aEntries[kShaderCount];
    ShaderSetEntries(m_ShaderSet, aEntries);
    HRESULT hr = ForwardPixelShaderSet(aEntries, kShaderCount, &CPixelShader::RestoreDeviceObjects);
    if (FAILED(hr)) return hr;
    return ID3DResourceManage::RestoreDeviceObjects();
}

HRESULT CTexUtil::InvalidateDeviceObjects() {
    if (m_pEffect) {
        // The effect holds references to the textures of the last passes; default-pool ones
        // must be free before the device is reset.
        for (D3DXHANDLE hTexture : m_ahTexture)
            if (hTexture) m_pEffect->SetTexture(hTexture, nullptr);
        m_pEffect->OnLostDevice();
    }
    ReleaseDofChain();
    PixelShaderSetEntry aEntries[kShaderCount];
    ShaderSetEntries(m_ShaderSet, aEntries);
    ForwardPixelShaderSet(aEntries, kShaderCount, &CPixelShader::InvalidateDeviceObjects);
    return S_OK;
}

HRESULT CTexUtil::DeleteDeviceObjects() {
    // The device holds a reference to the declaration set last; unsetting it lets the release
    // below free the declaration.
    if (m_pd3dDevice) m_pd3dDevice->SetVertexDeclaration(nullptr);
    // The handles belong to the effect and mean nothing once it is released, so they are cleared
    // before that.
    ForgetHandles();
    ReleaseDofChain();
    SafeRelease(m_pEffect);
    SafeRelease(m_pVertexDecl);
    PixelShaderSetEntry aEntries[kShaderCount];
    ShaderSetEntries(m_ShaderSet, aEntries);
    ForwardPixelShaderSet(aEntries, kShaderCount, &CPixelShader::DeleteDeviceObjects);
    return ID3DResourceManage::DeleteDeviceObjects();
}

// ---- handles -------------------------------------------------------------------------------

void CTexUtil::LookUpHandles() {
    // A name the effect lacks gives a null handle rather than an error. The techniques below work
    // the same way, and their null handles are what the drawing methods report as E_NOTIMPL.
    m_hTexCoordOffsetV8 = m_pEffect->GetParameterByName(nullptr, "afUV_TexCoordOffsetV8");
    m_hTexCoordOffsetP8 = m_pEffect->GetParameterByName(nullptr, "afUV_TexCoordOffsetP8");
    m_hTexCoordCenter8 = m_pEffect->GetParameterByName(nullptr, "afUV_TexCoordCenter8");
    m_hTexCoordScaler8 = m_pEffect->GetParameterByName(nullptr, "afParam_TexCoordScaler8");
    m_hModulate = m_pEffect->GetParameterByName(nullptr, "afRGBA_Modulate");
    m_hOffset = m_pEffect->GetParameterByName(nullptr, "afRGBA_Offset");
    m_hTexture0 = m_pEffect->GetParameterByName(nullptr, "tex2D_Texture0");
    m_hTargetOffset16 = m_pEffect->GetParameterByName(nullptr, "afUV_TargetOffset16");
    m_hTargetModulate32 = m_pEffect->GetParameterByName(nullptr, "afRGBA_TargetModulate32");
    m_hSecondModulate = m_pEffect->GetParameterByName(nullptr, "afRGBA_SecondModulate");
    m_hTexCoordPlace3 = m_pEffect->GetParameterByName(nullptr, "afUV_TexCoordPlace3");
    m_hTexCoordStreakPlace4 = m_pEffect->GetParameterByName(nullptr, "afUV_TexCoordStreakPlace4");
    m_hTexCoordPlace = m_pEffect->GetParameterByName(nullptr, "afUV_TexCoordPlace");
    m_hPlaceBounds = m_pEffect->GetParameterByName(nullptr, "afUV_PlaceBounds");
    char szName[96];
    for (UINT i = 0; i < MAX_SAMPLES; ++i) {
        std::snprintf(szName, sizeof szName, "%s%d", "tex2D_Texture", int(i));
        m_ahTexture[i] = m_pEffect->GetParameterByName(nullptr, szName);
    }
    for (int p = 0; p < PAIRS; ++p) {
        const char* pszSuffix = GetEncodingPairSuffix(p);
        for (UINT m = 1; m <= MAX_SAMPLES; ++m) {
            std::snprintf(szName, sizeof szName, "%s%d%s", "tech_MadT1_S", int(m), pszSuffix);
            m_ahMadTaps[m - 1][p] = m_pEffect->GetTechniqueByName(szName);
        }
        // Row i of both tables belongs to entry i of g_anMadTextureCounts, so row 4 is the
        // eight-texture technique. TEXTURE_COUNTS must equal the length of that list, and
        // reordering the list reorders the rows.
        for (int i = 0; i < TEXTURE_COUNTS; ++i) {
            std::snprintf(szName, sizeof szName, "tech_MadT%d%s", int(g_anMadTextureCounts[i]), pszSuffix);
            m_ahMadTextures[i][p] = m_pEffect->GetTechniqueByName(szName);
            std::snprintf(szName, sizeof szName, "tech_MadT%d_Twice%s", int(g_anMadTextureCounts[i]), pszSuffix);
            m_ahMadTexturesTwice[i][p] = m_pEffect->GetTechniqueByName(szName);
        }
        for (int i = 0; i < 2; ++i) {
            std::snprintf(szName, sizeof szName, "tech_MadOffsetT%d%s", i + 1, pszSuffix);
            m_ahMadOffset[i][p] = m_pEffect->GetTechniqueByName(szName);
        }
        // Rows start at two targets and one sample: three targets with five samples are stored at
        // [1][4].
        for (UINT t = 2; t <= MAX_TARGETS; ++t)
            for (UINT m = 1; m <= MAX_VERTEX_TAPS; ++m) {
                std::snprintf(szName, sizeof szName, "tech_MadTargets%d_S%d%s", int(t), int(m), pszSuffix);
                m_ahMadTargets[t - 2][m - 1][p] = m_pEffect->GetTechniqueByName(szName);
            }
        std::snprintf(szName, sizeof szName, "tech_MadT1_S16_HalfOffset%s", pszSuffix);
        m_ahMadTapsHalfOffset[p] = m_pEffect->GetTechniqueByName(szName);
        for (int streaks = 0; streaks < 2; ++streaks)
            for (int placed = 0; placed < 2; ++placed)
                for (int i = streaks; i < 3; ++i) {
                    char szMerged[16] = "";
                    // Index i stands for 2 x i merged textures, so 1 gives _AndMadT2, 2 gives
                    // _AndMadT4 and 0 leaves the part out. With everything placed and i = 2 the
                    // name is tech_MadT9_FromMadOffsetT2_AndMadT4_Placed_StreaksPlaced plus the
                    // pair's suffix. Those 56 characters leave 39 for the suffix; a longer one
                    // would be cut off and the lookup would fail.
                    if (i) std::snprintf(szMerged, sizeof szMerged, "_AndMadT%d", 2 * i);
                    std::snprintf(szName, sizeof szName, "tech_MadT9_FromMadOffsetT2%s%s%s%s", szMerged,
                                  placed ? "_Placed" : "", streaks ? "_StreaksPlaced" : "", pszSuffix);
                    m_ahMadT9FromOffset[streaks][placed][i][p] = m_pEffect->GetTechniqueByName(szName);
                }
        for (UINT m = 1; m <= MAX_VERTEX_TAPS; ++m) {
            std::snprintf(szName, sizeof szName, "tech_MadT1_S%d_Placed%s", int(m), pszSuffix);
            m_ahMadPlacedTaps[m - 1][p] = m_pEffect->GetTechniqueByName(szName);
        }
        std::snprintf(szName, sizeof szName, "tech_GlareGhost_PointSymmetryT4_S8_TrimT1_S8%s", pszSuffix);
        m_ahGhostTrim[p] = m_pEffect->GetTechniqueByName(szName);
        std::snprintf(szName, sizeof szName, "tech_GlareGhost_PointSymmetryT3_S8%s", pszSuffix);
        m_ahGhost[p] = m_pEffect->GetTechniqueByName(szName);
    }
}

void CTexUtil::ForgetHandles() {
    // This must clear every handle that LookUpHandles fills. One left out would outlive its effect
    // and still pass the null tests that guard its use.
    m_hTexCoordOffsetV8 = m_hTexCoordOffsetP8 = m_hTexCoordCenter8 = m_hTexCoordScaler8 = nullptr;
    m_hModulate = m_hOffset = m_hTexture0 = m_hTargetOffset16 = m_hTargetModulate32 = m_hSecondModulate = nullptr;
    m_hTexCoordPlace3 = m_hTexCoordStreakPlace4 = m_hTexCoordPlace = m_hPlaceBounds = nullptr;
    for (D3DXHANDLE& h : m_ahTexture) h = nullptr;
    for (auto& row : m_ahMadTaps)
        for (D3DXHANDLE& h : row) h = nullptr;
    for (auto& row : m_ahMadTextures)
        for (D3DXHANDLE& h : row) h = nullptr;
    for (auto& row : m_ahMadTexturesTwice)
        for (D3DXHANDLE& h : row) h = nullptr;
    for (auto& row : m_ahMadOffset)
        for (D3DXHANDLE& h : row) h = nullptr;
    for (auto& table : m_ahMadTargets)
        for (auto& row : table)
            for (D3DXHANDLE& h : row) h = nullptr;
    for (int p = 0; p < PAIRS; ++p) m_ahMadTapsHalfOffset[p] = m_ahGhostTrim[p] = m_ahGhost[p] = nullptr;
    for (auto& tables : m_ahMadT9FromOffset)
        for (auto& table : tables)
            for (auto& row : table)
                for (D3DXHANDLE& h : row) h = nullptr;
    for (auto& row : m_ahMadPlacedTaps)
        for (D3DXHANDLE& h : row) h = nullptr;
}
