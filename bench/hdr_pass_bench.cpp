// Device costs of the HDR image passes on the headless device (full-float profile): each pass
// family at 640 x 480 and at the size it really runs at, beside a plain one-tap copy of the
// same size. Each iteration draws kPasses passes and then waits for the device by reading one
// texel back, so "ms_per_pass" is wall time per pass including the pass's set-up on the
// processor; "allocs_per_pass" counts processor allocations made by the passes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "app/allocation_counter.h"
#include "hdr/dof_kernels.h"
#include "hdr/hdr_encoding.h"
#include "hdr/render_tex.h"
#include "hdr/render_tex_set.h"
#include "hdr/tex_intensity.h"
#include "hdr/tex_util.h"
#include "platform/gl/gl_device_factory.h"

namespace {

constexpr int kPasses = 20;

// The headless device with the texture utilities loaded from the build tree's effect directory
// (beside the benchmark: ../media/effect).
class PassBench {
public:
    PassBench() {
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 480;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.Windowed = TRUE;
        if (FAILED(CreateHeadlessDevice("full-float", &pp, &m_pDevice))) return;
        char exe[4096] = {};
        if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) return;
        std::string dir(exe);
        dir = dir.substr(0, dir.rfind('/')) + "/../media/effect";
        m_pTexUtil = CTexUtil::GetInstance();
        m_pTexUtil->SetEffectDirectory(dir);
        m_bReady = SUCCEEDED(m_pTexUtil->InitDeviceObjects(m_pDevice)) && SUCCEEDED(m_pTexUtil->RestoreDeviceObjects());
        m_sync.InitDeviceObjects(m_pDevice);
        m_sync.Create(1, 1, D3DFMT_A8R8G8B8, 0);
        m_pDevice->CreateOffscreenPlainSurface(1, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &m_pSyncRead, nullptr);
    }
    ~PassBench() {
        m_sync.InvalidateDeviceObjects();
        m_sync.DeleteDeviceObjects();
        SafeRelease(m_pSyncRead);
        if (m_pTexUtil) {
            m_pTexUtil->InvalidateDeviceObjects();
            m_pTexUtil->DeleteDeviceObjects();
            CTexUtil::ReleaseInstance();
        }
        SafeRelease(m_pDevice);
    }
    bool Ready() const { return m_bReady; }

    CRenderTex* Target(CRenderTex& t, UINT w, UINT h) {
        t.InitDeviceObjects(m_pDevice);
        t.Create(w, h, D3DFMT_A16B16G16R16F, 0);
        return &t;
    }
    // Waits for everything drawn so far: one texel of the last target, copied and read back.
    void Finish(const CRenderTex& last) {
        const D3DXVECTOR4 zero(0, 0, 0, 0), one(1, 1, 1, 1);
        m_sync.SetRenderTarget(0);
        m_pTexUtil->MadTaps(TexQuad(1, 1, 1, 1, 0, 0), 1, &zero, &one, last.GetTexture(), HDR_PAIR_RGB_RGB, 1);
        m_pDevice->GetRenderTargetData(m_sync.GetSurface(), m_pSyncRead);
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(m_pSyncRead->LockRect(&locked, nullptr, D3DLOCK_READONLY))) m_pSyncRead->UnlockRect();
    }
    // Runs pass kPasses times per iteration and reports milliseconds and allocations per pass.
    template <class Pass>
    void Run(benchmark::State& state, const CRenderTex& last, Pass pass) {
        if (!m_bReady) {
            state.SkipWithError("no device or no TexUtil.fxo");
            return;
        }
        pass();  // first use: programs compile, the effect's caches fill
        Finish(last);
        double seconds = 0;
        long allocations = 0;
        for (auto _ : state) {
            const unsigned long long before = CountedAllocations();
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kPasses; ++i) pass();
            allocations += long(CountedAllocations() - before);
            Finish(last);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const double passes = double(state.iterations()) * kPasses;
        state.counters["ms_per_pass"] = seconds * 1000.0 / passes;
        state.counters["allocs_per_pass"] = double(allocations) / passes;
    }

    IDirect3DDevice9* m_pDevice = nullptr;
    CTexUtil* m_pTexUtil = nullptr;

private:
    bool m_bReady = false;
    CRenderTex m_sync{"PassBench::m_sync"};
    IDirect3DSurface9* m_pSyncRead = nullptr;
};

// Full-screen (640 x 480) and glare work (160 x 120) sizes.
void SizeArgs(benchmark::internal::Benchmark* b) {
    b->Args({640, 480})->Args({160, 120})->Unit(benchmark::kMillisecond);
}

