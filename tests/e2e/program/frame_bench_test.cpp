// The program's frame benchmark: every stage of the frame is reported with its device time (from
// timer queries) and processor time, and the frames after the warm-up allocate nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/program_run.h"
#include "support/scratch_dir.h"

namespace {
TEST(FrameBenchTest, ReportsEveryStageAndNoAllocationsAfterTheWarmUp) {
    if (!std::filesystem::exists(ProgramPath())) GTEST_SKIP() << "glimmerfall is not built";
    ScratchDir dir;
    const ProgramRun run = RunProgram(GF_BINARY_DIR, "--bench --size 64x48 --frames 8 --multisample 4 --glare 2",
                                      dir.File("stderr.txt"));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("WORN: "), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("configuration: 64x48, glare 2 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", 4 sub-frames,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("device times from timer queries"), std::string::npos) << run.out;
    // Each stage line: its name, then the device and processor milliseconds. A stage without
    // device work may round to 0.00; the scene and the whole frame always have some.
    for (const char* stage : {"scene", "combine", "dof", "glare", "luminance", "composite", "overlay", "frame"}) {
        SCOPED_TRACE(stage);
        const size_t at = run.out.find("\n" + std::string(stage) + " ");
        ASSERT_NE(at, std::string::npos) << run.out;
        std::istringstream line(run.out.substr(at + 1, run.out.find('\n', at + 1) - at - 1));
        std::string name;
        double device = -1, processor = -1;
        line >> name >> device >> processor;
        const bool hasWork = name == "scene" || name == "frame";
        EXPECT_TRUE(hasWork ? device > 0.0 : device >= 0.0) << device;
        EXPECT_GE(processor, 0.0);
    }
    EXPECT_NE(run.out.find("fps: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", 0 in the timed frames (at most 0 in one frame)"), std::string::npos) << run.out;
}
}  // namespace
