// The program's frame benchmark: every stage of the frame is reported with its device time (from
// timer queries) and processor time, the glare stage also step by step, and the frames after the
// warm-up allocate nothing; the median frame's render-target changes, draws and primitives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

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
    // The glare renderer's steps, indented under the glare stage line in their order, each with
    // its device and processor milliseconds (a step the glare type leaves out may be 0.00).
    size_t after = run.out.find("\nglare ");
    ASSERT_NE(after, std::string::npos) << run.out;
    after = run.out.find('\n', after + 1);
    for (const char* step : {"sources", "bloom", "ghosts", "stars", "afterimage", "compose"}) {
        SCOPED_TRACE(step);
        ASSERT_EQ(run.out.compare(after, 3 + std::strlen(step), "\n  " + std::string(step)), 0) << run.out;
        const size_t end = run.out.find('\n', after + 1);
        std::istringstream line(run.out.substr(after + 1, end - after - 1));
        std::string name;
        double device = -1, processor = -1;
        line >> name >> device >> processor;
        EXPECT_EQ(name, step);
        EXPECT_GE(device, 0.0);
        EXPECT_GE(processor, 0.0);
        after = end;
    }
    EXPECT_EQ(run.out.compare(after, 11, "\nluminance "), 0) << run.out;
    EXPECT_NE(run.out.find("fps: "), std::string::npos) << run.out;
    // What each frame sent to the device: its passes, draws and primitives, all present.
    const size_t counts = run.out.find("\nper frame: ");
    ASSERT_NE(counts, std::string::npos) << run.out;
    unsigned long long targets = 0, draws = 0, primitives = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str() + counts,
                          "\nper frame: %llu render-target changes, %llu draws, %llu primitives", &targets, &draws,
                          &primitives),
              3)
        << run.out;
    EXPECT_GT(targets, 4u) << "4 sub-frames and the passes after them";
    EXPECT_GT(draws, targets);
    EXPECT_GT(primitives, draws);
    EXPECT_NE(run.out.find(", 0 in the timed frames (at most 0 in one frame)"), std::string::npos) << run.out;
}
}  // namespace
