/*
 * Checks where media is looked for and where files are written when the media directory refuses
 * them. The fixture makes a scratch directory the current one and points XDG_DATA_HOME into it, so
 * the real user data stays untouched.
 */
#include "platform/os/media_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/os/file_system.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/start_directory.h"

namespace {
class MediaPaths : public ::testing::Test {
protected:
    void SetUp() override {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // Kept apart from the text, because an unset variable and an empty one must be restored
        // differently.
        m_bHadXdg = xdg != nullptr;
        if (xdg) m_xdg = xdg;
        setenv("XDG_DATA_HOME", dir.File("userdata").c_str(), 1);
        ASSERT_TRUE(m_start.Entered());
        root = OsGetCurrentDirectory();
    }
    void TearDown() override {
        if (m_bHadXdg)
            setenv("XDG_DATA_HOME", m_xdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    ScratchDir dir;
    std::string root;

private:
    // Built from dir, so it must be declared after it.
    StartDirectory m_start{dir.Path()};
    std::string m_xdg;
    bool m_bHadXdg = false;
};

TEST_F(MediaPaths, MediaUnderTheCurrentDirectoryComesFirst) {
    std::filesystem::create_directories(dir.File("media"));
    EXPECT_EQ(OsFindMediaDirectory(), root + "/media");
}

TEST_F(MediaPaths, WritesGoToTheUserDataDirectoryWhenTheMediaDirectoryIsReadOnly) {
    // Root ignores the permission bits, so the fallback would not be reached.
    if (geteuid() == 0) GTEST_SKIP() << "every directory is writable for root";
    std::string media = dir.File("media");
    std::filesystem::create_directories(media + "/ScreenShots");
    EXPECT_EQ(OsWritableDirectoryFor(media + "/ScreenShots", media), media + "/ScreenShots");
    chmod((media + "/ScreenShots").c_str(), 0555);
    chmod(media.c_str(), 0555);
    std::string target = OsWritableDirectoryFor(media + "/ScreenShots", media);
    EXPECT_EQ(target, dir.File("userdata") + "/glimmerfall/ScreenShots");
    OsFileInfo info;
    // The fallback directory must also have been created, not just named.
    EXPECT_TRUE(OsGetFileInfo(target.c_str(), &info) && info.bDirectory);
    // Write permission is needed again for the scratch directory to be emptied.
    chmod(media.c_str(), 0755);
    chmod((media + "/ScreenShots").c_str(), 0755);
}
}  // namespace
