// Device lifecycle and capabilities: Reset refused while default-pool objects or extra
// back-buffer references live, CheckDeviceFormat and caps under every profile, the
// asynchronous read-back with D3DLOCK_DONOTWAIT, and the codes misuse is reported with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/d3d/d3d_misuse.h"
#include "platform/d3d/device_quirks.h"
#include "platform/gl/gl_device_factory.h"
#include "platform/os/debug_output.h"
#include "tests/support/headless_device.h"

namespace {
// Puts a headless device through resets, read-backs, wrong calls and a table of profiles, and
// checks both the returned codes and what is reported on the side. The fixture empties the debug
// output and the last misuse code before each of its tests, so LastMisuse and DebugOutputContains,
// which looks for a substring in any recorded text, answer for that test alone. LastMisuse hands
// back a single code, so each check of it has to follow the call it belongs to. The profile test
// does without the fixture and creates one device per table row.
bool DebugOutputContains(const char* text) {
    const std::vector<std::string> texts = DebugOutputTexts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

// Fields not set here stay zero through the value initialisation, so callers choose only the size;
// the format and the automatic depth-stencil surface are the same for each Reset.
D3DPRESENT_PARAMETERS Params(UINT width, UINT height) {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    return pp;
}

class DeviceLifecycleTest : public HeadlessDeviceTest {
protected:
    // The base class goes first, so anything reported during its set-up is wiped before the test
    // body starts. The echo to stderr is turned off because these tests provoke misuse on purpose;
    // the texts are still recorded, and the misuse test reads them back.
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        ClearDebugOutput();
        ClearLastMisuse();
        SetDebugOutputToStderr(false);
    }
    // Render target 0 and a system-memory surface of its size to copy it into.
    bool TargetAndCopy(IDirect3DSurface9** ppTarget, IDirect3DSurface9** ppCopy) {
        // Both surfaces come back with a reference that the caller must release. The result tells
        // only whether the copy was created; its format matters too, since GetRenderTargetData
        // refuses a mismatch.
        m_pDevice->GetRenderTarget(0, ppTarget);
        return m_pDevice->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, ppCopy,
                                                      nullptr) == D3D_OK;
    }
    void TearDown() override {
        // The echo is switched by a free function and does not belong to the device, so without
        // this line it would stay off for tests that run later in the same process.
        SetDebugOutputToStderr(true);
        HeadlessDeviceTest::TearDown();
    }
};

// Repeats Reset with the same parameters and changes only which objects are alive, so each refusal
// can be put down to one object. The managed texture lives through all the calls, which shows that
// its pool does not hold a reset back.
TEST_F(DeviceLifecycleTest, ResetIsRefusedWhileDefaultPoolObjectsLive) {
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                       nullptr),
              D3D_OK);
    IDirect3DTexture9* managed = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    D3DPRESENT_PARAMETERS pp = Params(80, 40);
    EXPECT_EQ(m_pDevice->Reset(&pp), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::ResetWithDefaultPool);

    // Bound to a stage, the released texture still lives: still refused.
    m_pDevice->SetTexture(0, target);
    // This gives up the test's own reference; from here on the binding to stage 0 is what keeps
    // the texture alive.
    target->Release();
    EXPECT_EQ(m_pDevice->Reset(&pp), D3DERR_INVALIDCALL);
    // Unbinding drops the last reference and the texture goes away, which is what lets the next
    // Reset through.
    m_pDevice->SetTexture(0, nullptr);
    ASSERT_EQ(m_pDevice->Reset(&pp), D3D_OK);

    IDirect3DSurface9* backBuffer = nullptr;
    // Fetched only after the successful Reset, so the description must show the new 80 by 40 size.
    // The call also adds a reference, which the next Reset trips over until it is released.
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 80u);
    EXPECT_EQ(desc.Height, 40u);
    EXPECT_EQ(m_pDevice->Reset(&pp), D3DERR_INVALIDCALL) << "back buffer still referenced";
    // A code of its own separates this refusal from the default-pool one checked above.
    EXPECT_EQ(LastMisuse(), MisuseCode::ResetWithBackBufferRef);
    backBuffer->Release();
    EXPECT_EQ(m_pDevice->Reset(&pp), D3D_OK);

    // The managed texture survived and still works.
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3D_OK);
    managed->UnlockRect(0);
    managed->Release();
}

