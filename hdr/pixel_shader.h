// Pixel shader objects: a program kept independently of any device, and the device shader made
// from it along the resource lifecycle.
//
// What it is for: the small image passes whose programs belong to the renderer itself rather
// than to an effect file. The program is GLSL source text following the pixel-stage contract of
// platform/d3d/d3d9.h (constants c[], samplers s0..s15, output oC0).
// What it is not: a compiler cache or an effect; one object holds one program.
// How it is used: construct with an instance name, SetFunction(source, size), forward the four
// device callbacks, SetShader() before drawing. A pixel shader survives a device reset.
#pragma once

#include <cstddef>

#include "hdr/resource_manage.h"
#include "platform/d3dx/d3dx9_buffer.h"

class ID3DShaderManage : public ID3DResourceManage {
public:
    explicit ID3DShaderManage(const char* pszName = nullptr);

    // Releases the program.
    HRESULT FinalCleanup() override;
    ~ID3DShaderManage() override;
    HRESULT InitDeviceObjects(IDirect3DDevice9* pd3dDevice) override;
    HRESULT DeleteDeviceObjects() override;
    HRESULT RestoreDeviceObjects() override;
    HRESULT InvalidateDeviceObjects() override;

    // Replaces the program with a private copy of nSize bytes of source text (releasing the
    // previous program and device shader) and rebuilds on the device held before.
    HRESULT SetFunction(const char* pFunction, size_t nSize);
    bool HasFunction() const { return m_pFunction != nullptr; }

protected:
    // A NUL-terminated copy of the source, or null.
    ID3DXBuffer* m_pFunction = nullptr;
};

class CPixelShader : public ID3DShaderManage {
public:
    explicit CPixelShader(const char* pszName = nullptr);

    HRESULT FinalCleanup() override;
    ~CPixelShader() override;
    // Creates the device shader when a device is held and a program is present.
    HRESULT InitDeviceObjects(IDirect3DDevice9* pd3dDevice) override;
    // Unbinds any pixel shader from the held device first, then releases the device shader.
    HRESULT DeleteDeviceObjects() override;
    HRESULT RestoreDeviceObjects() override;
    HRESULT InvalidateDeviceObjects() override;

    // Binds the device shader (none without a program); E_FAIL without a device.
    HRESULT SetShader();
    IDirect3DPixelShader9* GetPixelShader() const { return m_pPixelShader; }

protected:
    IDirect3DPixelShader9* m_pPixelShader = nullptr;
};
