// Misuse of the device layer is refused with D3DERR_INVALIDCALL and named: one row per kind of
// misuse in every subsystem (state, targets, surfaces, textures, draws, queries, buffers, D3DX,
// effects), each on a fresh device, checked by code and by the text on the debug output.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/d3d/d3d_misuse.h"
#include "platform/d3dx/d3dx9_effect.h"
#include "platform/d3dx/d3dx9_mesh.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "platform/os/debug_output.h"
#include "tests/support/headless_device.h"

namespace {

// A table of deliberate mistakes is run against the Direct3D, D3DX and effect layers, and each
// must fail with D3DERR_INVALIDCALL, record its own MisuseCode and put the matching text on the
// debug output. A row holds a function that sets up the state it needs and returns the result of
// the offending call; small factories and With supply and release the objects. The single test
// walks the table, making a device of the row's profile and clearing the recorded misuse and texts
// before it calls the function. Because only the last misuse and the last text are checked,
// nothing a row does after the offending call may be a misuse itself.
struct MisuseCase {
    const char* what;
    const char* profile;  // nullptr: the default profile
    // Returns the result of the offending call, not of the setup or clean-up around it, and
    // releases whatever it made.
    std::function<HRESULT(IDirect3DDevice9*)> provoke;
    MisuseCode code;
};

// The caller owns the surface. The 8x8 size matters to the lock rectangle row, and the
// system-memory pool to the render target row.
IDirect3DSurface9* SystemSurface(IDirect3DDevice9* device) {
    IDirect3DSurface9* surface = nullptr;
    device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr);
    return surface;
}

// The 64-byte size is what the row that locks past the end is measured against.
IDirect3DVertexBuffer9* VertexBuffer(IDirect3DDevice9* device) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr);
    return buffer;
}

// A level count of 0 asks for the full mip chain, which for 16x16 is five levels: 16, 8, 4, 2 and
// 1.
IDirect3DTexture9* Texture(IDirect3DDevice9* device, UINT levels) {
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(16, 16, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    return texture;
}

// Calls `misuse` with a made object, then releases the object.
template <class T>
HRESULT With(T* object, const std::function<HRESULT(T*)>& misuse) {
    // E_FAIL differs from the D3DERR_INVALIDCALL the test expects, so a row whose object could not
    // be made fails instead of passing by accident. Callers name T explicitly because it cannot be
    // deduced from a lambda passed as a std::function.
    if (!object) return E_FAIL;
    const HRESULT hr = misuse(object);
    object->Release();
    return hr;
}

// The smallest effect the rows need: one float4 parameter, one technique and one pass. The effect
// rows depend on fv_Colour being a vector and on there being no technique called tech_Missing.
ID3DXEffect* Effect(IDirect3DDevice9* device) {
    const std::string text =
        "@parameters\nfloat4 fv_Colour\n@pixel\nvoid ps_Main() { oC0 = fv_Colour; }\n@technique tech_Main\n"
        "pass pixel=ps_Main\n";
    ID3DXEffect* effect = nullptr;
    D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr, &effect, nullptr);
    return effect;
}

// Three vertices of x, y, z and rhw, 16 bytes each, matching D3DFVF_XYZRHW and the stride of 16
// that the draw rows pass.
const float kTriangle[12] = {0, 0, 0.5f, 1, 8, 0, 0.5f, 1, 0, 8, 0.5f, 1};