TEST_F(DeviceLifecycleTest, ReadBackWithDoNotWaitAnswersStillDrawingUntilTheCopyArrived) {
    // A known colour is put in the target first, so the bytes read back later prove that the copy
    // holds the contents and not just that the lock succeeded.
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 1, 2, 3), 1.0f, 0), D3D_OK);
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* copy = nullptr;
    ASSERT_TRUE(TargetAndCopy(&target, &copy));
    ASSERT_EQ(m_pDevice->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    HRESULT hr;
    int tries = 0;
    // With D3DLOCK_DONOTWAIT the lock answers at once instead of blocking, so the loop polls until
    // the answer is something other than still drawing. The number of tries depends on the driver
    // and is used only in the failure message; zero tries is a valid outcome.
    while ((hr = copy->LockRect(&locked, nullptr, D3DLOCK_READONLY | D3DLOCK_DONOTWAIT)) == D3DERR_WASSTILLDRAWING)
        ++tries;
    ASSERT_EQ(hr, D3D_OK) << "after " << tries << " tries";
    // The surface is X8R8G8B8, so the top byte carries no meaning and is masked off. Red 1, green
    // 2 and blue 3 give 0x010203.
    EXPECT_EQ(*static_cast<const D3DCOLOR*>(locked.pBits) & 0xFFFFFF, 0x010203u);
    copy->UnlockRect();

    // A size or format mismatch is refused.
    IDirect3DSurface9* small = nullptr;
    // The format equals that of the copy accepted above, so the 8 by 8 size alone causes the
    // refusal.
    m_pDevice->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &small, nullptr);
    EXPECT_EQ(m_pDevice->GetRenderTargetData(target, small), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::ReadBackMismatch);
    small->Release();
    copy->Release();
    target->Release();
}

// A target drawn in an earlier scene is copied at once: the first LockRect with
// D3DLOCK_DONOTWAIT succeeds. Drawing into it again in the current scene makes the next copy
// asynchronous again, and that copy still holds the new contents.
TEST_F(DeviceLifecycleTest, ReadBackOfATargetFromAnEarlierSceneIsReadyAtOnce) {
    // The target is cleared in one scene and copied in the next. Moving GetRenderTargetData into
    // the first scene would take away the condition under test.
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* copy = nullptr;
    ASSERT_TRUE(TargetAndCopy(&target, &copy));
    ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 4, 5, 6), 1.0f, 0), D3D_OK);
    m_pDevice->EndScene();
    ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
    ASSERT_EQ(m_pDevice->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    // There is no polling loop here on purpose: a single still-drawing answer fails the test.
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY | D3DLOCK_DONOTWAIT), D3D_OK);
    EXPECT_EQ(*static_cast<const D3DCOLOR*>(locked.pBits) & 0xFFFFFF, 0x040506u);
    copy->UnlockRect();

    // A different colour from the first clear, so a copy that still held the old contents would
    // read 0x040506 and fail.
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 7, 8, 9), 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_pDevice->GetRenderTargetData(target, copy), D3D_OK);
    // Without D3DLOCK_DONOTWAIT this lock waits for the copy to arrive, so one call is enough.
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<const D3DCOLOR*>(locked.pBits) & 0xFFFFFF, 0x070809u);
    copy->UnlockRect();
    m_pDevice->EndScene();
    copy->Release();
    target->Release();
}

