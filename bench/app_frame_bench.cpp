// Whole frames of the application on the headless device: 1, 4 and 16 sub-frames at 640 x 480
// and 1920 x 1080, split into the scene's sub-frames and the rest of the frame (average, depth
// of field, glare, luminance, composite); and the same 640 x 480 frames with the passes of the
// star streaks drawn one by one (a device with one render target) against drawn side by side
// (several targets), measured in one run. At each split the benchmark waits for the device by
// reading the current target back, so the times are the device's, not only the submission's.
// Run from the build directory (the program's media directory is "media" there).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/my_d3d_application.h"
#include "app/option_tables.h"
#include "platform/os/debug_output.h"
#include "platform/os/process_heap.h"

namespace {
using Clock = std::chrono::steady_clock;

struct StageTimes {
    Clock::time_point start, scene, end;
    IDirect3DSurface9* readBack = nullptr;
    D3DSURFACE_DESC readBackDesc = {};
    bool bTiming = false;

    // Copies the current render target to memory, which finishes every pass before it.
    void Wait(IDirect3DDevice9* device) {
        IDirect3DSurface9* target = nullptr;
        if (FAILED(device->GetRenderTarget(0, &target))) return;
        D3DSURFACE_DESC desc;
        target->GetDesc(&desc);
        if (readBack && (desc.Format != readBackDesc.Format || desc.Width != readBackDesc.Width)) SafeRelease(readBack);
        if (!readBack) {
            device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &readBack,
                                                nullptr);
            readBackDesc = desc;
        }
        if (readBack) {
            device->GetRenderTargetData(target, readBack);
            D3DLOCKED_RECT locked;
            if (SUCCEEDED(readBack->LockRect(&locked, nullptr, D3DLOCK_READONLY))) readBack->UnlockRect();
        }
        target->Release();
    }
    static void OnStage(void* user, IDirect3DDevice9* device, int stage) {
        auto* self = static_cast<StageTimes*>(user);
        if (!self->bTiming) return;
        self->Wait(device);
        (stage == CMyD3DApplication::FRAMESTAGE_SCENE ? self->scene : self->end) = Clock::now();
    }
};

// Runs frames of one configuration; times the scene and the rest of each frame.
void RunFrames(benchmark::State& state, int nMultisample, unsigned nWidth, unsigned nHeight, const char* pszProfile) {
    SetDebugOutputToStderr(false);
    KeepFreedHeapForReuse();  // as the program does from its start
    COMMANDLINE cl;
    cl.bHeadless = cl.bStill = cl.bNoAutoDemo = true;
    cl.nWidth = nWidth;
    cl.nHeight = nHeight;
    cl.nMultisample = nMultisample;
    cl.nSeed = 1;
    cl.strDeviceProfile = pszProfile;
    StageTimes times;
    {
        CMyD3DApplication app;
        app.ApplyCommandLine(cl);
        app.SetHeadlessRun(0, 0.05);
        app.SetFrameStageCallback(StageTimes::OnStage, &times);
        if (FAILED(app.Create(nullptr))) {
            state.SkipWithError("the application could not start (run from the build directory)");
            return;
        }
        app.RunFrames(5);  // programs compiled, exposure under way
        times.bTiming = true;
        double sceneSeconds = 0, restSeconds = 0;
        for (auto _ : state) {
            times.start = Clock::now();
            app.RunFrames(1);
            sceneSeconds += std::chrono::duration<double>(times.scene - times.start).count();
            restSeconds += std::chrono::duration<double>(times.end - times.scene).count();
        }
        times.bTiming = false;
        SafeRelease(times.readBack);
        state.counters["subframes"] = GetMultisampleCount(cl.nMultisample);
        state.counters["scene_ms"] = benchmark::Counter(1e3 * sceneSeconds, benchmark::Counter::kAvgIterations);
        state.counters["rest_ms"] = benchmark::Counter(1e3 * restSeconds, benchmark::Counter::kAvgIterations);
        app.Run();
    }
}

void BM_Frame(benchmark::State& state) {
    const bool bLarge = state.range(1) != 0;
    RunFrames(state, int(state.range(0)), bLarge ? 1920 : 640, bLarge ? 1080 : 480, "");
}
// Multisample options 0, 3 and 7: 1, 4 and 16 sub-frames; size 0: 640 x 480, 1: 1920 x 1080.
BENCHMARK(BM_Frame)
    ->ArgNames({"option", "size"})
    ->ArgsProduct({{0, 3, 7}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The default frame (4 sub-frames, "Camera") with the star passes one streak at a time (0: the
// one-target device) and up to four streaks a pass (1: the default device, four targets).
void BM_FrameStarPasses(benchmark::State& state) {
    RunFrames(state, 3, 640, 480, state.range(0) ? "" : "single-render-target");
}
BENCHMARK(BM_FrameStarPasses)->ArgName("side_by_side")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