// Each row keeps its other arguments valid, so that the check it names is the one that refuses the
// call. The lambdas capture nothing and get their device from the test, so building the table
// touches no device.
const MisuseCase kCases[] = {
    // state
    {"viewport larger than the target", nullptr,
     [](IDirect3DDevice9* d) {
         const D3DVIEWPORT9 v{0, 0, 1000, 1000, 0.0f, 1.0f};
         return d->SetViewport(&v);
     },
     MisuseCode::ViewportOutsideTarget},
    {"viewport depth range inverted", nullptr,
     [](IDirect3DDevice9* d) {
         // The 8x8 area is small and starts at the origin, leaving the minimum depth of 0.75 above
         // the maximum of 0.25 as the mistake.
         const D3DVIEWPORT9 v{0, 0, 8, 8, 0.75f, 0.25f};
         return d->SetViewport(&v);
     },
     MisuseCode::ViewportDepthRange},
    {"render state beyond the last", nullptr,
     [](IDirect3DDevice9* d) { return d->SetRenderState(D3DRENDERSTATETYPE(D3DRS_MAX), 0); },
     MisuseCode::RenderStateRange},
    {"sampler 16", nullptr, [](IDirect3DDevice9* d) { return d->SetSamplerState(16, D3DSAMP_MINFILTER, 0); },
     MisuseCode::SamplerRange},
    {"texture stage state on stage 8", nullptr,
     [](IDirect3DDevice9* d) { return d->SetTextureStageState(8, D3DTSS_TEXCOORDINDEX, 0); },
     MisuseCode::StageStateRange},
    {"vertex shader constants past the register file", nullptr,
     [](IDirect3DDevice9* d) {
         // The write starts four registers before the end and asks for ten, so the last six fall
         // outside. The array really holds ten registers, so the source pointer is good for the
         // whole count.
         const float values[4 * 10] = {};
         return d->SetVertexShaderConstantF(D3D_VERTEX_SHADER_CONSTANTS - 4, values, 10);
     },
     MisuseCode::ShaderConstantRange},
    {"pixel shader constants past the register file", nullptr,
     [](IDirect3DDevice9* d) {
         // The first of the two registers is the last valid one; only the second is past the end,
         // which tests the exact limit.
         const float values[4 * 2] = {};
         return d->SetPixelShaderConstantF(D3D_PIXEL_SHADER_CONSTANTS - 1, values, 2);
     },
     MisuseCode::ShaderConstantRange},
    {"null viewport", nullptr, [](IDirect3DDevice9* d) { return d->SetViewport(nullptr); }, MisuseCode::NullArgument},
    // targets
    {"render target index 1 on a single-target profile", "single-render-target",
     [](IDirect3DDevice9* d) { return d->SetRenderTarget(1, nullptr); }, MisuseCode::RenderTargetIndex},
    {"system-memory surface as render target", nullptr,
     [](IDirect3DDevice9* d) {
         return With<IDirect3DSurface9>(SystemSurface(d),
                                        [&](IDirect3DSurface9* s) { return d->SetRenderTarget(0, s); });
     },
     MisuseCode::NotRenderTarget},
    {"depth clear without a depth surface", nullptr,
     [](IDirect3DDevice9* d) {
         // The depth surface is taken away first, so the depth clear has nothing to act on.
         d->SetDepthStencilSurface(nullptr);
         return d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
     },
     MisuseCode::ClearWithoutDepth},
    {"read back into a default-pool surface", nullptr,
     [](IDirect3DDevice9* d) {
         // GetRenderTarget hands out a reference that must be released here. The target serves as
         // both source and destination, and it is unfit as the destination because a read back
         // needs a system-memory surface.
         IDirect3DSurface9* target = nullptr;
         d->GetRenderTarget(0, &target);
         const HRESULT hr = d->GetRenderTargetData(target, target);
         target->Release();
         return hr;
     },
     MisuseCode::ReadBackSurfaces},
    // surfaces
    {"unlock of a surface never locked", nullptr,
     [](IDirect3DDevice9* d) {
         return With<IDirect3DSurface9>(SystemSurface(d), [](IDirect3DSurface9* s) { return s->UnlockRect(); });
     },
     MisuseCode::UnlockNotLocked},
    {"second lock", nullptr,
     [](IDirect3DDevice9* d) {
         return With<IDirect3DSurface9>(SystemSurface(d), [](IDirect3DSurface9* s) {
             D3DLOCKED_RECT locked{};
             s->LockRect(&locked, nullptr, 0);
             // The result of the second lock is kept before the unlock, which ends the first lock
             // and leaves the surface unlocked for its release.
             const HRESULT hr = s->LockRect(&locked, nullptr, 0);
             s->UnlockRect();
             return hr;
         });
     },
     MisuseCode::DoubleLock},
    {"lock rectangle outside the surface", nullptr,
     [](IDirect3DDevice9* d) {
         return With<IDirect3DSurface9>(SystemSurface(d), [](IDirect3DSurface9* s) {
             D3DLOCKED_RECT locked{};
             // Right and bottom are exclusive, so 9 reaches one texel beyond the 8x8 surface while
             // the top left corner is inside it.
             const RECT outside{4, 4, 9, 9};
             return s->LockRect(&locked, &outside, 0);
         });
     },
     MisuseCode::RectOutsideSurface},
    // textures
    {"texture of width 0", nullptr,
     [](IDirect3DDevice9* d) {
         IDirect3DTexture9* t = nullptr;
         return d->CreateTexture(0, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
     },
     MisuseCode::ZeroSize},
    {"more levels than the chain", nullptr,
     [](IDirect3DDevice9* d) {
         IDirect3DTexture9* t = nullptr;
         // A 16x16 texture has five levels down to 1x1, so six is one too many.
         return d->CreateTexture(16, 16, 6, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
     },
     MisuseCode::TooManyLevels},
    {"managed render-target cube", nullptr,
     [](IDirect3DDevice9* d) {
         IDirect3DCubeTexture9* t = nullptr;
         // Render targets have to live in the default pool; the managed pool is the mistake here.
         return d->CreateCubeTexture(16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
     },
     MisuseCode::RenderTargetPool},
    {"non-power-of-two size on a power-of-two profile", "pow2-only",
     [](IDirect3DDevice9* d) {
         IDirect3DTexture9* t = nullptr;
         // 48 is not a power of two but 16 is, so one bad dimension must be enough for a refusal
         // on this profile.
         return d->CreateTexture(48, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
     },
     MisuseCode::NonPow2Size},
    {"level beyond the texture's", nullptr,
     [](IDirect3DDevice9* d) {
         return With<IDirect3DTexture9>(Texture(d, 1), [](IDirect3DTexture9* t) {
             IDirect3DSurface9* s = nullptr;
             // The texture was made with a single level, so 0 is its only valid index.
             return t->GetSurfaceLevel(3, &s);
         });
     },
     MisuseCode::NoSuchLevel},
    {"float render target on an 8-bit profile", "rgba8-only",
     [](IDirect3DDevice9* d) {
         IDirect3DSurface9* s = nullptr;
         return d->CreateRenderTarget(16, 16, D3DFMT_A32B32G32R32F, D3DMULTISAMPLE_NONE, 0, FALSE, &s, nullptr);
     },
     MisuseCode::FormatNotForUse},
    // draws
    {"draw without a vertex format", nullptr,
     [](IDirect3DDevice9* d) { return d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, kTriangle, 16); },
     MisuseCode::NoVertexFormat},
    {"unknown primitive type", nullptr,
     [](IDirect3DDevice9* d) {
         // A vertex format is set first, otherwise the call could be refused for lacking one. The
         // row expects an unknown type to be reported under the primitive count code.
         d->SetFVF(D3DFVF_XYZRHW);
         return d->DrawPrimitiveUP(D3DPRIMITIVETYPE(99), 1, kTriangle, 16);
     },
     MisuseCode::PrimitiveCount},
    {"indexed draw without indices", nullptr,
     [](IDirect3DDevice9* d) {
         // No index buffer has been set on this fresh device, and with the vertex format in place
         // that is what the draw lacks.
         d->SetFVF(D3DFVF_XYZRHW);
         return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1);
     },
     MisuseCode::NoIndexBuffer},
    {"user-pointer draw with stride 0", nullptr,
     [](IDirect3DDevice9* d) {
         d->SetFVF(D3DFVF_XYZRHW);
         return d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, kTriangle, 0);
     },
     MisuseCode::ZeroStride},
    // queries
    {"data of a query never issued", nullptr,
     [](IDirect3DDevice9* d) {
         IDirect3DQuery9* q = nullptr;
         d->CreateQuery(D3DQUERYTYPE_EVENT, &q);
         // The query goes from creation straight to GetData with no Issue between them. If
         // creation left q null, With returns E_FAIL and the row fails.
         return With<IDirect3DQuery9>(q, [](IDirect3DQuery9* query) {
             BOOL done = FALSE;
             return query->GetData(&done, sizeof done, 0);
         });
     },
     MisuseCode::QueryNotIssued},
    {"event query issued with BEGIN", nullptr,
     [](IDirect3DDevice9* d) {
         IDirect3DQuery9* q = nullptr;
         d->CreateQuery(D3DQUERYTYPE_EVENT, &q);
         // An event query marks a single point in the command stream, so it accepts D3DISSUE_END
         // but has no beginning to issue.
         return With<IDirect3DQuery9>(q, [](IDirect3DQuery9* query) { return query->Issue(D3DISSUE_BEGIN); });
     },
     MisuseCode::QueryIssueFlags},
    // buffers
    {"vertex buffer locked twice", nullptr,
     [](IDirect3DDevice9* d) {
         return With<IDirect3DVertexBuffer9>(VertexBuffer(d), [](IDirect3DVertexBuffer9* b) {
             void* p = nullptr;
             // Offset 0 and size 0 lock the whole buffer. As with the surface row, the second
             // result is saved before the unlock that ends the first lock.
             b->Lock(0, 0, &p, 0);
             const HRESULT hr = b->Lock(0, 0, &p, 0);
             b->Unlock();
             return hr;
         });
     },
     MisuseCode::BufferDoubleLock},
    {"lock past the buffer's end", nullptr,
     [](IDirect3DDevice9* d) {
         return With<IDirect3DVertexBuffer9>(VertexBuffer(d), [](IDirect3DVertexBuffer9* b) {
             void* p = nullptr;
             // The offset of 32 is inside the buffer, but 32 + 64 = 96 runs past its 64 bytes, so
             // offset and size have to be checked together.
             return b->Lock(32, 64, &p, 0);
         });
     },
     MisuseCode::BufferLockRange},
    {"32-bit indices on a 16-bit profile", "index16-only",
     [](IDirect3DDevice9* d) {
         IDirect3DIndexBuffer9* b = nullptr;
         return d->CreateIndexBuffer(64, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &b, nullptr);
     },
     MisuseCode::Index32NotAvailable},
    // D3DX
    {"D3DX filter that is no filter", nullptr,
     [](IDirect3DDevice9* d) {
         // The full chain gives the filter lower levels to fill and source level 0 exists, which
         // leaves the filter value 0x77 as the mistake.
         return With<IDirect3DTexture9>(Texture(d, 0),
                                        [](IDirect3DTexture9* t) { return D3DXFilterTexture(t, nullptr, 0, 0x77); });
     },
     MisuseCode::D3dxFilter},
    {"D3DX filter from a level beyond the texture's", nullptr,
     [](IDirect3DDevice9* d) {
         return With<IDirect3DTexture9>(Texture(d, 1), [](IDirect3DTexture9* t) {
             // Level 2 does not exist in a texture with one level, while D3DX_DEFAULT is a valid
             // filter.
             return D3DXFilterTexture(t, nullptr, 2, D3DX_DEFAULT);
         });
     },
     MisuseCode::D3dxSourceLevel},
    {"D3DX mesh without faces", nullptr,
     [](IDirect3DDevice9* d) {
         ID3DXMesh* mesh = nullptr;
         return D3DXCreateMeshFVF(0, 3, D3DXMESH_MANAGED, D3DFVF_XYZ, d, &mesh);
     },
     MisuseCode::D3dxMeshSize},
    {"D3DX texture without a device", nullptr,
     [](IDirect3DDevice9*) {
         IDirect3DTexture9* t = nullptr;
         // The row's own device is ignored and null is passed instead; the size, format and pool
         // are otherwise valid.
         return D3DXCreateTexture(nullptr, 16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
     },
     MisuseCode::D3dxNullArgument},
    // effects
    {"effect technique that does not exist", nullptr,
     [](IDirect3DDevice9* d) {
         return With<ID3DXEffect>(Effect(d), [](ID3DXEffect* e) { return e->SetTechnique("tech_Missing"); });
     },
     MisuseCode::EffectNoTechnique},
    {"effect matrix set on a vector parameter", nullptr,
     [](IDirect3DDevice9* d) {
         // The parameter exists but is a float4, so the type mismatch causes the refusal, and it
         // is expected under the same code as a missing parameter.
         return With<ID3DXEffect>(Effect(d), [](ID3DXEffect* e) {
             const D3DXMATRIX m{};
             return e->SetMatrix("fv_Colour", &m);
         });
     },
     MisuseCode::EffectNoParameter},
    {"effect End without Begin", nullptr,
     [](IDirect3DDevice9* d) { return With<ID3DXEffect>(Effect(d), [](ID3DXEffect* e) { return e->End(); }); },
     MisuseCode::EffectNotBegun},
};

TEST(MisuseCodes, EachMisuseIsRefusedWithItsCodeAndText) {
    // The rows provoke messages on purpose, so they are kept off stderr while the table runs; the
    // texts can still be read through DebugOutputTexts.
    SetDebugOutputToStderr(false);
    for (const MisuseCase& c : kCases) {
        SCOPED_TRACE(c.what);
        IDirect3DDevice9* device = CreateTestDevice(c.profile);
        ASSERT_TRUE(device);
        // Cleared after the device is made, so that nothing reported during its creation can be
        // taken for the row's own misuse.
        ClearDebugOutput();
        ClearLastMisuse();
        EXPECT_EQ(c.provoke(device), D3DERR_INVALIDCALL);
        EXPECT_EQ(LastMisuse(), c.code);
        const std::vector<std::string> texts = DebugOutputTexts();
        // Stops here when nothing was reported, because calling back() on an empty vector is
        // undefined.
        ASSERT_FALSE(texts.empty());
        // rfind with position 0 tests for a prefix, so the message may carry further details after
        // the fixed text of its code.
        EXPECT_EQ(texts.back().rfind(MisuseText(c.code), 0), 0u) << texts.back();
        // Each row gets its own device, so state set by one row, such as a vertex format or a
        // removed depth surface, cannot reach the next.
        device->Release();
    }
    SetDebugOutputToStderr(true);
}

}  // namespace
