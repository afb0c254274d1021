// The program entry: with no arguments the window runs until it is closed; the options of
// app/command_line.h run headless, for a number of frames, and save the last frame.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/allocation_counter.h"
#include "app/command_line.h"
#include "app/frame_bench.h"
#include "app/my_d3d_application.h"
#include "platform/gl/software_rasterizer_threads.h"
#include "platform/os/debug_output.h"
#include "platform/os/process_heap.h"
#include "platform/ui/program_resources.h"
#include "platform/ui/ui_host.h"

namespace {
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A window needs an X or Wayland display (or a video driver chosen by hand).
bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("SDL_VIDEODRIVER"); }

int RunApplication(const COMMANDLINE& cl) {
    if (cl.bBench || cl.bBenchAll) return RunFrameBench(cl, CountedAllocations);
    CMyD3DApplication app;
    app.ApplyCommandLine(cl);
    if (cl.bHeadless) {
        // The frames are driven below, so that the screenshot sees the last one before teardown.
        app.SetHeadlessRun(0, cl.fFrameStep > 0.0 ? cl.fFrameStep : COMMANDLINE::DEFAULT_HEADLESS_STEP);
    }
    // The window's menu bar, accelerators and dialogs; headless runs have none.
    std::unique_ptr<CUiHost> pUi;
    if (!cl.bHeadless) {
        pUi = std::make_unique<CUiHost>(&app, IDR_MAINMENU, IDR_MAINACCEL);
        app.SetUiHost(pUi.get());
    }
    // The error box has said why; scripts running the program see the failure in the exit code.
    if (FAILED(app.Create(nullptr))) return 1;
    const int nFrames = cl.nFrames > 0 ? cl.nFrames : cl.bHeadless ? COMMANDLINE::DEFAULT_HEADLESS_FRAMES : 0;
    if (nFrames == 0) return app.Run();
    app.RunFrames(nFrames);
    // Nothing closes a headless run early but an error box that ends the program.
    int nResult = cl.bHeadless && app.IsClosed() ? 1 : 0;
    if (app.GetRecordFailures() > 0) nResult = 1;
    if (!cl.strScreenshot.empty() && (app.IsClosed() || FAILED(app.SaveScreenshot(cl.strScreenshot.c_str())))) {
        std::fprintf(stderr, "glimmerfall: --screenshot: '%s' could not be written\n", cl.strScreenshot.c_str());
        nResult = 1;
    }
    if (!app.IsClosed()) app.SendMessage(WM_CLOSE, 0, 0);
    return nResult;
}
}  // namespace

int main(int argc, char** argv) {
    KeepFreedHeapForReuse();
    LeaveProcessorForMainThread();
    COMMANDLINE cl;
    std::string error;
    switch (ParseCommandLine(argc, argv, &cl, &error)) {
        case CMDLINE_HELP: std::fputs(CommandLineHelp().c_str(), stdout); return 0;
        case CMDLINE_VERSION: std::fputs(CommandLineVersion().c_str(), stdout); return 0;
        case CMDLINE_LIST_PROFILES: std::fputs(CommandLineProfileList().c_str(), stdout); return 0;
        case CMDLINE_ERROR: std::fprintf(stderr, "%s\n", error.c_str()); return 2;
        case CMDLINE_RUN: break;
    }
    if (!cl.bHeadless && !HasDisplay()) {
        std::fputs("glimmerfall: no display: set DISPLAY or use --headless\n", stderr);
        return 1;
    }
    return RunApplication(cl);
}