// m taps of one texture (m = 1 is the plain copy every other figure compares with).
void BM_MadTaps(benchmark::State& state, UINT m) {
    PassBench bench;
    CRenderTex src("src"), dst("dst");
    const UINT w = UINT(state.range(0)), h = UINT(state.range(1));
    bench.Target(src, w, h);
    bench.Target(dst, w, h);
    D3DXVECTOR4 offsets[16], weights[16];
    for (UINT k = 0; k < 16; ++k) {
        offsets[k] = D3DXVECTOR4(float(k % 4) / w, float(k / 4) / h, 0, 0);
        weights[k] = D3DXVECTOR4(1.0f / m, 1.0f / m, 1.0f / m, 1.0f / m);
    }
    bench.Run(state, dst, [&] {
        bench.m_pTexUtil->SetPassState(1, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
        dst.SetRenderTarget(0);
        bench.m_pTexUtil->MadTaps(TexQuad(float(w), float(h), float(w), float(h), 1, 1), m, offsets, weights,
                                  src.GetTexture(), HDR_PAIR_RGB_RGB, 1);
    });
}
BENCHMARK_CAPTURE(BM_MadTaps, copy_1tap, 1u)->Apply(SizeArgs);
BENCHMARK_CAPTURE(BM_MadTaps, taps_4, 4u)->Apply(SizeArgs);
BENCHMARK_CAPTURE(BM_MadTaps, taps_16, 16u)->Apply(SizeArgs);

// n textures averaged (the sub-frame combine runs at the frame size).
void BM_MadTextures(benchmark::State& state, UINT n) {
    PassBench bench;
    CRenderTex src[4] = {CRenderTex("src0"), CRenderTex("src1"), CRenderTex("src2"), CRenderTex("src3")};
    CRenderTex dst("dst");
    const UINT w = UINT(state.range(0)), h = UINT(state.range(1));
    for (CRenderTex& s : src) bench.Target(s, w, h);
    bench.Target(dst, w, h);
    bench.Run(state, dst, [&] {
        bench.m_pTexUtil->SetPassState(n, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
        dst.SetRenderTarget(0);
        bench.m_pTexUtil->MadRenderTextures(TexQuad(float(w), float(h), float(w), float(h), 1, 1), n, src, nullptr,
                                            HDR_PAIR_RGB_RGB, 1);
    });
}
BENCHMARK_CAPTURE(BM_MadTextures, textures_4, 4u)->Apply(SizeArgs);

// One pass here is the whole blur (two 16-sample passes).
void BM_GaussianBlur(benchmark::State& state) {
    PassBench bench;
    CRenderTex src("src"), tmp("tmp"), dst("dst");
    const UINT w = UINT(state.range(0)), h = UINT(state.range(1));
    bench.Target(src, w, h);
    bench.Target(tmp, w, h);
    bench.Target(dst, w, h);
    bench.Run(state, dst, [&] {
        bench.m_pTexUtil->GaussianBlur(&src, &tmp, &dst, 1.0f, D3DXVECTOR3(1, 1, 1), 4.0f, 4.0f, 1.0f, HDR_PAIR_RGB_RGB,
                                       true);
    });
}
BENCHMARK(BM_GaussianBlur)->Apply(SizeArgs);

// The meter's reduction into its 16 x 16 work buffer plus the read-back of the other one; its
// real source is the glare renderer's reduced frame.
void BM_LuminanceMeter(benchmark::State& state) {
    PassBench bench;
    CRenderTex src("src");
    const UINT w = UINT(state.range(0)), h = UINT(state.range(1));
    bench.Target(src, w, h);
    CTexIntensity meter("meter");
    meter.InitDeviceObjects(bench.m_pDevice);
    meter.Create();
    bench.Run(state, src, [&] {
        meter.Measure(&src, 1.0f / 16, HDR_PAIR_RGB_RGB);
        meter.ReadBack(0.8f);
    });
    meter.InvalidateDeviceObjects();
    meter.DeleteDeviceObjects();
}
BENCHMARK(BM_LuminanceMeter)->Apply(SizeArgs);

// One pass here is the whole depth of field of a type (two or three gathers) on the scene set
// at the window size, every pixel blurred (alpha 1: a radius of the blur scale).
void BM_DepthOfField(benchmark::State& state, UINT nType) {
    PassBench bench;
    CRenderTexSet set("set");
    const UINT w = UINT(state.range(0)), h = UINT(state.range(1));
    set.InitDeviceObjects(bench.m_pDevice);
    set.Create(3, w, h, D3DFMT_A16B16G16R16F, D3DFMT_UNKNOWN, 0);
    set.SetRenderTarget(false, 0, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 128, 128, 128), 1.0f, 0);
    CRenderTex* pScene = set.GetTexture(0);
    bench.Run(state, *pScene,
              [&] { bench.m_pTexUtil->DepthOfField(nType, &set, 0, 0, 1, 2, float(w) / float(h), 0.01f, 0.3f, true); });
    set.InvalidateDeviceObjects();
    set.DeleteDeviceObjects();
}
void FrameSize(benchmark::internal::Benchmark* b) { b->Args({640, 480})->Unit(benchmark::kMillisecond); }
BENCHMARK_CAPTURE(BM_DepthOfField, square81, DOFTYPE_SQUARE81)->Apply(FrameSize);
BENCHMARK_CAPTURE(BM_DepthOfField, pentagon16, DOFTYPE_PENTAGON16)->Apply(FrameSize);
BENCHMARK_CAPTURE(BM_DepthOfField, hexagon37, DOFTYPE_HEXAGON37)->Apply(FrameSize);
BENCHMARK_CAPTURE(BM_DepthOfField, hexagon141, DOFTYPE_HEXAGON141)->Apply(FrameSize);

}  // namespace
