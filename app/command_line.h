// The program's command-line options.
//
// What it is for: turning argv into the settings a run starts from: headless runs with a fixed
// frame count and step, the window or back-buffer size, a screenshot of the last frame, the
// device profile, and start-up selections (material, glare type, depth of field, multisample,
// light environment, model, demonstration and animation off, overlay off), and the frame
// benchmark.
// What it is not: the application; main() hands the parsed settings to it. With no arguments
// every setting keeps the program's defaults.
// How it is used:
//   COMMANDLINE cl; std::string error;
//   switch (ParseCommandLine(argc, argv, &cl, &error)) { case CMDLINE_ERROR: print error, exit 2; ... }
#pragma once

#include <string>

struct COMMANDLINE {
    bool bHeadless = false;
    unsigned nWidth = 0, nHeight = 0;  // 0: the default size
    int nFrames = 0;                   // 0: until the window closes (headless: DEFAULT_HEADLESS_FRAMES)
    double fFrameStep = 0.0;           // 0: measured (headless: DEFAULT_HEADLESS_STEP)
    std::string strScreenshot;         // .png or .bmp (the back buffer), .pfm or .hdr (the HDR scene)
    std::string strRecord;             // absolute frame pattern (one %d field) of --record, as --screenshot
    std::string strMediaDir;           // absolute; "" for the default lookup
    std::string strDeviceProfile;      // the profile's own name, "" for the default
    bool bNoAutoDemo = false;
    bool bStill = false;
    bool bNoOverlay = false;
    int nMaterial = -1;  // -1: keep the default
    int nGlareType = -1;
    int nDofType = -1;
    int nMultisample = -1;
    long long nSeed = -1;  // -1: the clock seeds the satellites' orbits
    std::string strEnvironment;
    std::string strModel;
    bool bFixedExposure = false;  // --exposure STOPS: automatic exposure off from the start
    float fExposureStops = 0.0f;
    bool bBench = false;     // headless: warm-up, then nFrames (default BENCH_FRAMES) timed frames
    bool bBenchAll = false;  // --bench over the standard set of configurations

    static constexpr int BENCH_WARMUP_FRAMES = 20;
    static constexpr int BENCH_FRAMES = 50;
    static constexpr int DEFAULT_HEADLESS_FRAMES = 30;
    static constexpr double DEFAULT_HEADLESS_STEP = 0.05;
};

enum COMMANDLINEACTION {
    CMDLINE_RUN,
    CMDLINE_HELP,           // print CommandLineHelp(), exit 0
    CMDLINE_VERSION,        // print CommandLineVersion(), exit 0
    CMDLINE_LIST_PROFILES,  // print CommandLineProfileList(), exit 0
    CMDLINE_ERROR           // print *pError (one line), exit 2
};

// argv[0] is the program name. Options take their value as the next argument or after '='.
COMMANDLINEACTION ParseCommandLine(int argc, const char* const* argv, COMMANDLINE* pOut, std::string* pError);

std::string CommandLineHelp();
std::string CommandLineVersion();
// One profile a line: name, blanks, description.
std::string CommandLineProfileList();
