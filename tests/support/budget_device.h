// BudgetDevice: a real device whose render-target textures run out, for tests of what the
// program does when the device has too little memory for what it asks.
//
// What it is for: wrapping a headless device so that creating a large render-target texture
// (at least a given width and height) fails with D3DERR_OUTOFVIDEOMEMORY once a budget of live
// large render-target textures is used up. Every other call goes to the wrapped device unchanged.
// What it is not: a model of real memory sizes; only the number of live large textures counts.
// How it is used: BudgetDevice::Install(app, nBudget, W, H) before app.Create: the framework's
// device factory then makes headless devices wrapped in a BudgetDevice with that budget.
#pragma once

#include <vector>

#include "platform/d3d/d3d9.h"

// A forward declaration is enough, since Install only takes a reference to the application; users
// of this header need not pull in the framework.
class CD3DApplication;

// Holds only the bookkeeping of the budget. Bindings, render states and other device state live in
// the wrapped device, so the getters ask it each time and cannot disagree with it. Instances
// belong on the heap and are reference counted: Release deletes the wrapper when its count reaches
// zero.
class BudgetDevice : public IDirect3DDevice9 {
public:
    // Takes over the caller's reference to pInner without adding one, so the caller must not
    // release it afterwards. pInner must not be null, as the forwarded calls and the destructor
    // use it unchecked. A texture is large when both sides reach their minimum: with minimums of
    // 256 and 256, a 512 x 256 texture counts and a 512 x 128 one does not. Minimums of 0 make
    // every render-target texture count.
    BudgetDevice(IDirect3DDevice9* pInner, int nBudget, UINT nMinWidth, UINT nMinHeight)
        : m_pInner(pInner), m_nBudget(nBudget), m_nMinWidth(nMinWidth), m_nMinHeight(nMinHeight) {}
    // Stores the limits in variables shared by the whole process, then registers the factory with
    // app. The limits are read when a device is created, so a later call changes only devices made
    // after it; an existing device keeps its own copy.
    static void Install(CD3DApplication& app, int nBudget, UINT nMinWidth, UINT nMinHeight);

    // Not const, because it first drops the textures that nobody else holds. The result is the
    // number still referenced outside the list at the moment of the call.
    int LiveRenderTargetTextures();
    // Counts refusals by the budget only, over the whole life of the wrapper: Reset does not clear
    // it, and a failure reported by the wrapped device does not add to it.
    int RefusedRenderTargetTextures() const { return m_nRefused; }

