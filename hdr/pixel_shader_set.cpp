/*
 * Runs a table of shader entries through construction, device callbacks and deletion. An entry
 * holds the address of the owner's pointer, not the shader, so the state lives in the owner and
 * several tables can describe the same members. The callback functions skip null members, which
 * lets them run on a partly built set.
 */
#include "hdr/pixel_shader_set.h"

#include <cstring>
#include <new>

HRESULT BuildPixelShaderSet(const PixelShaderSetEntry* pEntries, size_t nCount) {
    for (size_t i = 0; i < nCount; ++i) {
        CPixelShader*& pShader = *pEntries[i].ppShader;
        // Only a null pointer gets a new object, so the owner's pointers must start as null.
        // Building again reuses the objects and replaces their programs.
        if (!pShader) pShader = new (std::nothrow) CPixelShader(pEntries[i].pszName);
        if (!pShader) return E_OUTOFMEMORY;
    }
    for (size_t i = 0; i < nCount; ++i) {
        const char* pszFunction = pEntries[i].pszFunction;
        // The member still exists and receives the callbacks; it just has no program yet.
        if (!pszFunction) continue;
        HRESULT hr = (*pEntries[i].ppShader)->SetFunction(pszFunction, std::strlen(pszFunction));
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT InitPixelShaderSet(const PixelShaderSetEntry* pEntries, size_t nCount, IDirect3DDevice9* pd3dDevice) {
    for (size_t i = 0; i < nCount; ++i) {
        CPixelShader* pShader = *pEntries[i].ppShader;
        if (!pShader) continue;
        HRESULT hr = pShader->InitDeviceObjects(pd3dDevice);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT ForwardPixelShaderSet(const PixelShaderSetEntry* pEntries, size_t nCount,
                              HRESULT (CPixelShader::*pfnCallback)()) {
    for (size_t i = 0; i < nCount; ++i) {
        CPixelShader* pShader = *pEntries[i].ppShader;
        if (!pShader) continue;
        HRESULT hr = (pShader->*pfnCallback)();
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

void DeletePixelShaderSet(const PixelShaderSetEntry* pEntries, size_t nCount) {
    for (size_t i = 0; i < nCount; ++i) {
        // Deleting a null pointer does nothing, and nulling it afterwards allows a second call or
        // a new build.
        delete *pEntries[i].ppShader;
        *pEntries[i].ppShader = nullptr;
    }
}
