/*
 * Runs the application headless, frame by frame, and prints where the time, draws and allocations
 * of a frame go. RunFrameBench settles the configuration and passes it to RunConfiguration, which
 * builds a fresh application and stage timer, runs the warm-up and the timed frames, and boils the
 * samples down into a BENCHRESULT. PrintReport turns a single result into a table; PrintLine turns
 * each result of the standard set into one line of key=value pairs. The timer has to outlive the
 * application, and its queries have to be read and released before the window is closed.
 */
#include "app/frame_bench.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/frame_stage_timer.h"
#include "app/my_d3d_application.h"
#include "app/option_tables.h"
#include "glare/glare_tables.h"
#include "platform/gl/gl_device_factory.h"

namespace {
constexpr int STAGE_COUNT = CFrameStageTimer::STAGE_COUNT;
constexpr int STEP_COUNT = CFrameStageTimer::STEP_COUNT;
// Indexed by stage number, so the order must follow the FRAMESTAGE values; an entry left out would
// be a null pointer handed to printf.
const char* const g_apszStageName[STAGE_COUNT] = {"scene",     "combine",   "dof",    "glare",
                                                  "luminance", "composite", "overlay"};
// The glare renderer's steps (IGlareStepObserver::GLARESTEP_*), printed under the glare stage.
const char* const g_apszStepName[STEP_COUNT] = {"sources", "bloom", "ghosts", "stars", "afterimage", "compose"};

// The two stage arrays have one entry more than there are stages: index STAGE_COUNT holds the
// whole frame.
struct BENCHRESULT {
    double afDeviceMs[STAGE_COUNT + 1] = {};
    double afProcessorMs[STAGE_COUNT + 1] = {};
    double afStepDeviceMs[STEP_COUNT] = {};
    double afStepProcessorMs[STEP_COUNT] = {};
    double fFramesPerSecond = 0;
    DeviceCounters perFrame;  // the medians of what the device was sent in each timed frame
    // Totals over the warm-up and over the timed frames, then the largest count of a single timed
    // frame; all stay 0 without a counter function.
    unsigned long long nWarmupAllocations = 0, nTimedAllocations = 0, nMostInAFrame = 0;
    int nFrames = 0;
    // The configuration as the application settled it (options may step down on a device).
    int nGlareType = 0, nSubFrames = 0, nDofType = 0;
    unsigned nWidth = 0, nHeight = 0;
};

// Each counter's median over the frames (each frame's counts taken apart from the others').
DeviceCounters MedianCounts(const std::vector<DeviceCounters>& aFrames) {
    auto median = [&](unsigned long long DeviceCounters::*field) {
        std::vector<unsigned long long> v;
        for (const DeviceCounters& c : aFrames) v.push_back(c.*field);
        std::sort(v.begin(), v.end());
        // For 50 frames this is v[25], the upper of the two middle values, so the result is a
        // count some frame really had, not an average.
        return v.empty() ? 0ull : v[v.size() / 2];
    };
    // The three medians are taken separately and need not come from the same frame.
    return {median(&DeviceCounters::nTargetChanges), median(&DeviceCounters::nDraws),
            median(&DeviceCounters::nPrimitives)};
}

// Returns false when the application cannot be created or closes before the end. *pResult must be
// freshly constructed, because the allocation total and maximum build on what is already there.
bool RunConfiguration(const COMMANDLINE& cl, AllocationCountFn pfnAllocations, BENCHRESULT* pResult) {
    const int nFrames = cl.nFrames > 0 ? cl.nFrames : COMMANDLINE::BENCH_FRAMES;
    // Declared before the application and so destroyed after it, which keeps the pointers
    // registered below valid for as long as the application can call them.
    CFrameStageTimer timer(nFrames);
    CMyD3DApplication app;
    app.ApplyCommandLine(cl);
    app.SetHeadlessRun(0, cl.fFrameStep > 0.0 ? cl.fFrameStep : COMMANDLINE::DEFAULT_HEADLESS_STEP);
    app.SetFrameStageCallback(CFrameStageTimer::OnStage, &timer);
    app.SetGlareStepObserver(&timer);
    if (FAILED(app.Create(nullptr))) return false;
    auto Allocations = [&] { return pfnAllocations ? pfnAllocations() : 0ull; };
    // Read after Create, so start-up allocations are not counted as warm-up.
    const unsigned long long nStart = Allocations();
    for (int i = 0; i < COMMANDLINE::BENCH_WARMUP_FRAMES; ++i) {
        // A negative index keeps the clocks running but stores nothing; the first of these frames
        // also makes the timer's queries, outside the timed frames.
        timer.BeginFrame(-1);
        app.RunFrames(1);
    }
    BENCHRESULT& r = *pResult;
    // Reserved, so that the timed frames allocate nothing here either.
    std::vector<DeviceCounters> aFrameCounts;
    aFrameCounts.reserve((size_t)nFrames);
    // Read after the reserve, whose own allocation therefore falls into the warm-up count.
    unsigned long long nBefore = Allocations();
    r.nWarmupAllocations = nBefore - nStart;
    for (int i = 0; i < nFrames && !app.IsClosed(); ++i) {
        // The device counters are running totals, so a frame's share is the difference between the
        // readings on either side of it.
        const DeviceCounters before = GetDeviceCounters(app.GetDevice());
        timer.BeginFrame(i);
        app.RunFrames(1);
        timer.EndFrame();
        const DeviceCounters after = GetDeviceCounters(app.GetDevice());
        aFrameCounts.push_back({after.nTargetChanges - before.nTargetChanges, after.nDraws - before.nDraws,
                                after.nPrimitives - before.nPrimitives});
        // Each reading is the next frame's starting point, so nothing between frames is missed:
        // readings of 100, 103, 103 and 110 give a total of 10 and a maximum of 7.
        const unsigned long long nAfter = Allocations();
        r.nTimedAllocations += nAfter - nBefore;
        r.nMostInAFrame = std::max(r.nMostInAFrame, nAfter - nBefore);
        nBefore = nAfter;
    }
    const bool bClosed = app.IsClosed();
    // Finish reads the query sets still in flight; releasing first would lose the device times of
    // the last frames. Both come before WM_CLOSE, while the device still exists.
    timer.Finish();
    timer.ReleaseQueries();
    for (int s = 0; s <= STAGE_COUNT; ++s) {
        r.afDeviceMs[s] = timer.MedianDevice(s);
        r.afProcessorMs[s] = timer.MedianProcessor(s);
    }
    for (int k = 0; k < STEP_COUNT; ++k) {
        r.afStepDeviceMs[k] = timer.MedianStepDevice(k);
        r.afStepProcessorMs[k] = timer.MedianStepProcessor(k);
    }
    r.fFramesPerSecond = timer.FramesPerSecond();
    r.perFrame = MedianCounts(aFrameCounts);
    r.nFrames = nFrames;
    r.nGlareType = app.GetGlareType();
    r.nSubFrames = GetMultisampleCount(app.GetMultisample());
    r.nDofType = app.GetDofType();
    r.nWidth = timer.GetBackBufferDesc().Width;
    r.nHeight = timer.GetBackBufferDesc().Height;
    if (!bClosed) app.SendMessage(WM_CLOSE, 0, 0);
    return !bClosed;
}

// With no profile named, the first entry of the profile table is reported, so that entry has to be
// the application's default.
std::string ProfileOf(const COMMANDLINE& cl) {
    if (!cl.strDeviceProfile.empty()) return cl.strDeviceProfile;
    size_t n = 0;
    return GetDeviceProfiles(&n)[0].name;
}

void PrintReport(const COMMANDLINE& cl, const BENCHRESULT& r) {
    std::printf("configuration: %ux%u, glare %d \"%s\", %d sub-frames, depth of field %d \"%s\", profile %s\n",
                r.nWidth, r.nHeight, r.nGlareType, g_aGlareType[r.nGlareType].m_strName.GetString(), r.nSubFrames,
                r.nDofType, g_aDofTypeOption[r.nDofType].pszName, ProfileOf(cl).c_str());
    std::printf("%d warm-up frames, %d timed frames; medians in milliseconds, device times from timer queries\n",
                COMMANDLINE::BENCH_WARMUP_FRAMES, r.nFrames);
    std::printf("%-10s %10s %10s\n", "stage", "device", "processor");
    for (int s = 0; s < STAGE_COUNT; ++s) {
        std::printf("%-10s %10.2f %10.2f\n", g_apszStageName[s], r.afDeviceMs[s], r.afProcessorMs[s]);
        // Only the glare stage goes on to its step rows. Their indent is taken out of the device
        // column, 2 + 10 + 1 + 8 = 21 characters against 10 + 1 + 10 above, so the columns stay
        // aligned.
        if (s != CMyD3DApplication::FRAMESTAGE_GLARE) continue;
        for (int k = 0; k < STEP_COUNT; ++k)
            std::printf("  %-10s %8.2f %10.2f\n", g_apszStepName[k], r.afStepDeviceMs[k], r.afStepProcessorMs[k]);
    }
    std::printf("%-10s %10.2f %10.2f\n", "frame", r.afDeviceMs[STAGE_COUNT], r.afProcessorMs[STAGE_COUNT]);
    std::printf("fps: %.1f\n", r.fFramesPerSecond);
    std::printf("per frame: %llu render-target changes, %llu draws, %llu primitives (medians)\n",
                r.perFrame.nTargetChanges, r.perFrame.nDraws, r.perFrame.nPrimitives);
    std::printf("allocations: %llu in the warm-up, %llu in the timed frames (at most %llu in one frame)\n",
                r.nWarmupAllocations, r.nTimedAllocations, r.nMostInAFrame);
}

// Keys are separated by single blanks and the line break comes last, so one configuration stays on
// one line; pszVaried names the setting that differs from the base.
void PrintLine(const char* pszVaried, const COMMANDLINE& cl, const BENCHRESULT& r) {
    std::printf("bench varied=%s size=%ux%u glare=%d subframes=%d dof=%d profile=%s", pszVaried, r.nWidth, r.nHeight,
                r.nGlareType, r.nSubFrames, r.nDofType, ProfileOf(cl).c_str());
    for (int s = 0; s < STAGE_COUNT; ++s)
        std::printf(" %s_ms=%.2f %s_cpu_ms=%.2f", g_apszStageName[s], r.afDeviceMs[s], g_apszStageName[s],
                    r.afProcessorMs[s]);
    const double fFrame = r.afDeviceMs[STAGE_COUNT];
    // Allocations per frame are a mean, unlike the medians around them: 75 allocations in 50
    // frames print as 1.50.
    std::printf(" frame_ms=%.2f frame_cpu_ms=%.2f fps=%.1f allocs_warmup=%llu allocs_per_frame=%.2f", fFrame,
                r.afProcessorMs[STAGE_COUNT], r.fFramesPerSecond, r.nWarmupAllocations,
                r.nFrames ? double(r.nTimedAllocations) / r.nFrames : 0.0);
    std::printf(" target_changes=%llu draws=%llu primitives=%llu", r.perFrame.nTargetChanges, r.perFrame.nDraws,
                r.perFrame.nPrimitives);
    for (int k = 0; k < STEP_COUNT; ++k)
        std::printf(" glare_%s_ms=%.2f glare_%s_cpu_ms=%.2f", g_apszStepName[k], r.afStepDeviceMs[k], g_apszStepName[k],
                    r.afStepProcessorMs[k]);
    std::printf("\n");
    // Output to a file or pipe is block-buffered; flushing makes each line available as soon as
    // its configuration is done.
    std::fflush(stdout);
}
}  // namespace