TEST_F(DeviceLifecycleTest, MisuseIsReportedWithItsCodeAndText) {
    // Three vertices of 16 bytes fill the 12 floats. The values play no part, as the draw is
    // refused for want of a format.
    const float vertices[12] = {};
    // No vertex format.
    EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 16), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::NoVertexFormat);
    EXPECT_TRUE(DebugOutputContains(MisuseText(MisuseCode::NoVertexFormat)));

    // Lock of a render target.
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                       nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    // A default-pool render target texture cannot be locked in Direct3D 9; its contents are
    // reached through a copy, as in the read-back tests.
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::LockNotLockable);

    // A texture bound to a stage while it is the render target.
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    // The surface is level 0 of the very texture bound to stage 0 on the next line, so the draw
    // would read from and write to the same memory.
    m_pDevice->SetRenderTarget(0, surface);
    m_pDevice->SetTexture(0, target);
    m_pDevice->SetFVF(D3DFVF_XYZRHW);
    const float tri[12] = {0, 0, 0.5f, 1, 8, 0, 0.5f, 1, 0, 8, 0.5f, 1};
    // Unlike the two cases before it, this draw goes ahead and returns D3D_OK, so the misuse code
    // is the only sign of the conflict.
    EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, 16), D3D_OK) << "reported, not refused";
    EXPECT_EQ(LastMisuse(), MisuseCode::TextureIsTarget);
    m_pDevice->SetTexture(0, nullptr);
    IDirect3DSurface9* backBuffer = nullptr;
    m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    // The back buffer is put back as the target and the stage is cleared before the releases, so
    // that the device no longer refers to the texture when the test lets go of it.
    m_pDevice->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    surface->Release();
    target->Release();

    // A shader compile error names the line of the given source, on the debug output and in the
    // compile log handed back.
    IDirect3DPixelShader9* shader = nullptr;
    std::string log;
    // The undeclared name stands on the third line of the string, counting from one. Whatever the
    // device puts in front of the source before compiling must therefore not shift the reported
    // number.
    EXPECT_EQ(m_pDevice->CreatePixelShader("void main() {\n  oC0 = vec4(1.0);\n  oC0 = undefinedThing;\n}\n", &shader,
                                           &log),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::ShaderCompile);
    EXPECT_TRUE(DebugOutputContains("line 3"));
    // Searching backwards from position 0 can match only at the very start, so this requires the
    // log to begin with the line number.
    EXPECT_EQ(log.rfind("line 3: ", 0), 0u) << log;
    EXPECT_NE(log.find("undefinedThing"), std::string::npos) << log;
}

// Which formats each profile offers as render targets, cube textures, sRGB back buffers and
// index buffers.
struct ProfileCase {
    // Must equal the name at the same position in the device's own profile table.
    const char* profile;
    bool floatTarget, unorm16Target, unorm16Cube, border, nonPow2, srgbBackBuffer, index32;
    DWORD renderTargets;
    // Zero unless a row says otherwise; only the last row names a quirk.
    DWORD quirks = 0;
};

