// Sections: handles; parameter values; programs (built on first use, cached by source text);
// Begin/Pass/End with the optional state save; reference counting.
#include "platform/d3dx/effect/effect_runtime.h"
#include "platform/d3d/d3d_misuse.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <unordered_map>

#include "platform/d3dx/effect/effect_program.h"
#include "platform/os/debug_output.h"

namespace {

// CPU copy of one parameter. The setters write here without touching the device; SendParameters
// uploads it when a pass is applied or changes are committed.
struct ParamValue {
    std::vector<float> registers;  // 4 floats per register
    IDirect3DBaseTexture9* pTexture = nullptr;
};

// Build result of one pass. A null shader without the failed flag means that the pass names no
// function for that stage. The index lists point into m_desc.params and m_values alike.
struct PassProgram {
    bool built = false;
    bool failed = false;
    IDirect3DVertexShader9* pVertexShader = nullptr;  // owned by the shader cache
    IDirect3DPixelShader9* pPixelShader = nullptr;
    std::vector<size_t> vertexParams, pixelParams, textures;
};

struct SavedSamplerState {
    DWORD stage, type, value;
};

// Plays a parsed effect on the device. Callers set a technique and parameter values, then call
// Begin, BeginPass, EndPass and End around their draws. Parameters, techniques and passes are
// known by their index in m_desc, and m_values and m_programs run parallel to it, so m_desc must
// keep its size and order for the life of the object.
class CEffect final : public ID3DXEffect {
public:
    CEffect(IDirect3DDevice9* pDevice, EffectDesc desc, std::vector<EffectDefine> macros)
        : m_pDevice(pDevice), m_desc(std::move(desc)), m_macros(std::move(macros)) {
        m_pDevice->AddRef();
        m_values.resize(m_desc.params.size());
        for (size_t i = 0; i < m_desc.params.size(); ++i) {
            // Numeric parameters read as zero until they are set.
            m_values[i].registers.assign(4 * m_desc.params[i].registerCount, 0.0f);
            // The key is the address of the name inside m_desc, not of the constructor's argument.
            // The same address is what the Get...ByName methods return as a handle.
            m_paramByHandle[m_desc.params[i].name.c_str()] = i;
            m_paramByName[m_desc.params[i].name] = i;
        }
        m_programs.resize(m_desc.techniques.size());
        for (size_t i = 0; i < m_desc.techniques.size(); ++i) {
            m_programs[i].resize(m_desc.techniques[i].passes.size());
            m_techniqueByHandle[m_desc.techniques[i].name.c_str()] = i;
            m_techniqueByName[m_desc.techniques[i].name] = i;
        }
    }

    // -- IUnknown --

    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override {
        ULONG n = --m_nRefs;
        if (n == 0) delete this;
        return n;
    }

    // -- descriptions and handles --

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override {
        if (!ppDevice) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
        // The caller gets its own reference and has to release it.
        m_pDevice->AddRef();
        *ppDevice = m_pDevice;
        return D3D_OK;
    }

    HRESULT GetDesc(D3DXEFFECT_DESC* pDesc) override {
        if (!pDesc) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
        *pDesc = {"Glimmerfall effect runtime", (UINT)m_desc.params.size(), (UINT)m_desc.techniques.size(), 0};
        return D3D_OK;
    }

    HRESULT GetTechniqueDesc(D3DXHANDLE hTechnique, D3DXTECHNIQUE_DESC* pDesc) override {
        if (!pDesc) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
        int t = FindTechnique(hTechnique);
        if (t < 0) return NoTechnique(hTechnique);
        *pDesc = {m_desc.techniques[t].name.c_str(), (UINT)m_desc.techniques[t].passes.size(), 0};
        return D3D_OK;
    }

    D3DXHANDLE GetParameterByName(D3DXHANDLE hParent, const char* pName) override {
        // Parameters have no children here, so a lookup below a parent finds nothing.
        if (hParent || !pName) return nullptr;
        auto it = m_paramByName.find(pName);
        return it == m_paramByName.end() ? nullptr : m_desc.params[it->second].name.c_str();
    }

    D3DXHANDLE GetTechniqueByName(const char* pName) override {
        if (!pName) return nullptr;
        auto it = m_techniqueByName.find(pName);
        return it == m_techniqueByName.end() ? nullptr : m_desc.techniques[it->second].name.c_str();
    }

