// glimmerfall-tool glare's work per picture on the headless device: a still (upload, settling of
// the automatic exposure and the afterimage, composite, PNG written) at 1920 x 1080 and 3840 x 2160
// through "Camera" and "Natural Bloom", and pictures per second of a 640 x 480 sequence (upload,
// one frame, composite, PNG written). The picture is made in memory: a dim gradient with a few
// bright lamps.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "glare/glare_tables.h"
#include "platform/os/debug_output.h"
#include "tools/glare/picture_glare.h"

namespace {

FloatPicture Lamps(int width, int height) {
    FloatPicture p;
    p.width = width;
    p.height = height;
    p.rgb.resize((size_t)width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float* t = &p.rgb[((size_t)y * width + x) * 3];
            t[0] = 0.05f + 0.1f * x / width;
            t[1] = 0.05f + 0.1f * y / height;
            t[2] = 0.1f;
        }
    for (int k = 1; k <= 5; ++k) {
        const int cx = width * k / 6, cy = height * (k % 3 + 1) / 4;
        for (int y = cy - 3; y <= cy + 3; ++y)
            for (int x = cx - 3; x <= cx + 3; ++x)
                for (int c = 0; c < 3; ++c) p.rgb[((size_t)y * width + x) * 3 + c] = 500.0f * k;
    }
    return p;
}

bool OpenGlare(PictureGlare& glare, int nGlareType) {
    SetDebugOutputToStderr(false);
    BuildGlareTypes();
    GlareSettings settings;
    settings.nGlareType = nGlareType;
    std::string error;
    return glare.Open(settings, GF_SOURCE_DIR "/media/effect", error);
}

const std::string kOutput = "/tmp/gf_glare_tool_bench.png";

// state.range(0): glare type; range(1), range(2): picture size.
void BM_GlareToolStill(benchmark::State& state) {
    PictureGlare glare;
    if (!OpenGlare(glare, (int)state.range(0))) return state.SkipWithError("no device or effect");
    const FloatPicture picture = Lamps((int)state.range(1), (int)state.range(2));
    std::string error;
    for (auto _ : state) {
        if (!glare.Load(picture, error)) return state.SkipWithError(error.c_str());
        glare.Settle();
        if (!glare.SaveDisplay(kOutput, error)) return state.SkipWithError(error.c_str());
    }
    std::remove(kOutput.c_str());
    state.SetLabel(g_aGlareType[state.range(0)].m_strName.GetString());
}
BENCHMARK(BM_GlareToolStill)
    ->Args({1, 1920, 1080})
    ->Args({2, 1920, 1080})
    ->Args({1, 3840, 2160})
    ->Args({2, 3840, 2160})
    ->Unit(benchmark::kSecond)
    ->Iterations(2)
    ->UseRealTime();

void BM_GlareToolSequence(benchmark::State& state) {
    PictureGlare glare;
    if (!OpenGlare(glare, 1)) return state.SkipWithError("no device or effect");
    const FloatPicture picture = Lamps(640, 480);
    std::string error;
    if (!glare.Load(picture, error)) return state.SkipWithError(error.c_str());
    glare.Settle();
    for (auto _ : state) {
        if (!glare.Load(picture, error)) return state.SkipWithError(error.c_str());
        glare.Frame(1.0f / 30.0f);
        if (!glare.SaveDisplay(kOutput, error)) return state.SkipWithError(error.c_str());
    }
    std::remove(kOutput.c_str());
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("Camera, 640 x 480 pictures");
}
BENCHMARK(BM_GlareToolSequence)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
