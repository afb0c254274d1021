// A device that records what the effect runtime sends it (constants, textures, states, shaders)
// and draws nothing; every other call is the fake device's. Shader sources containing
// "COMPILE_ERROR" fail the way the GL device reports them: one debug text "...: line N: message"
// per error, N the line of the source.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d/d3d9.h"
#include "platform/os/debug_output.h"
#include "tests/support/fake_device.h"

// Supplies AddRef and Release for any interface, so the recorded types below add only what sets
// them apart. The objects must be made with new, since the last Release deletes them. The delete
// goes through this template's type, so Interface needs a virtual destructor for members such as
// the source string to be destroyed too.
template <class Interface>
class CRecordedObject : public Interface {
public:
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override {
        // The new count is copied first, because m_nRefs no longer exists once the object has
        // deleted itself.
        ULONG n = --m_nRefs;
        if (n == 0) delete this;
        return n;
    }
    // Lets a test see whether references were given back: a new object reads 1, and each AddRef
    // without its Release adds one.
    ULONG Refs() const { return m_nRefs; }

private:
    // The first reference belongs to whoever created the object; the Create calls below pass it on
    // to their caller.
    ULONG m_nRefs = 1;
};

class CRecordedVertexShader final : public CRecordedObject<IDirect3DVertexShader9> {
public:
    // Tells a test which source the bound shader was built from.
    std::string source;
};
class CRecordedPixelShader final : public CRecordedObject<IDirect3DPixelShader9> {
public:
    std::string source;
};

// Has a type and one level but no storage. Calls that would need a device, a surface or memory
// return E_NOTIMPL and leave their out parameters unwritten.
class CRecordedTexture2D final : public CRecordedObject<IDirect3DTexture9> {
public:
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC*) override { return E_NOTIMPL; }
    HRESULT GetSurfaceLevel(UINT, IDirect3DSurface9**) override { return E_NOTIMPL; }
    HRESULT LockRect(UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRect(UINT) override { return E_NOTIMPL; }
};

// The cube counterpart, told apart from the 2D texture by what GetType returns.
class CRecordedCubeTexture final : public CRecordedObject<IDirect3DCubeTexture9> {
public:
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC*) override { return E_NOTIMPL; }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES, UINT, IDirect3DSurface9**) override { return E_NOTIMPL; }
    HRESULT LockRect(D3DCUBEMAP_FACES, UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRect(D3DCUBEMAP_FACES, UINT) override { return E_NOTIMPL; }
};

class CRecordingDevice final : public FakeDevice {
public:
    // Made with new; the last Release deletes it.
    ULONG Release() override {
        ULONG n = FakeDevice::Release();
        if (n == 0) delete this;
        return n;
    }

    // One row of four floats per register, zero until set. The row counts 256 and 224 are repeated
    // in the Store calls below and must change with them.
    float vertexConstants[256][4] = {};
    float pixelConstants[224][4] = {};
    IDirect3DBaseTexture9* textures[16] = {};  // not referenced: the test owns the textures
    // Holds just the states that were set, so a test can tell a state set to 0 from one never
    // touched.
    std::map<DWORD, DWORD> renderStates;
    std::map<std::pair<DWORD, DWORD>, DWORD> samplerStates;
    // Bound shaders are plain pointers without a reference, so they must outlive their use here.
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    std::vector<std::string> vertexSources, pixelSources;  // every source given to Create*Shader
    // Counts SetTexture calls, including those that set null or the same texture again.
    int textureSets = 0;

    // -- what the effect runtime calls --
    HRESULT CreateVertexShader(const char* pFunction, IDirect3DVertexShader9** ppShader,
                               std::string* pCompileLog = nullptr) override {
        // Recorded before the failure check, so sources that do not compile are listed too.
        vertexSources.push_back(pFunction);
        // On failure *ppShader is left as it was.
        if (Fails(pFunction, pCompileLog)) return D3DERR_INVALIDCALL;
        auto* p = new CRecordedVertexShader;
        p->source = pFunction;
        *ppShader = p;
        return D3D_OK;
    }
    HRESULT CreatePixelShader(const char* pFunction, IDirect3DPixelShader9** ppShader,
                              std::string* pCompileLog = nullptr) override {
        pixelSources.push_back(pFunction);
        if (Fails(pFunction, pCompileLog)) return D3DERR_INVALIDCALL;
        auto* p = new CRecordedPixelShader;
        p->source = pFunction;
        *ppShader = p;
        return D3D_OK;
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override {
        renderStates[State] = Value;
        return D3D_OK;
    }
    // A state never set reads as 0, not as Direct3D's default. The count check comes first because
    // operator[] alone would insert the state and make it look set.
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override {
        *pValue = renderStates.count(State) ? renderStates[State] : 0;
        return D3D_OK;
    }
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override {
        samplerStates[{Sampler, Type}] = Value;
        return D3D_OK;
    }
    // The key is the sampler and type together, so samplers do not share values; unset pairs read
    // as 0 and are not inserted.
    HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override {
        *pValue = samplerStates.count({Sampler, Type}) ? samplerStates[{Sampler, Type}] : 0;
        return D3D_OK;
    }
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override {
        textures[Stage] = pTexture;
        ++textureSets;
        return D3D_OK;
    }
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override {
        *ppTexture = textures[Stage];
        // Unlike SetTexture, the getter hands out a reference, which the caller must release.
        if (*ppTexture) (*ppTexture)->AddRef();
        return D3D_OK;
    }
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override {
        vertexShader = pShader;
        return D3D_OK;
    }
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override {
        pixelShader = pShader;
        return D3D_OK;
    }
    HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override {
        *ppShader = pixelShader;
        // The caller gets its own reference here as well, and null without one when no shader is
        // bound.
        if (pixelShader) pixelShader->AddRef();
        return D3D_OK;
    }
    HRESULT SetVertexShaderConstantF(UINT Start, const float* p, UINT Count) override {
        return Store(vertexConstants, 256, Start, p, Count);
    }
    HRESULT SetPixelShaderConstantF(UINT Start, const float* p, UINT Count) override {
        return Store(pixelConstants, 224, Start, p, Count);
    }

private:
    // Refuses a range that does not fit before writing anything. Comparing count with size - start
    // avoids the wrap that start + count could have: with size 256 and start 254, a count of 2
    // fits and 3 is refused.
    static HRESULT Store(float (*file)[4], UINT size, UINT start, const float* p, UINT count) {
        if (start > size || count > size - start) return D3DERR_INVALIDCALL;
        // Spreads the flat input over registers: with start 10, p[6] goes to file[11][2].
        for (UINT i = 0; i < 4 * count; ++i) file[start + i / 4][i % 4] = p[i];
        return D3D_OK;
    }

    // A source naming COMPILE_ERROR does not compile: the message goes to the debug output and
    // into the compile log, as the device's compiler hands them on.
    static bool Fails(const std::string& source, std::string* pCompileLog) {
        // Just the first marker in a source is looked for, so a failing source gives one message.
        size_t at = source.find("COMPILE_ERROR");
        if (at == std::string::npos) return false;
        // Lines count from 1: a marker on the third line has two newlines before it, which gives
        // 3.
        int line = 1 + (int)std::count(source.begin(), source.begin() + at, '\n');
        const std::string message = "line " + std::to_string(line) + ": 'COMPILE_ERROR' : undeclared identifier";
        DebugPrintf("GL device: shader compile error in test shader: %s", message.c_str());
        // Appends, so text already in the log stays; a caller that wants no log passes null.
        if (pCompileLog) *pCompileLog += message + "\n";
        return true;
    }
};
