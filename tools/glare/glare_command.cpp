/*
 * Runs the glare command from its arguments to the written pictures. The parsed command line is
 * turned into a list of input and output pairs, one PictureGlare is opened for the whole run, and
 * the pairs go through it in order: read, load, advance, write. That one object carries its state
 * from picture to picture, which is what lets a sequence behave as one shot. Problems found before
 * the loop end the run, while a failure inside it is counted and shows in the exit code.
 */
#include "tools/glare/glare_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "content/frame_pattern.h"
#include "glare/glare_tables.h"
#include "platform/gl/gl_device_factory.h"
#include "platform/os/debug_output.h"
#include "platform/os/file_system.h"
#include "platform/os/media_paths.h"
#include "tools/glare/glare_options.h"
#include "tools/glare/glare_pictures.h"

namespace fs = std::filesystem;

namespace {

const char* const kCommand = "glimmerfall-tool glare";

// The effect directory of the program's media: the usual lookup, then the build tree's and an
// installation's media beside the tool.
std::string FindEffectDirectory() {
    // The first candidate that holds effect/TexUtil.fxo wins, so the order is the order of
    // preference. An empty result means none did, and the caller has to test for it.
    const std::string exeDir = OsGetExecutableDirectory();
    for (const std::string& media :
         {OsFindMediaDirectory(), exeDir + "/../media", exeDir + "/../share/glimmerfall/media"}) {
        std::error_code ec;
        // The error_code form of exists reports an unreadable path as absent instead of throwing.
        if (fs::exists(media + "/effect/TexUtil.fxo", ec))
            return fs::path(media + "/effect").lexically_normal().string();
    }
    return std::string();
}

// One picture to draw: where it comes from and goes to.
struct GlareJob {
    std::string input, output;
};

// Relies on the parser having settled the mode: a sequence has one input pattern and one output
// pattern, and the other modes have at least one input.
std::vector<GlareJob> MakeJobs(const GlareCommandLine& cl) {
    std::vector<GlareJob> jobs;
    if (cl.bSequence) {
        // The frames are numbered on from the first number that exists, up to the first gap.
        int first = 0;
        std::error_code ec;
        while (first <= 99999 && !fs::exists(FormatFramePattern(cl.inputs[0], first), ec)) ++first;
        // Output numbers are those of the input. With frames 3, 4 and 6 present, the jobs are 3
        // and 4. If no frame exists, first has reached 100000, this loop does not run and the list
        // stays empty.
        for (int n = first; n <= 99999 && fs::exists(FormatFramePattern(cl.inputs[0], n), ec); ++n)
            jobs.push_back({FormatFramePattern(cl.inputs[0], n), FormatFramePattern(cl.output, n)});
    } else if (!cl.outputDir.empty()) {
        // stem() drops the last extension only, and the new one is appended as text, so "a.b.hdr"
        // becomes "a.b.png" in the output directory.
        for (const std::string& in : cl.inputs)
            jobs.push_back({in, (fs::path(cl.outputDir) / fs::path(in).stem()).string() + "." + cl.format});
    } else {
        jobs.push_back({cl.inputs[0], cl.output});
    }
    return jobs;
}

// One decimal below ten seconds, whole seconds above: 4.25 shows a decimal, 75.3 becomes "75 s".
std::string Seconds(double s) {
    char sz[32];
    std::snprintf(sz, sizeof sz, s < 10 ? "%.1f s" : "%.0f s", s);
    return sz;
}

// Writes to standard error. On a terminal the count is redrawn in place on one line; otherwise
// each update is a line of its own, so a log stays readable.
class Progress {
public:
    explicit Progress(size_t nTotal) : m_nTotal(nTotal), m_bTerminal(isatty(2)) {}
    double Elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count(); }
    // After picture `done` of the total.
    void Update(size_t done, float fExposure) {
        if (m_nTotal < 2) return;
        // The lower bounds of 1e-6 keep both divisions finite. 3 of 12 pictures after 6 seconds
        // give 0.5 per second and 9 / 0.5 = 18 seconds left.
        const double t = Elapsed(), rate = done / std::max(t, 1e-6);
        // The spaces before the carriage return wipe the tail of a longer line drawn earlier.
        std::fprintf(stderr, "%s: %zu/%zu pictures, %.2f per second, %s left, exposure %.2f stops%s", kCommand, done,
                     m_nTotal, rate, Seconds((m_nTotal - done) / std::max(rate, 1e-6)).c_str(), fExposure,
                     m_bTerminal ? "   \r" : "\n");
        // Remembers that the cursor still stands on the progress line, so that Line() starts a new
        // one and its message does not overwrite the count.
        m_bOpenLine = m_bTerminal;
    }
    // A line of its own, ending a progress line first.
    void Line(const std::string& text) {
        if (m_bOpenLine) std::fputc('\n', stderr);
        m_bOpenLine = false;
        std::fprintf(stderr, "%s\n", text.c_str());
    }

private:
    size_t m_nTotal;
    bool m_bTerminal;
    bool m_bOpenLine = false;
    // The clock starts when the object is made. RunGlareCommand makes it after the device is open,
    // which keeps the start-up time out of the rate.
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace

int RunGlareCommand(const std::vector<std::string>& args) {
    // Has to come before parsing: the parser matches --glare against the names in g_aGlareType and
    // lists them in its messages.
    BuildGlareTypes();
    GlareCommandLine cl;
    std::string error;
    if (!ParseGlareCommandLine(args, cl, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (cl.bHelp) {
        std::fputs(GlareUsage().c_str(), stdout);
        return 0;
    }
    if (cl.bListProfiles) {
        size_t n = 0;
        const DeviceProfileInfo* p = GetDeviceProfiles(&n);
        for (size_t i = 0; i < n; ++i) std::printf("%-22s%s\n", p[i].name, p[i].description);
        return 0;
    }
    std::error_code ec;
    // Checked before the device is opened, so a mistyped directory ends at once and not after the
    // first picture was drawn.
    if (!cl.outputDir.empty() && !fs::is_directory(cl.outputDir, ec)) {
        std::fprintf(stderr, "%s: -o: '%s' is not a directory\n", kCommand, cl.outputDir.c_str());
        return 2;
    }
    const std::vector<GlareJob> jobs = MakeJobs(cl);
    // Reached by --sequence alone, since the other modes produce a job per input and the parser
    // demands one.
    if (jobs.empty()) {
        std::fprintf(stderr, "%s: --sequence: no picture is named by '%s'\n", kCommand, cl.inputs[0].c_str());
        return 1;
    }

    // Reasons are collected from the debug output and said once, on their picture's line.
    SetDebugOutputToStderr(false);
    const std::string effectDir = FindEffectDirectory();
    if (effectDir.empty()) {
        std::fprintf(stderr, "%s: the program's media (effect/TexUtil.fxo) is not found\n", kCommand);
        return 1;
    }
    PictureGlare glare;
    if (!glare.Open(cl.settings, effectDir, error)) {
        std::fprintf(stderr, "%s: %s\n", kCommand, error.c_str());
        return 1;
    }

    Progress progress(jobs.size());
    size_t nFailed = 0;
    bool bShotStarted = false;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const GlareJob& job = jobs[i];
        FloatPicture picture;
        // The && keeps Load from running on a picture that could not be read, and error then holds
        // the reason of the step that failed.
        bool ok = ReadGlarePicture(job.input, picture, error) && glare.Load(picture, error);
        // Some reasons already name the file; the name is put in front of those that do not.
        if (!ok && error.find(job.input) == std::string::npos) error = job.input + ": " + error;
        if (ok) {
            // A sequence is one shot that starts as a still would; other pictures each settle.
            if (cl.bSequence && bShotStarted)
                glare.Frame(cl.fFrameStep);
            else
                glare.Settle(cl.bSequence ? cl.fFrameStep : PictureGlare::STILL_FRAME_STEP);
            // Set after a successful load only. If the first frames of a sequence cannot be read,
            // the first readable one is still the one that settles.
            bShotStarted = true;
            // The extension picks the path: display formats save the picture as shown, the others
            // read back the linear composite and write it at the input's size.
            if (OutputKindOf(job.output) == GlareOutputKind::Display) {
                ok = glare.SaveDisplay(job.output, error);
            } else {
                std::vector<float> rgb;
                ok = glare.ReadLinear(rgb, error) &&
                     WriteLinearPicture(job.output, picture.width, picture.height, rgb, error);
            }
        }
        if (!ok) {
            ++nFailed;
            progress.Line(std::string(kCommand) + ": " + error);
        } else if (jobs.size() == 1) {
            char sz[64];
            std::snprintf(sz, sizeof sz, "%.2f stops (%s)", glare.ExposureStops(),
                          cl.settings.bAutoExposure ? "automatic" : "fixed");
            progress.Line(std::string(kCommand) + ": " + job.input + " -> " + job.output + ", " +
                          std::to_string(picture.width) + " x " + std::to_string(picture.height) + ", exposure " + sz);
        }
        progress.Update(i + 1, glare.ExposureStops());
    }
    if (jobs.size() > 1) {
        const double t = progress.Elapsed();
        char sz[160];
        // The rate counts the failed pictures as well, because they took time too; the number
        // written does not.
        std::snprintf(sz, sizeof sz, "%s: %zu of %zu pictures written in %s (%.2f per second), %zu failed", kCommand,
                      jobs.size() - nFailed, jobs.size(), Seconds(t).c_str(), jobs.size() / std::max(t, 1e-6), nFailed);
        progress.Line(sz);
    }
    return nFailed ? 1 : 0;
}
