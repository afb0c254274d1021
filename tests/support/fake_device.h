// FakeDevice: an IDirect3DDevice9 without any GPU, for unit tests of code that only needs to
// talk to a device (resource lifecycle, pixel shader objects, the framework's frame loop).
//
// Every method succeeds (D3D_OK) unless a test sets a result below. Creation methods other than
// CreatePixelShader make nothing and answer E_NOTIMPL. The calls that tests check are counted or
// logged by name in `calls`, in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/d3d/d3d9.h"

// Tests set the result fields, run the code under test against the interface, then read the log
// and the counters. State setters and draws accept their arguments and drop them, and the state
// getters answer zeros, so code that saves and restores device state gets zeros back rather than
// what it set. The pixel shader binding is the exception: SetPixelShader and GetPixelShader agree
// with each other. GetDepthStencilSurface can also fail without a result field being set, when
// present asks for no depth surface.
class FakeDevice : public IDirect3DDevice9 {
public:
    FakeDevice();
    // Release does not run this; the owner of the object does, after the shaders and surfaces made
    // from it are gone.
    ~FakeDevice() override;

    // ---- what tests set ----
    D3DCAPS9 caps{};
    // A failure code here makes CreatePixelShader return it with a null shader. Any success code
    // counts as D3D_OK.
    HRESULT hrCreatePixelShader = D3D_OK;
    // Stays as set until the test changes it: a successful Reset does not clear it, so a test of
    // device recovery sets D3D_OK again itself.
    HRESULT hrTestCooperativeLevel = D3D_OK;
    // Returned by Reset as it is, and also decides whether present takes the new parameters.
    HRESULT hrReset = D3D_OK;
    // Set to D3DERR_DEVICELOST, for example, it lets a test drive the path that handles a lost
    // device; the call is logged either way.
    HRESULT hrPresent = D3D_OK;
    // Null answers D3D_OK for every format question.
    std::function<HRESULT(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format)> checkDeviceFormat;
    // Overwritten whole by a successful Reset that is given parameters, so values a test put here
    // earlier are lost then.
    D3DPRESENT_PARAMETERS present{};                 // back buffer and depth surface descriptions
    // Applies to the surfaces from GetBackBuffer and GetRenderTarget only. It is kept apart from
    // present, so it survives a Reset.
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;     // when set, the back buffer's format instead
    std::string description = "fake device - test";  // what the framework's factory describes it as

    // ---- what tests read ----
    std::vector<std::string> calls;  // "GetDeviceCaps", "CreatePixelShader", "SetPixelShader", ...
    // Matches CallCount("GetDeviceCaps") until a test clears calls; this counter then keeps its
    // total.
    int nGetDeviceCaps = 0;
    // Releasing the shader does not clear this, so a test may compare the pointer afterwards but
    // must not call through it.
    IDirect3DPixelShader9* pBoundPixelShader = nullptr;  // not referenced, as on the device
    // Holds the sources of successful creations only, in order, with repeats kept. Its size can
    // therefore be smaller than CallCount("CreatePixelShader").
    std::vector<std::string> pixelShaderSources;         // each CreatePixelShader's text
    // Back at its earlier value once the code under test has released what it obtained, which
    // makes it a leak check. Surfaces from GetBackBuffer, GetRenderTarget and
    // GetDepthStencilSurface count as well as shaders.
    int nLiveObjects = 0;                                // shaders and surfaces not yet released
    // Compares whole names exactly. Methods that do not log, such as GetBackBuffer,
    // CheckDeviceFormat and the draws, give 0 however often they were called.
    int CallCount(const std::string& name) const;

    // ---- IUnknown ----
    ULONG AddRef() override { return ++m_nRefs; }
    // Returns the count that is left and stops at 0 without destroying the device.
    ULONG Release() override;

    // ---- IDirect3DDevice9 ----
    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT CheckDeviceFormat(DWORD Usage, D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;
    HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9** ppBackBuffer) override;
    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9** pp, HANDLE*) override;
    HRESULT CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture9** pp, HANDLE*) override;
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9** pp, HANDLE*) override;
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9** pp, HANDLE*) override;
    HRESULT CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9** pp,
                               HANDLE*) override;
    HRESULT CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9** pp,
                                      HANDLE*) override;
    HRESULT CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9** pp, HANDLE*) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9** pp) override;
    HRESULT CreateVertexShader(const char*, IDirect3DVertexShader9** pp, std::string* = nullptr) override;
    HRESULT CreatePixelShader(const char* pFunction, IDirect3DPixelShader9** ppShader, std::string* = nullptr) override;
    HRESULT CreateQuery(D3DQUERYTYPE, IDirect3DQuery9** pp) override;
    // Takes no reference to the surface and does not remember it, so GetRenderTarget is not
    // affected.
    HRESULT SetRenderTarget(DWORD, IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT GetRenderTarget(DWORD, IDirect3DSurface9** pp) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** pp) override;
    // Copies nothing, because the surfaces have no pixels; success here says nothing about the
    // content of the destination.
    HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT StretchRect(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const RECT*,
                        D3DTEXTUREFILTERTYPE) override {
        return D3D_OK;
    }
    HRESULT ColorFill(IDirect3DSurface9*, const RECT*, D3DCOLOR) override { return D3D_OK; }
    HRESULT Clear(DWORD, const RECT*, DWORD, D3DCOLOR, float, DWORD) override { return D3D_OK; }
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT SetViewport(const D3DVIEWPORT9*) override { return D3D_OK; }
    HRESULT GetViewport(D3DVIEWPORT9* p) override;
    HRESULT SetScissorRect(const RECT*) override { return D3D_OK; }
    HRESULT GetScissorRect(RECT* p) override;
    // The value is not stored: GetRenderState afterwards still answers 0.
    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD* p) override;
    HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD* p) override;
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD* p) override;
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return D3D_OK; }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture9** pp) override;
    HRESULT SetMaterial(const D3DMATERIAL9*) override { return D3D_OK; }
    HRESULT SetFVF(DWORD) override { return D3D_OK; }
    HRESULT GetFVF(DWORD* p) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9*) override { return D3D_OK; }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return D3D_OK; }
    HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return D3D_OK; }
    HRESULT SetVertexShader(IDirect3DVertexShader9*) override { return D3D_OK; }
    HRESULT SetVertexShaderConstantF(UINT, const float*, UINT) override { return D3D_OK; }
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override;
    HRESULT SetPixelShaderConstantF(UINT, const float*, UINT) override { return D3D_OK; }
    // The draws succeed in any state, also outside BeginScene and EndScene; the order of those two
    // can be checked through calls.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return D3D_OK; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override { return D3D_OK; }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return D3D_OK; }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void*, D3DFORMAT, const void*,
                                   UINT) override {
        return D3D_OK;
    }

private:
    // The common maker behind the back buffer, render target and depth surface getters.
    IDirect3DSurface9* NewSurface(UINT width, UINT height, D3DFORMAT format, DWORD usage);
    // Starts at 1 for the owner, so balanced AddRef and Release calls by the code under test bring
    // it back to 1.
    ULONG m_nRefs = 1;
};
