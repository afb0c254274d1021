// --media DIR: the program takes its media from that directory instead of the default lookup,
// and a directory that does not exist is one line naming the option, exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {
class MediaOptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(ProgramPath())) GTEST_SKIP() << "glimmerfall is not built";
        // A copy under a name the default lookup never tries; the program runs in a directory
        // without "media", so only the option can lead it there.
        fs::create_directories(m_dir.File("elsewhere/shelf"));
        fs::create_directory(m_dir.File("cwd"));
        for (const auto& entry : fs::directory_iterator(GF_MEDIA_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "CMakeFiles" || name == "Caches" || name == "cmake_install.cmake") continue;
            fs::copy(entry.path(), Shelf() + "/" + name, fs::copy_options::recursive);
        }
    }
    std::string Shelf() const { return m_dir.File("elsewhere/shelf"); }
    ProgramRun Run(const std::string& args) const {
        return RunProgram(m_dir.File("cwd"), "--headless --size 64x48 --frames 3 --seed 1 " + args,
                          m_dir.File("stderr.txt"));
    }
    ScratchDir m_dir;
};

TEST_F(MediaOptionTest, TheProgramRunsFromTheGivenDirectory) {
    const std::string shot = m_dir.File("shot.png");
    const ProgramRun run = Run("--media '" + Shelf() + "' --screenshot '" + shot + "'");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(fs::exists(shot));
    // Relative to the directory the program starts in, as a shell user writes it.
    EXPECT_EQ(Run("--media ../elsewhere/shelf").code, 0);
}

// Damage in the given directory shows, so the build tree's intact media were not used.
TEST_F(MediaOptionTest, ADamagedGivenDirectoryIsTheOneThatFails) {
    fs::remove(Shelf() + "/effect/glimmerfall.fxo");
    const ProgramRun run = Run("--media '" + Shelf() + "'");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("glimmerfall.fxo: cannot open the file"), std::string::npos) << run.err;
}

TEST_F(MediaOptionTest, AMissingDirectoryIsOneLineAndExitCode2) {
    for (const std::string& value : {m_dir.File("nowhere"), Shelf() + "/sphere4.pvi", std::string("''")}) {
        SCOPED_TRACE(value);
        const ProgramRun run = Run("--media " + value);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err.rfind("glimmerfall: --media: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("an existing directory"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}
}  // namespace
