// Whole frames of the application at 640 x 480 on the headless device for 1, 4 and 16
// sub-frames, split into the scene's sub-frames and the rest of the frame (average, depth of
// field, glare, luminance, composite). At each split the benchmark waits for the device by
// reading the current target back, so the times are the device's, not only the submission's.
// Run from the build directory (the program's media directory is "media" there).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/my_d3d_application.h"
#include "app/option_tables.h"
#include "platform/os/debug_output.h"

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

void BM_Frame(benchmark::State& state) {
    SetDebugOutputToStderr(false);
    COMMANDLINE cl;
    cl.bHeadless = cl.bStill = cl.bNoDemo = true;
    cl.nWidth = 640;
    cl.nHeight = 480;
    cl.nMultisample = (int)state.range(0);
    cl.nSeed = 1;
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
// Multisample options 0, 3 and 7: 1, 4 and 16 sub-frames.
BENCHMARK(BM_Frame)->ArgName("option")->Arg(0)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