    D3DXHANDLE GetTechnique(UINT Index) override {
        return Index < m_desc.techniques.size() ? m_desc.techniques[Index].name.c_str() : nullptr;
    }

    HRESULT SetTechnique(D3DXHANDLE hTechnique) override {
        int t = FindTechnique(hTechnique);
        if (t < 0) return NoTechnique(hTechnique);
        m_nTechnique = t;
        return D3D_OK;
    }

    // With no technique set, -1 becomes 4294967295 as UINT, which GetTechnique finds out of range
    // and answers with null.
    D3DXHANDLE GetCurrentTechnique() override { return GetTechnique((UINT)m_nTechnique); }

    // -- parameter values --

    HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override {
        if (!pMatrix) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
        ParamValue* value = FindValue(hParameter, Kind::Matrix);
        if (!value) return NoParameter(hParameter, "matrix");
        // Row i of the matrix fills register i, as MatrixValue expects. With a first register of
        // 8, m[3][0] is float 12 of the copy and arrives in register 11 as x. A Float4x3 stores
        // the fourth column as well; its shader code does not read it.
        std::memcpy(value->registers.data(), &pMatrix->m[0][0], 16 * sizeof(float));
        return D3D_OK;
    }

    HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) override {
        return pVector ? SetVectorArray(hParameter, pVector, 1) : Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    }

    HRESULT SetVectorArray(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector, UINT Count) override {
        if (!pVector) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
        ParamValue* value = FindValue(hParameter, Kind::Vector);
        if (!value) return NoParameter(hParameter, "vector");
        // There are 4 floats per register, so an array of 12 elements has 48 floats and takes up
        // to 12 vectors. A smaller Count leaves the remaining elements as they were.
        if (Count > value->registers.size() / 4)
            return Misuse(MisuseCode::EffectArrayLength, "%u vectors into \"%s\" of %zu", Count, hParameter,
                          value->registers.size() / 4);
        std::memcpy(value->registers.data(), pVector, Count * sizeof(D3DXVECTOR4));
        return D3D_OK;
    }

    HRESULT SetFloat(D3DXHANDLE hParameter, FLOAT f) override { return SetScalar(hParameter, f); }
    // Integers travel as floats and are turned back by int() in the shader. Beyond 2^24 not every
    // integer survives: 16777217 arrives as 16777216.
    HRESULT SetInt(D3DXHANDLE hParameter, INT n) override { return SetScalar(hParameter, (float)n); }
    HRESULT SetBool(D3DXHANDLE hParameter, BOOL b) override { return SetScalar(hParameter, b ? 1.0f : 0.0f); }

    HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) override {
        int p = FindParam(hParameter);
        if (p < 0 || !IsTextureParam(m_desc.params[p].type)) return NoParameter(hParameter, "texture");
        if (pTexture) {
            // Both cube kinds, TextureCube and TextureCubeFaces, take a cube texture; they differ
            // in how the shader samples it.
            const D3DRESOURCETYPE want = m_desc.params[p].type == EffectParamType::Texture2D ? D3DRTYPE_TEXTURE
                                                                                             : D3DRTYPE_CUBETEXTURE;
            if (pTexture->GetType() != want)
                return Misuse(MisuseCode::EffectTextureType, "\"%s\"", m_desc.params[p].name.c_str());
            // The new texture is referenced before the old one is released, so setting the same
            // texture again cannot drop its last reference in between. A null texture just clears
            // the slot.
            pTexture->AddRef();
        }
        SafeRelease(m_values[p].pTexture);
        m_values[p].pTexture = pTexture;
        return D3D_OK;
    }

    HRESULT GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) override {
        if (!pVector) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
        ParamValue* value = FindValue(hParameter, Kind::Vector);
        if (!value) return NoParameter(hParameter, "vector");
        std::memcpy(pVector, value->registers.data(), sizeof(D3DXVECTOR4));
        return D3D_OK;
    }

    HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) override {
        if (!pMatrix) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
        ParamValue* value = FindValue(hParameter, Kind::Matrix);
        if (!value) return NoParameter(hParameter, "matrix");
        std::memcpy(&pMatrix->m[0][0], value->registers.data(), 16 * sizeof(float));
        return D3D_OK;
    }

    // -- drawing --

    HRESULT Begin(UINT* pPasses, DWORD Flags) override {
        // Begin does not nest: a second call before End is refused, which also keeps the saved
        // state of the first one from being overwritten.
        if (m_nTechnique < 0 || m_bBegun)
            return Misuse(MisuseCode::EffectBegin, "%s", m_bBegun ? "inside Begin" : "no technique set");
        m_bBegun = true;
        // No pass is active yet, so CommitChanges and EndPass are refused until BeginPass
        // succeeds.
        m_nPass = -1;
        m_bSaveState = (Flags & D3DXFX_DONOTSAVESTATE) == 0;
        // Has to run before any pass is applied, while the device still holds the caller's values.
        // It also builds the technique's passes; with D3DXFX_DONOTSAVESTATE each is built when
        // first applied.
        if (m_bSaveState) SaveState();
        if (pPasses) *pPasses = (UINT)m_desc.techniques[m_nTechnique].passes.size();
        return D3D_OK;
    }

    HRESULT BeginPass(UINT Pass) override { return ApplyPass(Pass); }
    HRESULT Pass(UINT Pass) override { return ApplyPass(Pass); }

    HRESULT CommitChanges() override {
        if (!m_bBegun) return Misuse(MisuseCode::EffectNotBegun, "%s", __func__);
        if (m_nPass < 0) return Misuse(MisuseCode::EffectNoPass, "%s", __func__);
        // Sends the values of the active pass again, changed or not. Setters called after
        // BeginPass reach the device this way; render and sampler states are not set again.
        SendParameters(m_programs[m_nTechnique][m_nPass]);
        return D3D_OK;
    }

    HRESULT EndPass() override {
        if (!m_bBegun) return Misuse(MisuseCode::EffectNotBegun, "%s", __func__);
        if (m_nPass < 0) return Misuse(MisuseCode::EffectNoPass, "%s", __func__);
        // The device keeps the pass's shaders and states. What was saved is put back by End, not
        // here.
        m_nPass = -1;
        return D3D_OK;
    }

    HRESULT End() override {
        if (!m_bBegun) return Misuse(MisuseCode::EffectNotBegun, "%s", __func__);
        if (m_bSaveState) RestoreState();
        m_bBegun = false;
        m_nPass = -1;
        return D3D_OK;
    }

    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    // Private, so the object is destroyed through Release. If that happens between Begin and End,
    // the saved references are dropped without being restored. The device goes last, after the
    // shaders and textures made from it.
    ~CEffect() override {
        ReleaseSavedState();
        for (ParamValue& v : m_values) SafeRelease(v.pTexture);
        for (auto& entry : m_vertexShaders) SafeRelease(entry.second);
        for (auto& entry : m_pixelShaders) SafeRelease(entry.second);
        m_pDevice->Release();
    }

    // -- handles: our own name pointers, or any name string --

    template <class Map, class NameMap>
    static int Find(const Map& byHandle, const NameMap& byName, D3DXHANDLE h) {
        // The address lookup settles handles given out by this effect without comparing text.
        // Another pointer is then read as a name, so it must point to a live, zero-terminated
        // string. Returns -1 when nothing matches or h is null.
        if (!h) return -1;
        auto it = byHandle.find(h);
        if (it != byHandle.end()) return (int)it->second;
        auto named = byName.find(h);
        return named == byName.end() ? -1 : (int)named->second;
    }
    int FindParam(D3DXHANDLE h) const { return Find(m_paramByHandle, m_paramByName, h); }
    int FindTechnique(D3DXHANDLE h) const { return Find(m_techniqueByHandle, m_techniqueByName, h); }
    static HRESULT NoTechnique(D3DXHANDLE h) {
        return Misuse(MisuseCode::EffectNoTechnique, "\"%s\"", h ? h : "(null)");
    }
    static HRESULT NoParameter(D3DXHANDLE h, const char* kind) {
        return Misuse(MisuseCode::EffectNoParameter, "%s \"%s\"", kind, h ? h : "(null)");
    }

    enum class Kind { Vector, Matrix };

    // Returns the storage of a numeric parameter if it is of the asked kind, otherwise null.
    // Keeping vectors and matrices apart means that SetVector on a matrix, or SetMatrix on a
    // vector, is reported instead of writing the wrong number of registers.
    ParamValue* FindValue(D3DXHANDLE h, Kind kind) {
        int p = FindParam(h);
        if (p < 0) return nullptr;
        EffectParamType type = m_desc.params[p].type;
        if (IsTextureParam(type)) return nullptr;
        bool matrix = type == EffectParamType::Float4x3 || type == EffectParamType::Float4x4;
        return matrix == (kind == Kind::Matrix) ? &m_values[p] : nullptr;
    }

    HRESULT SetScalar(D3DXHANDLE h, float f) {
        ParamValue* value = FindValue(h, Kind::Vector);
        if (!value) return NoParameter(h, "scalar");
        // Changes just the first component of the first register; the others keep their values.
        // Float, Int and Bool parameters are read from that component.
        value->registers[0] = f;
        return D3D_OK;
    }

    // -- programs --

    template <class Shader, class Create>
    Shader* CachedShader(std::map<std::string, Shader*>& cache, const std::string& source, Create create) {
        // The whole source is the key, so passes whose generated text is equal share one shader,
        // while a different define gives different text and its own shader. The cache holds the
        // reference that creation returned; callers borrow the pointer.
        auto it = cache.find(source);
        if (it != cache.end()) return it->second;
        Shader* pShader = nullptr;
        // A failure is not cached. Another pass with the same source compiles again and so gets a
        // log of its own to report.
        if (FAILED(create(source.c_str(), &pShader))) return nullptr;
        cache[source] = pShader;
        return pShader;
    }

    // The device's compile log names lines of the generated source ("line N: text"); repeat
    // each message with the effect-file (or included-file) line, then name the pass.
    void ReportCompileFailure(const EffectTechnique& technique, size_t pass, const char* stage,
                              const EffectStageProgram& program, const std::string& compileLog) {
        std::istringstream messages(compileLog);
        std::string text;
        while (std::getline(messages, text)) {
            int line = 0, consumed = 0;
            if (std::sscanf(text.c_str(), "line %d: %n", &line, &consumed) != 1 || consumed == 0 || line < 1 ||
                (size_t)line > program.lineMap.size()) {
                continue;
            }
            // Compiler lines count from 1, map entries from 0.
            std::pair<int, int> where = program.lineMap[line - 1];
            const std::string message = text.substr(size_t(consumed));
            if (where.first < 0) {
                DebugPrintf("%s: generated code: %s\n", m_desc.files[0].c_str(), message.c_str());
            } else {
                DebugPrintf("%s(%d): %s\n", m_desc.files[where.first].c_str(), where.second, message.c_str());
            }
        }
        const EffectPass& desc = technique.passes[pass];
        // The first letter of stage picks the function name, so callers must pass "vertex" for the
        // vertex stage.
        DebugPrintf("%s(%d): technique \"%s\" pass %zu: the %s function \"%s\" does not compile\n",
                    m_desc.files[0].c_str(), desc.line, technique.name.c_str(), pass, stage,
                    (*stage == 'v' ? desc.vertexFunction : desc.pixelFunction).c_str());
    }

    // Builds the shaders of one pass on first use and returns whether the pass can be drawn. Later
    // calls return the stored result.
    bool BuildPass(size_t t, size_t pass) {
        PassProgram& program = m_programs[t][pass];
        if (program.built) return !program.failed;
        // Set before compiling, so a failed pass is remembered too and is not compiled and
        // reported again on each draw.
        program.built = true;
        const EffectTechnique& technique = m_desc.techniques[t];
        const EffectPass& desc = technique.passes[pass];
        // An empty name leaves the shader pointer null, and ApplyPass then binds null for that
        // stage.
        if (!desc.vertexFunction.empty()) {
            EffectStageProgram vs = BuildEffectStage(m_desc, technique, EffectStage::Vertex, desc.vertexFunction,
                                                     m_macros);
            std::string log;
            program.pVertexShader = CachedShader(m_vertexShaders, vs.source, [this, &log](const char* s, auto** pp) {
                return m_pDevice->CreateVertexShader(s, pp, &log);
            });
            program.vertexParams = vs.params;
            if (!program.pVertexShader) {
                ReportCompileFailure(technique, pass, "vertex", vs, log);
                program.failed = true;
            }
        }
        // Runs even if the vertex function failed, so that errors of both stages are reported at
        // once.
        if (!desc.pixelFunction.empty()) {
            EffectStageProgram ps = BuildEffectStage(m_desc, technique, EffectStage::Pixel, desc.pixelFunction,
                                                     m_macros);
            std::string log;
            program.pPixelShader = CachedShader(m_pixelShaders, ps.source, [this, &log](const char* s, auto** pp) {
                return m_pDevice->CreatePixelShader(s, pp, &log);
            });
            program.pixelParams = ps.params;
            program.textures = ps.textures;
            if (!program.pPixelShader) {
                ReportCompileFailure(technique, pass, "pixel", ps, log);
                program.failed = true;
            }
        }
        return !program.failed;
    }

    // Makes a pass current: shaders, render states, sampler states, then constants and textures.
    // It does not ask for an EndPass before the next pass.
    HRESULT ApplyPass(UINT pass) {
        if (!m_bBegun) return Misuse(MisuseCode::EffectNotBegun, "BeginPass");
        if (pass >= m_programs[m_nTechnique].size())
            return Misuse(MisuseCode::EffectPassIndex, "pass %u of %zu", pass, m_programs[m_nTechnique].size());
        // A pass that does not build returns here, before the device is changed and with the
        // previous pass still current.
        if (!BuildPass(m_nTechnique, pass)) return E_FAIL;
        const PassProgram& program = m_programs[m_nTechnique][pass];
        m_pDevice->SetVertexShader(program.pVertexShader);
        m_pDevice->SetPixelShader(program.pPixelShader);
        for (const EffectState& state : m_desc.techniques[m_nTechnique].passes[pass].renderStates) {
            m_pDevice->SetRenderState((D3DRENDERSTATETYPE)state.id, state.value);
        }
        for (size_t p : program.textures) {
            // Covers the textures that the pixel function reaches. A sampler state that the effect
            // does not name keeps the device's value.
            for (const EffectState& state : m_desc.params[p].samplerStates) {
                m_pDevice->SetSamplerState(m_desc.params[p].samplerStage, (D3DSAMPLERSTATETYPE)state.id, state.value);
            }
        }
        SendParameters(program);
        m_nPass = (int)pass;
        return D3D_OK;
    }

    // Uploads whole parameters, arrays included, to the registers the generated copy function
    // reads. A parameter used by both stages is sent twice, to the same index in each constant
    // file.
    void SendParameters(const PassProgram& program) {
        for (size_t p : program.vertexParams) {
            m_pDevice->SetVertexShaderConstantF(m_desc.params[p].firstRegister, m_values[p].registers.data(),
                                                m_desc.params[p].registerCount);
        }
        for (size_t p : program.pixelParams) {
            m_pDevice->SetPixelShaderConstantF(m_desc.params[p].firstRegister, m_values[p].registers.data(),
                                               m_desc.params[p].registerCount);
        }
        // A texture that was never set is sent as null, which unbinds whatever the stage held
        // before.
        for (size_t p : program.textures) m_pDevice->SetTexture(m_desc.params[p].samplerStage, m_values[p].pTexture);
    }

    // -- state save for Begin without D3DXFX_DONOTSAVESTATE --

    void SaveState() {
        // Drops references left from an earlier save before the lists are filled again.
        ReleaseSavedState();
        const EffectTechnique& technique = m_desc.techniques[m_nTechnique];
        for (size_t pass = 0; pass < technique.passes.size(); ++pass) {
            for (const EffectState& state : technique.passes[pass].renderStates) {
                DWORD value = 0;
                // A state named by several passes is stored once per pass, with the same value
                // each time, as nothing is set in this loop. A state the device cannot report is
                // left out and so not restored.
                if (SUCCEEDED(m_pDevice->GetRenderState((D3DRENDERSTATETYPE)state.id, &value))) {
                    m_savedRenderStates.push_back({state.id, value});
                }
            }
            // The list of reached textures exists only after a build. A pass that fails to build
            // is skipped, as ApplyPass will refuse it too.
            if (!BuildPass(m_nTechnique, pass)) continue;
            for (size_t p : m_programs[m_nTechnique][pass].textures) SaveSampler(m_desc.params[p]);
        }
        // The getter adds a reference, which ReleaseSavedState gives back.
        m_pDevice->GetPixelShader(&m_pSavedPixelShader);
    }

    void SaveSampler(const EffectParam& param) {
        DWORD stage = param.samplerStage;
        // A texture used by several passes is saved at its first appearance. The search is short,
        // as there are at most 16 sampler stages.
        for (const SavedTexture& saved : m_savedTextures) {
            if (saved.stage == stage) return;
        }
        // Starts as null, so a failed GetTexture leaves an empty entry rather than a stray
        // pointer.
        SavedTexture saved = {stage, nullptr};
        m_pDevice->GetTexture(stage, &saved.pTexture);
        m_savedTextures.push_back(saved);
        for (const EffectState& state : param.samplerStates) {
            DWORD value = 0;
            if (SUCCEEDED(m_pDevice->GetSamplerState(stage, (D3DSAMPLERSTATETYPE)state.id, &value))) {
                m_savedSamplerStates.push_back({stage, state.id, value});
            }
        }
    }

    void RestoreState() {
        // Saved in pass order, so restoring backwards ends with the values before Begin.
        for (auto it = m_savedRenderStates.rbegin(); it != m_savedRenderStates.rend(); ++it) {
            m_pDevice->SetRenderState((D3DRENDERSTATETYPE)it->id, it->value);
        }
        for (auto it = m_savedSamplerStates.rbegin(); it != m_savedSamplerStates.rend(); ++it) {
            m_pDevice->SetSamplerState(it->stage, (D3DSAMPLERSTATETYPE)it->type, it->value);
        }
        for (const SavedTexture& saved : m_savedTextures) m_pDevice->SetTexture(saved.stage, saved.pTexture);
        m_pDevice->SetPixelShader(m_pSavedPixelShader);
        m_pDevice->SetVertexShader(nullptr);
        // Comes last, because the saved pointers are still passed to the device above.
        ReleaseSavedState();
    }

    void ReleaseSavedState() {
        m_savedRenderStates.clear();
        m_savedSamplerStates.clear();
        for (SavedTexture& saved : m_savedTextures) SafeRelease(saved.pTexture);
        m_savedTextures.clear();
        SafeRelease(m_pSavedPixelShader);
    }

    // Holds the reference that GetTexture added, until ReleaseSavedState.
    struct SavedTexture {
        DWORD stage;
        IDirect3DBaseTexture9* pTexture;
    };

    // The creator owns this first reference.
    ULONG m_nRefs = 1;
    IDirect3DDevice9* m_pDevice;
    EffectDesc m_desc;
    std::vector<EffectDefine> m_macros;
    std::vector<ParamValue> m_values;
    // These maps hash and compare the pointer itself, not the characters behind it.
    std::unordered_map<const char*, size_t> m_paramByHandle, m_techniqueByHandle;
    // std::less<> lets find() compare with a const char* directly, without building a std::string
    // for each lookup.
    std::map<std::string, size_t, std::less<>> m_paramByName, m_techniqueByName;
    std::vector<std::vector<PassProgram>> m_programs;  // [technique][pass]
    std::map<std::string, IDirect3DVertexShader9*> m_vertexShaders;
    std::map<std::string, IDirect3DPixelShader9*> m_pixelShaders;
    // Index of the current technique, -1 for none. Begin refuses to start without one, so code
    // that runs between Begin and End uses it as an index unchecked.
    int m_nTechnique = -1;
    int m_nPass = -1;
    bool m_bBegun = false;
    bool m_bSaveState = false;
    std::vector<EffectState> m_savedRenderStates;
    std::vector<SavedSamplerState> m_savedSamplerStates;
    std::vector<SavedTexture> m_savedTextures;
    IDirect3DPixelShader9* m_pSavedPixelShader = nullptr;
};

}  // namespace

// Creates the effect with one reference for the caller and its first technique already selected.
// The output is cleared before the device is checked, so a null device or a lack of memory leaves
// null there.
HRESULT CreateEffectObject(IDirect3DDevice9* pDevice, EffectDesc desc, std::vector<EffectDefine> macros,
                           ID3DXEffect** ppEffect) {
    if (!ppEffect) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    *ppEffect = nullptr;
    if (!pDevice) return Misuse(MisuseCode::D3dxNullArgument, "%s", __func__);
    CEffect* pEffect = new (std::nothrow) CEffect(pDevice, std::move(desc), std::move(macros));
    if (!pEffect) return E_OUTOFMEMORY;
    // An effect without techniques gives null here and stays without a current technique.
    if (pEffect->GetTechnique(0)) pEffect->SetTechnique(pEffect->GetTechnique(0));
    *ppEffect = pEffect;
    return D3D_OK;
}