    // The wrapper has a count of its own, separate from that of the wrapped device. It is a plain
    // integer, not an atomic one, so use from several threads needs locking outside.
    ULONG AddRef() override { return ++m_nRefs; }
    // The last release deletes the object, so the remaining count is kept in a local variable and
    // returned from there; no member may be read after the delete.
    ULONG Release() override;
    // The budget and the number of refusals survive a reset, and large textures the program still
    // holds stay counted.
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    // With a budget of 2, two large textures succeed and a third request returns
    // D3DERR_OUTOFVIDEOMEMORY without reaching the wrapped device, leaving *ppTexture untouched.
    // Once the program has released one of the two, the next request finds a count of 1 and goes
    // through. A texture counts once whatever its format or number of levels. Textures without
    // D3DUSAGE_RENDERTARGET skip the check.
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;

    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override { return m_pInner->GetDeviceCaps(pCaps); }
    // The answer does not depend on the budget: a format is still reported as the wrapped device
    // sees it when no further large texture can be made, so the shortage shows only in
    // CreateTexture.
    HRESULT CheckDeviceFormat(DWORD Usage, D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override {
        return m_pInner->CheckDeviceFormat(Usage, RType, CheckFormat);
    }
    // A used-up budget has no effect on this result, so the program does not mistake the shortage
    // for a lost device.
    HRESULT TestCooperativeLevel() override { return m_pInner->TestCooperativeLevel(); }
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const void* pDirtyRegion) override {
        return m_pInner->Present(pSourceRect, pDestRect, hDestWindowOverride, pDirtyRegion);
    }
    HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                          IDirect3DSurface9** ppBackBuffer) override {
        return m_pInner->GetBackBuffer(iSwapChain, iBackBuffer, Type, ppBackBuffer);
    }
    // Cube textures are outside the budget, even with D3DUSAGE_RENDERTARGET, as only CreateTexture
    // checks it.
    HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) override {
        return m_pInner->CreateCubeTexture(EdgeLength, Levels, Usage, Format, Pool, ppCubeTexture, pSharedHandle);
    }
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override {
        return m_pInner->CreateVertexBuffer(Length, Usage, FVF, Pool, ppVertexBuffer, pSharedHandle);
    }
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override {
        return m_pInner->CreateIndexBuffer(Length, Usage, Format, Pool, ppIndexBuffer, pSharedHandle);
    }
    // Surfaces created directly as render targets, multisampled ones included, are neither counted
    // nor refused, whatever their size.
    HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                               DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                               HANDLE* pSharedHandle) override {
        return m_pInner->CreateRenderTarget(Width, Height, Format, MultiSample, MultisampleQuality, Lockable, ppSurface,
                                            pSharedHandle);
    }
    // Depth surfaces are not counted either, so a test can run out of colour textures while depth
    // buffers of the same size can still be requested.
    HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                      DWORD MultisampleQuality, BOOL Discard, IDirect3DSurface9** ppSurface,
                                      HANDLE* pSharedHandle) override {
        return m_pInner->CreateDepthStencilSurface(Width, Height, Format, MultiSample, MultisampleQuality, Discard,
                                                   ppSurface, pSharedHandle);
    }
    HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                        IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override {
        return m_pInner->CreateOffscreenPlainSurface(Width, Height, Format, Pool, ppSurface, pSharedHandle);
    }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                    IDirect3DVertexDeclaration9** ppDecl) override {
        return m_pInner->CreateVertexDeclaration(pVertexElements, ppDecl);
    }
    // The default argument is repeated here because C++ takes defaults from the static type of the
    // call, not from the overridden function. The log pointer is passed on explicitly, null or
    // not.
    HRESULT CreateVertexShader(const char* pFunction, IDirect3DVertexShader9** ppShader,
                               std::string* pCompileLog = nullptr) override {
        return m_pInner->CreateVertexShader(pFunction, ppShader, pCompileLog);
    }
    HRESULT CreatePixelShader(const char* pFunction, IDirect3DPixelShader9** ppShader,
                              std::string* pCompileLog = nullptr) override {
        return m_pInner->CreatePixelShader(pFunction, ppShader, pCompileLog);
    }
    HRESULT CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** ppQuery) override {
        return m_pInner->CreateQuery(Type, ppQuery);
    }
    // The budget is charged when a texture is created, not when it is bound, so switching between
    // existing targets changes no count.
    HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override {
        return m_pInner->SetRenderTarget(RenderTargetIndex, pRenderTarget);
    }
    HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override {
        return m_pInner->GetRenderTarget(RenderTargetIndex, ppRenderTarget);
    }
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override {
        return m_pInner->SetDepthStencilSurface(pNewZStencil);
    }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override {
        return m_pInner->GetDepthStencilSurface(ppZStencilSurface);
    }
    // Reading back goes to the real device, so a test can still compare the pictures the program
    // draws after a refusal.
    HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override {
        return m_pInner->GetRenderTargetData(pRenderTarget, pDestSurface);
    }
    HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect, IDirect3DSurface9* pDestSurface,
                        const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter) override {
        return m_pInner->StretchRect(pSourceSurface, pSourceRect, pDestSurface, pDestRect, Filter);
    }
    HRESULT ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) override {
        return m_pInner->ColorFill(pSurface, pRect, color);
    }
    HRESULT Clear(DWORD Count, const RECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override {
        return m_pInner->Clear(Count, pRects, Flags, Color, Z, Stencil);
    }
    HRESULT BeginScene() override { return m_pInner->BeginScene(); }
    HRESULT EndScene() override { return m_pInner->EndScene(); }
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override { return m_pInner->SetViewport(pViewport); }
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override { return m_pInner->GetViewport(pViewport); }
    HRESULT SetScissorRect(const RECT* pRect) override { return m_pInner->SetScissorRect(pRect); }
    HRESULT GetScissorRect(RECT* pRect) override { return m_pInner->GetScissorRect(pRect); }
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override {
        return m_pInner->SetRenderState(State, Value);
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override {
        return m_pInner->GetRenderState(State, pValue);
    }
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override {
        return m_pInner->SetSamplerState(Sampler, Type, Value);
    }
    HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override {
        return m_pInner->GetSamplerState(Sampler, Type, pValue);
    }
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override {
        return m_pInner->SetTextureStageState(Stage, Type, Value);
    }
    HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override {
        return m_pInner->GetTextureStageState(Stage, Type, pValue);
    }
    // If the wrapped device keeps a reference to a bound texture, Purge sees it as an outside
    // holder, and a large render target then stays counted until it is unbound.
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override {
        return m_pInner->SetTexture(Stage, pTexture);
    }
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override {
        return m_pInner->GetTexture(Stage, ppTexture);
    }
    HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override { return m_pInner->SetMaterial(pMaterial); }
    HRESULT SetFVF(DWORD FVF) override { return m_pInner->SetFVF(FVF); }
    HRESULT GetFVF(DWORD* pFVF) override { return m_pInner->GetFVF(pFVF); }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override {
        return m_pInner->SetVertexDeclaration(pDecl);
    }
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override {
        return m_pInner->SetStreamSource(StreamNumber, pStreamData, OffsetInBytes, Stride);
    }
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override { return m_pInner->SetIndices(pIndexData); }
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override { return m_pInner->SetVertexShader(pShader); }
    HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override {
        return m_pInner->SetVertexShaderConstantF(StartRegister, pConstantData, Vector4fCount);
    }
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override { return m_pInner->SetPixelShader(pShader); }
    HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override { return m_pInner->GetPixelShader(ppShader); }
    HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override {
        return m_pInner->SetPixelShaderConstantF(StartRegister, pConstantData, Vector4fCount);
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override {
        return m_pInner->DrawPrimitive(PrimitiveType, StartVertex, PrimitiveCount);
    }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                 UINT NumVertices, UINT StartIndex, UINT PrimCount) override {
        return m_pInner->DrawIndexedPrimitive(PrimitiveType, BaseVertexIndex, MinVertexIndex, NumVertices, StartIndex,
                                              PrimCount);
    }
    // The wrapper makes no copy of the vertex data; how long the pointer must stay valid is up to
    // the wrapped device.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
                            UINT VertexStreamZeroStride) override {
        return m_pInner->DrawPrimitiveUP(PrimitiveType, PrimitiveCount, pVertexStreamZeroData, VertexStreamZeroStride);
    }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                   UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                   const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) override {
        return m_pInner->DrawIndexedPrimitiveUP(PrimitiveType, MinVertexIndex, NumVertices, PrimitiveCount, pIndexData,
                                                IndexDataFormat, pVertexStreamZeroData, VertexStreamZeroStride);
    }

private:
    // Private so that code holding a BudgetDevice cannot delete it or put it on the stack; its
    // life ends through Release.
    ~BudgetDevice() override;
    // Drops the render-target textures only this wrapper still holds.
    void Purge();

    // An owned reference, given up last in the destructor.
    IDirect3DDevice9* m_pInner;
    // The limit on the length of m_apRenderTargets, compared before each large creation. Zero or a
    // negative value refuses every large render target.
    int m_nBudget;
    // Inclusive limits: a texture of exactly this width and height counts as large.
    UINT m_nMinWidth, m_nMinHeight;
    int m_nRefused = 0;
    // Starts at 1 for the reference that the creator of the device receives.
    ULONG m_nRefs = 1;
    // The extra reference keeps each pointer valid after the program's last release, so that Purge
    // can still ask for its count. A texture the program has dropped is therefore freed only at
    // the next purge or when the wrapper is destroyed.
    std::vector<IDirect3DTexture9*> m_apRenderTargets;  // the large ones, one reference of ours each
};
