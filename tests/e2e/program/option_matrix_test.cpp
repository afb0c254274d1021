// Every start-up selection of the command line runs headless for 30 frames without a warning on
// the debug output: each glare type, material, depth-of-field type, multisample count and device
// profile, one program run per case (so that the cases run side by side under CTest).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/material_table.h"
#include "app/option_tables.h"
#include "glare/glare_tables.h"
#include "platform/gl/gl_device_factory.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace {
struct OptionCase {
    std::string name;  // the test's name: letters, digits and '_' only
    std::string args;  // the selection on the command line
};
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.args; }

std::vector<OptionCase> AllSelections() {
    std::vector<OptionCase> cases;
    auto Add = [&](const std::string& option, const std::string& value) {
        std::string name = option + "_" + value;
        for (char& c : name)
            if (!std::isalnum((unsigned char)c)) c = '_';
        cases.push_back({name, "--" + option + " " + value});
    };
    for (int i = 0; i < NUM_GLARETYPES; ++i) Add("glare", std::to_string(i));
    for (int i = 0; i < MATERIAL_COUNT; ++i) Add("material", std::to_string(i));
    for (int i = 0; i < DOFTYPE_COUNT; ++i) Add("dof", std::to_string(i));
    for (const OPTIONITEM& option : g_aMultisampleOption) Add("multisample", std::to_string(option.nValue));
    size_t nProfiles = 0;
    const DeviceProfileInfo* pProfiles = GetDeviceProfiles(&nProfiles);
    for (size_t i = 0; i < nProfiles; ++i) Add("device-profile", pProfiles[i].name);
    return cases;
}

class OptionRunTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionRunTest, RunsThirtyFramesWithoutWarning) {
    if (!std::filesystem::exists(ProgramPath())) GTEST_SKIP() << "glimmerfall is not built";
    ScratchDir dir;
    // Small frames keep each run short; the demonstration stays off so the selection holds.
    const std::string shot = dir.File("last.png");
    const ProgramRun run = RunProgram(GF_BINARY_DIR,
                                      "--headless --size 64x48 --frames 30 --frame-step 0.05 --no-auto-demo --seed 3 " +
                                          GetParam().args + " --screenshot '" + shot + "'",
                                      dir.File("stderr.txt"));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("WORN: "), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(shot));
}

INSTANTIATE_TEST_SUITE_P(Selections, OptionRunTest, ::testing::ValuesIn(AllSelections()),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });
}  // namespace
