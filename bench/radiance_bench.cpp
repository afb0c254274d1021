// Radiance reading against stb_image on the same 2048 x 1024 run-length picture, and building and
// loading a light-environment cache for a 1024 x 1024 cross with its mip chain. Compare the
// medians: LoadRadiance should take at most two thirds of stbi_loadf's time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/file_helpers.h"
#include "content/hdr_image.h"
#include "content/light_environment.h"
#include "content/radiance_writer.h"
#include "platform/gl/gl_device_factory.h"
#include "platform/os/debug_output.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_HDR
// A private copy for the comparison, of which the benchmark calls two functions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

// A picture with smooth areas and detail, like a sky: runs and literal stretches both.
std::string WritePicture(const char* name, unsigned w, unsigned h) {
    const std::string path = std::string("/tmp/") + name;
    std::vector<float> rgb((size_t)w * h * 3);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            float* p = &rgb[((size_t)y * w + x) * 3];
            const bool detail = ((x / 64) + (y / 64)) % 2 == 0;
            const float v = detail ? 0.5f + 0.4f * std::sin(x * 0.37f) * std::cos(y * 0.21f) : 1.0f + y / (float)h;
            p[0] = v * 3.0f, p[1] = v, p[2] = v * 0.5f;
        }
    SaveRadiance(path, w, h, rgb.data());
    return path;
}

const std::string& Panorama() {
    static const std::string path = WritePicture("gf_bench_panorama.hdr", 2048, 1024);
    return path;
}

void BM_LoadRadiance(benchmark::State& state) {
    for (auto _ : state) {
        CHDRImage image;
        benchmark::DoNotOptimize(image.LoadRadiance(Panorama().c_str()));
    }
}
BENCHMARK(BM_LoadRadiance)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_StbiLoadf(benchmark::State& state) {
    for (auto _ : state) {
        int w, h, n;
        float* data = stbi_loadf(Panorama().c_str(), &w, &h, &n, 3);
        benchmark::DoNotOptimize(data);
        stbi_image_free(data);
    }
}
BENCHMARK(BM_StbiLoadf)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

class BenchHost : public ILightEnvHost {
public:
    CStr FindMediaFile(const CStr& name, const CStr& dir) override { return ExistingFileIn(dir, name); }
    void ShowMessage(const char*) override {}
};

// A headless device and a light environment over a 1024 x 1024 cross in /tmp.
struct CacheBench {
    IDirect3DDevice9* device = nullptr;
    BenchHost host;
    CLightEnvironment env{&host};
    CacheBench() {
        SetDebugOutputToStderr(false);
        D3DPRESENT_PARAMETERS pp = {};
        pp.BackBufferWidth = pp.BackBufferHeight = 16;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        CreateHeadlessDevice(nullptr, &pp, &device);
        WritePicture("gf_bench_cross.hdr", 1024, 1024);
        env.SetLightEnvDir("/tmp");
        env.SetEnvMapFormat(D3DFMT_A16B16G16R16);
        if (device) env.InitDeviceObjects(device, D3DFMT_A16B16G16R16);
    }
};

CacheBench& Cache() {
    static CacheBench bench;
    return bench;
}

void Touch(const char* path, long seconds) {
    struct timespec t[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path, t, 0);
}

void BM_BuildEnvironmentCache(benchmark::State& state) {
    CacheBench& b = Cache();
    for (auto _ : state) {
        Touch("/tmp/gf_bench_cross.hdr", 4000000);  // newer than the cache: rebuilt
        Touch("/tmp/Caches/gf_bench_cross.dds", 1000000);
        IDirect3DCubeTexture9* cube = nullptr;
        benchmark::DoNotOptimize(b.env.LoadEnvironmentCube("gf_bench_cross", &cube));
        SafeRelease(cube);
    }
}
BENCHMARK(BM_BuildEnvironmentCache)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadEnvironmentCache(benchmark::State& state) {
    CacheBench& b = Cache();
    for (auto _ : state) {
        Touch("/tmp/gf_bench_cross.hdr", 1000000);  // older than the cache: read as it is
        Touch("/tmp/Caches/gf_bench_cross.dds", 4000000);
        IDirect3DCubeTexture9* cube = nullptr;
        benchmark::DoNotOptimize(b.env.LoadEnvironmentCube("gf_bench_cross", &cube));
        SafeRelease(cube);
    }
}
BENCHMARK(BM_LoadEnvironmentCache)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