int RunFrameBench(const COMMANDLINE& cl, AllocationCountFn pfnAllocations) {
    // A fixed configuration: the demonstration would change it, the clock would seed it.
    COMMANDLINE base = cl;
    base.bHeadless = base.bNoAutoDemo = true;
    // Only a negative seed is replaced, so a seed given on the command line is kept.
    if (base.nSeed < 0) base.nSeed = 1;
    BENCHRESULT r;
    if (!cl.bBenchAll) {
        if (!RunConfiguration(base, pfnAllocations, &r)) return 1;
        PrintReport(base, r);
        return 0;
    }
    // The standard set: each setting varied alone from the base configuration.
    int nResult = 0;
    // Clears the shared result first, since RunConfiguration adds to it. A failed configuration
    // prints no line and makes the exit code 1, but the rest of the set still runs.
    auto Run = [&](const char* pszVaried, const COMMANDLINE& c) {
        r = BENCHRESULT();
        if (RunConfiguration(c, pfnAllocations, &r))
            PrintLine(pszVaried, c, r);
        else
            nResult = 1;
    };
    for (int i = 0; i < NUM_GLARETYPES; ++i) {
        COMMANDLINE c = base;
        c.nGlareType = i;
        Run("glare", c);
    }
    for (int i = 0; i < MULTISAMPLE_COUNT; ++i) {
        // The choice goes by the option's sub-frame count, while nMultisample takes its index in
        // the table; only counts of 1, 4 and 16 are run.
        const int n = g_aMultisampleOption[i].nValue;
        if (n != 1 && n != 4 && n != 16) continue;
        COMMANDLINE c = base;
        c.nMultisample = i;
        Run("subframes", c);
    }
    for (int i = 0; i < DOFTYPE_COUNT; ++i) {
        COMMANDLINE c = base;
        c.nDofType = i;
        Run("dof", c);
    }
    size_t nProfiles = 0;
    const DeviceProfileInfo* pProfiles = GetDeviceProfiles(&nProfiles);
    for (size_t i = 0; i < nProfiles; ++i) {
        COMMANDLINE c = base;
        c.strDeviceProfile = pProfiles[i].name;
        Run("profile", c);
    }
    return nResult;
}
