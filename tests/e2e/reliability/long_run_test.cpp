// The application left running: the unattended demonstration, headless, for 20,000 frames of a
// fixed step, with a device reset (a size change through the message path) or a device
// recreation (a profile change) after every block of frames. Every teardown must leave the
// resource registry empty, the process's resident memory must stay flat once every light
// environment and profile has been seen, and the debug output must carry no warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/my_d3d_application.h"
#include "hdr/resource_registry.h"
#include "tests/support/registry_guard.h"

namespace {
constexpr int kFrames = 20000;
// Frames between two resets or recreations (100 s): a message stops the demonstration, which
// restarts after 15 s alone and changes the environment 51 s later.
constexpr int kBlockFrames = 2000;
constexpr int kRecreateEveryBlocks = 2;  // every second block ends in a recreation
// Memory has settled once every profile has drawn a block (the fourth comes in at 12,000):
// the first use of a profile compiles and caches its programs in the driver.
constexpr int kWarmUpFrames = 14000;
// Resident memory may move by allocator noise once warm, never by a leak of frames or devices.
// The settled level is the highest one seen up to the end of the warm-up, not the sample at its
// end: a device recreation frees and regrows many megabytes of driver memory, and whether the
// allocator has handed them back to the system when a block ends varies from run to run (a
// single sample can lie 15 MB under a level the run had reached and will reach again). A leak
// per reset or recreation still carries the later samples above that high-water mark.
constexpr long kRssToleranceKiB = 6 * 1024;

// Cycled from the first recreation on; the run starts on the first.
const char* const kProfiles[] = {"full-float", "rgba16-only", "rgba8-only", "float-no-rgba16-cube"};
constexpr int kProfileCount = sizeof kProfiles / sizeof kProfiles[0];

// The resident set size of this process in KiB (VmRSS), 0 when it cannot be read.
long ReadResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Counts the registry right after each DeleteDeviceObjects: a teardown must leave nothing listed.
class CTeardownCountingApp : public CMyD3DApplication {
public:
    std::vector<int> registeredAfterDelete;
    HRESULT DeleteDeviceObjects() override {
        HRESULT hr = CMyD3DApplication::DeleteDeviceObjects();
        registeredAfterDelete.push_back(D3DResourceManage::GetRegisteredCount());
        return hr;
    }
    std::string LightEnvPath() const { return m_LightEnv.GetLightEnvPath().GetString(); }
};

class LongRunTest : public RegistryTest {
protected:
    // Moves the warnings written since the last call into m_warnings; the sink is emptied so
    // that it does not grow with the run.
    void CollectWarnings() {
        for (const std::string& text : Texts(true))
            if (text.rfind("WORN: ", 0) == 0) m_warnings.push_back(text);
    }
    std::vector<std::string> m_warnings;
};

TEST_F(LongRunTest, DemonstrationThroughResetsAndRecreationsLeaksNothing) {
    // llvmpipe draws on this thread. With a rasterizer thread it queues more scenes the further
    // that thread falls behind on a busy machine, and keeps them with the context: up to 15 MB
    // that the memory check cannot tell from a leak. Frames this small gain nothing from threads.
    setenv("LP_NUM_THREADS", "0", 0);
    CTeardownCountingApp app;
    COMMANDLINE cl;
    cl.bHeadless = true;
    cl.nWidth = 32;
    cl.nHeight = 24;
    cl.nMultisample = 1;  // two sub-frames: still averaged and jittered, half the draws of the default
    cl.nSeed = 12;
    cl.strDeviceProfile = kProfiles[0];
    app.ApplyCommandLine(cl);
    app.SetHeadlessRun(0, 0.05);
    ASSERT_EQ(app.Create(nullptr), S_OK);

    int frames = 0, resets = 0, recreations = 0;
    long warmKiB = 0, peakKiB = 0, lastKiB = 0;
    std::set<std::string> environments;
    for (int block = 1; frames < kFrames; ++block) {
        ASSERT_EQ(app.RunFrames(kBlockFrames), kBlockFrames) << "after " << frames << " frames";
        frames += kBlockFrames;
        environments.insert(app.LightEnvPath());
        lastKiB = ReadResidentKiB();
        std::printf("frame %d: VmRSS %ld KiB\n", frames, lastKiB);
        if (frames <= kWarmUpFrames) warmKiB = std::max(warmKiB, lastKiB);
        if (frames > kWarmUpFrames) peakKiB = std::max(peakKiB, lastKiB);
        CollectWarnings();
        if (frames == kFrames) break;

        if (block % kRecreateEveryBlocks == 0) {
            D3DAppSettings settings = app.GetSettings();
            settings.strDeviceProfile = kProfiles[++recreations % kProfileCount];
            ASSERT_EQ(app.ChangeDevice(settings), S_OK) << settings.strDeviceProfile;
            ASSERT_EQ(app.GetSettings().strDeviceProfile, settings.strDeviceProfile);
        } else {
            // Alternately wider and taller: every reset rebuilds the size-dependent textures.
            const UINT width = resets % 2 ? 32 : 40, height = resets % 2 ? 24 : 32;
            app.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
            ++resets;
            ASSERT_EQ(app.GetRenderTexSet()->GetTexture(0)->GetWidth(), width);
            ASSERT_EQ(app.GetRenderTexSet()->GetTexture(0)->GetHeight(), height);
        }
    }
    EXPECT_TRUE(app.IsAutoDemo());
    EXPECT_EQ(app.Run(), 0);
    CollectWarnings();

    std::printf(
        "long run: %d frames, %d resets, %d recreations, %zu environments; VmRSS highest in the warm-up %ld KiB, "
        "peak after %ld KiB, final %ld KiB\n",
        frames, resets, recreations, environments.size(), warmKiB, peakKiB, lastKiB);
    RecordProperty("frames", frames);
    RecordProperty("resets", resets);
    RecordProperty("recreations", recreations);
    RecordProperty("rss_warm_kib", (int)warmKiB);
    RecordProperty("rss_peak_kib", (int)peakKiB);
    RecordProperty("rss_final_kib", (int)lastKiB);

    EXPECT_EQ(frames, kFrames);
    // The demonstration went round every light environment of the media directory.
    EXPECT_GE(environments.size(), 5u);
    // One teardown per recreation and one at the close, each leaving nothing listed.
    EXPECT_EQ(app.registeredAfterDelete, std::vector<int>(recreations + 1, 0));
    ASSERT_GT(warmKiB, 0) << "VmRSS cannot be read";
    EXPECT_LE(peakKiB - warmKiB, kRssToleranceKiB);
    EXPECT_EQ(m_warnings, std::vector<std::string>{});
}
}  // namespace
