// The glare renderer's Render at 640 x 480 on the headless device for a few glare types (and the
// final composite), with the application's formats and work scale; programs are compiled before
// timing, and each iteration waits for the device so that the time is the GPU's, not only the
// submission's.
#include <benchmark/benchmark.h>

#include "glare/glare_tables.h"
#include "glare/render_glare.h"
#include "hdr/tex_util.h"
#include "platform/gl/gl_device_factory.h"
#include "platform/os/debug_output.h"

namespace {

constexpr UINT kW = 640, kH = 480;

struct GlareBench {
    IDirect3DDevice9* device = nullptr;
    CTexUtil* texUtil = nullptr;
    CRenderTex* scene = nullptr;
    CRenderGlare* glare = nullptr;
    IDirect3DSurface9* readBack = nullptr;

    bool Start(const char* pszProfile = "full-float") {
        SetDebugOutputToStderr(false);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kW;
        pp.BackBufferHeight = kH;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (FAILED(CreateHeadlessDevice(pszProfile, &pp, &device))) return false;
        texUtil = CTexUtil::GetInstance();
        texUtil->SetEffectDirectory(GF_SOURCE_DIR "/media/effect");
        HRESULT hr = texUtil->InitDeviceObjects(device);
        if (SUCCEEDED(hr)) hr = texUtil->RestoreDeviceObjects();
        if (FAILED(hr)) return false;
        scene = new CRenderTex("bench scene");
        scene->InitDeviceObjects(device);
        if (FAILED(scene->Create(kW, kH, D3DFMT_A16B16G16R16F, 0))) return false;
        scene->ColorFill(0xFFFFFFFF);
        glare = new CRenderGlare("bench glare");
        glare->SetWorkScale(512.0f);
        glare->InitDeviceObjects(device);
        if (FAILED(glare->Create(kW, kH, D3DFMT_A16B16G16R16F, D3DFMT_A16B16G16R16))) return false;
        return true;
    }
    // Waits for the device by reading the target back (a copy of the same size and format).
    void Finish(IDirect3DSurface9* target) {
        if (!readBack) {
            D3DSURFACE_DESC desc{};
            target->GetDesc(&desc);
            device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &readBack,
                                                nullptr);
        }
        device->GetRenderTargetData(target, readBack);
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(readBack->LockRect(&locked, nullptr, D3DLOCK_READONLY))) readBack->UnlockRect();
    }
    ~GlareBench() {
        if (glare) {
            glare->InvalidateDeviceObjects();
            glare->DeleteDeviceObjects();
            delete glare;
        }
        if (scene) {
            scene->InvalidateDeviceObjects();
            scene->DeleteDeviceObjects();
            delete scene;
        }
        if (texUtil) {
            texUtil->InvalidateDeviceObjects();
            texUtil->DeleteDeviceObjects();
            CTexUtil::ReleaseInstance();
        }
        if (readBack) readBack->Release();
        if (device) device->Release();
    }
};

// Render of glare type state.range(0) on a device of the profile, each iteration waited for.
void TimeGlareRender(benchmark::State& state, const char* pszProfile, bool bBloomSideBySide = true,
                     bool bJointCompose = true, bool bStreaksSideBySide = true) {
    GlareBench bench;
    if (!bench.Start(pszProfile) || BuildGlareTypes() != S_OK) {
        state.SkipWithError("no headless device");
        return;
    }
    bench.glare->SetBloomSideBySide(bBloomSideBySide);
    bench.glare->SetJointCompose(bJointCompose);
    bench.glare->SetStreaksSideBySide(bStreaksSideBySide);
    const int type = int(state.range(0));
    state.SetLabel(g_aGlareType[type].m_strName.GetString());
    bench.glare->Render(bench.scene, 1.0f, type, nullptr, 0.025f, 0.785f, 0.2f);  // compiles the programs
    bench.Finish(bench.glare->GetGlareWork()->GetSurface());
    for (auto _ : state) {
        bench.glare->Render(bench.scene, 1.0f, type, nullptr, 0.025f, 0.785f, 0.2f);
        bench.Finish(bench.glare->GetGlareWork()->GetSurface());
    }
}

void BM_GlareRender(benchmark::State& state) { TimeGlareRender(state, "full-float"); }

// The same Render with the star passes one streak at a time (one render target) and up to four
// streaks a pass (four targets), side by side in one run: Camera (4 streaks), Snow Cross
// Filter (6) and Sunny Cross Filter (8).
void BM_GlareStarPasses(benchmark::State& state) {
    TimeGlareRender(state, state.range(1) ? "full-float" : "single-render-target");
}
BENCHMARK(BM_GlareStarPasses)
    ->ArgNames({"type", "side_by_side"})
    ->ArgsProduct({{1, 7, 9}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same Render with the bloom levels blurred one by one (eight target changes) and side by
// side in one work target (five), in one run: Natural Bloom (bloom only) and Camera.
void BM_GlareBloomPasses(benchmark::State& state) { TimeGlareRender(state, "full-float", state.range(1) != 0); }
BENCHMARK(BM_GlareBloomPasses)
    ->ArgNames({"type", "side_by_side"})
    ->ArgsProduct({{2, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same Render with afterimage, star merge, bloom levels 2 .. 4 and glare sum in passes of
// their own and joined in the compose draw, in one run: Natural Bloom, Camera (a star of four
// streaks) and Sunny Cross Filter (eight: the merge stays apart).
void BM_GlareComposePasses(benchmark::State& state) { TimeGlareRender(state, "full-float", true, state.range(1) != 0); }
BENCHMARK(BM_GlareComposePasses)
    ->ArgNames({"type", "joint"})
    ->ArgsProduct({{2, 1, 9}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same Render with the streaks of a star merged in the compose draw each in its own textures
// (up to four a pass as render targets) and side by side in one row, in one run: Camera (4
// streaks) and Cine Camera Vertical Flare (2).
void BM_GlareStreakRow(benchmark::State& state) {
    TimeGlareRender(state, "full-float", true, true, state.range(1) != 0);
}
BENCHMARK(BM_GlareStreakRow)->ArgNames({"type", "row"})->ArgsProduct({{1, 12}, {0, 1}})->Unit(benchmark::kMillisecond);

BENCHMARK(BM_GlareRender)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(9)->Arg(11)->Unit(benchmark::kMillisecond);

void BM_GlareComposite(benchmark::State& state) {
    GlareBench bench;
    if (!bench.Start() || BuildGlareTypes() != S_OK) {
        state.SkipWithError("no headless device");
        return;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    bench.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    GLAREOUTPUT output;
    bench.glare->Render(bench.scene, 1.0f, 1, nullptr, 0.025f, 0.785f, 0.2f, &output);
    bench.glare->RestoreGlare(backBuffer, kW, kH, bench.scene, output, 1.0f, false);  // compiles the program
    bench.Finish(backBuffer);
    for (auto _ : state) {
        bench.glare->RestoreGlare(backBuffer, kW, kH, bench.scene, output, 1.0f, false);
        bench.Finish(backBuffer);
    }
    backBuffer->Release();
}
BENCHMARK(BM_GlareComposite)->Unit(benchmark::kMillisecond);

}  // namespace