TEST(DeviceProfiles, CheckDeviceFormatAndCapsFollowTheProfile) {
    // Rows are matched with GetDeviceProfiles by index, so their order counts as well as their
    // contents.
    const ProfileCase cases[] = {
        {"full-float", true, true, true, true, true, true, true, 4},
        {"rgba16-only", false, true, true, true, true, true, true, 4},
        {"rgba8-only", false, false, true, true, true, true, true, 4},
        {"float-no-rgba16-cube", true, true, false, true, true, true, true, 4},
        {"no-border", true, true, true, false, true, true, true, 4},
        {"pow2-only", true, true, true, true, false, true, true, 4},
        {"no-srgb-backbuffer", true, true, true, true, true, false, true, 4},
        {"index16-only", true, true, true, true, true, true, false, 4},
        {"single-render-target", true, true, true, true, true, true, true, 1},
        {"rgba8-srgb-quirk", false, false, true, true, true, true, true, 4, DEVICEQUIRK_NO_SRGBWRITE_PACKED_HDR},
    };
    size_t count = 0;
    const DeviceProfileInfo* profiles = GetDeviceProfiles(&count);
    // Stops the test before cases[i] could run past the array, and makes a newly added profile
    // fail until it has a row here.
    ASSERT_EQ(count, sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < count; ++i) {
        const ProfileCase& c = cases[i];
        SCOPED_TRACE(c.profile);
        EXPECT_STREQ(profiles[i].name, c.profile);
        // Compares addresses: the lookup must return the entry of the table itself, not an equal
        // copy.
        EXPECT_EQ(FindDeviceProfile(c.profile), &profiles[i]);
        IDirect3DDevice9* device = CreateTestDevice(c.profile, 16, 16);
        ASSERT_NE(device, nullptr);
        auto ok = [&](DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) {
            return device->CheckDeviceFormat(usage, type, format) == D3D_OK;
        };
        EXPECT_EQ(ok(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16F), c.floatTarget);
        EXPECT_EQ(ok(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A32B32G32R32F), c.floatTarget);
        EXPECT_EQ(ok(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16), c.unorm16Target);
        EXPECT_TRUE(ok(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8));
        EXPECT_EQ(ok(0, D3DRTYPE_CUBETEXTURE, D3DFMT_A16B16G16R16), c.unorm16Cube);
        EXPECT_TRUE(ok(0, D3DRTYPE_CUBETEXTURE, D3DFMT_A8R8G8B8));
        EXPECT_TRUE(ok(0, D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16F)) << "float textures are always sampled";
        EXPECT_EQ(ok(D3DUSAGE_QUERY_SRGBWRITE, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8), c.srgbBackBuffer);
        EXPECT_TRUE(ok(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8));
        EXPECT_TRUE(ok(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16));
        EXPECT_FALSE(ok(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_D16));
        EXPECT_FALSE(ok(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8));
        EXPECT_FALSE(ok(0, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5)) << "unknown to the device";
        EXPECT_TRUE(ok(D3DUSAGE_QUERY_FILTER, D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16F));

        D3DCAPS9 caps{};
        ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
        EXPECT_EQ(bool(caps.TextureAddressCaps & D3DPTADDRESSCAPS_BORDER), c.border);
        EXPECT_EQ(bool(caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL), c.nonPow2);
        // The two bits are opposites here: a profile reports either the power-of-two limit or the
        // conditional support for other sizes.
        EXPECT_EQ(bool(caps.TextureCaps & D3DPTEXTURECAPS_POW2), !c.nonPow2);
        EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP);
        EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(3, 0));
        EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(3, 0));
        EXPECT_GE(caps.MaxTextureWidth, 2048u);
        EXPECT_EQ(caps.NumSimultaneousRTs, c.renderTargets);
        // A 16-bit index reaches at most 0xFFFF, so a profile without 32-bit indices has to report
        // that as its highest vertex index.
        EXPECT_EQ(caps.MaxVertexIndex, c.index32 ? 0xFFFFFFu : 0xFFFFu);
        EXPECT_EQ(GetDeviceQuirks(device), c.quirks);

        // Creation follows the answers.
        IDirect3DTexture9* texture = nullptr;
        // Neither 640 nor 480 is a power of two, and the format is one that every profile accepts
        // as a target, so the size alone decides. The "pow2-only" row must fail here.
        EXPECT_EQ(SUCCEEDED(device->CreateTexture(640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                  &texture, nullptr)),
                  c.nonPow2);
        SafeRelease(texture);
        // With 16 by 16 the size is fine under each profile, which leaves the float format to
        // decide.
        EXPECT_EQ(SUCCEEDED(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16F,
                                                  D3DPOOL_DEFAULT, &texture, nullptr)),
                  c.floatTarget);
        SafeRelease(texture);

        IDirect3DIndexBuffer9* indices = nullptr;
        EXPECT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &indices, nullptr),
                  c.index32 ? D3D_OK : D3DERR_INVALIDCALL);
        if (!c.index32) {
            // Checked only where creation was refused, since a successful call has no misuse to
            // report.
            EXPECT_EQ(LastMisuse(), MisuseCode::Index32NotAvailable);
        }
        SafeRelease(indices);
        EXPECT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr), D3D_OK);
        SafeRelease(indices);

        const std::string description = GetDeviceDescription(device);
        EXPECT_NE(description.find(std::string(" - ") + c.profile), std::string::npos) << description;
        EXPECT_STREQ(GetDeviceProfileName(device), c.profile);
        device->Release();
    }
    EXPECT_EQ(FindDeviceProfile("no-such-profile"), nullptr);
}
}  // namespace
